#pragma once

#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyMatch.h"
#include "ui/Label.h"

#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

// The strip under the grid that names the key a log was signed with. A valid log proves only that its
// records were not changed since a holder of that key signed them, not that the key is the charger's:
// the strip shows the key's kind and fingerprint for the user to compare, and checks a key or
// fingerprint the user pastes from the charger's label or from its operator. Nothing is stored.
class KeyPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 82;
    static constexpr int entryMinimumWidth = 260;

    explicit KeyPanel(QWidget *parent = nullptr);

    // The key of the last Process run: whether it reached a key line, and the key that line holds if any.
    void showKey(bool keyLine, const std::optional<logcheck::KeyDescription> &key);

    // As if the user had pasted the text and pressed Confirm: the window confirms it against its outcome.
    void confirm(const std::string &userInput);
    // How the outcome compares the entry with the log's key (none: no entry, or no key to compare).
    void showConfirmation(const std::optional<logcheck::KeyConfirmation> &confirmation);
    // Enters the key in the QR code of the photo of the charger's label at path (also what confirm does with a
    // pasted path of a PNG or JPEG photo); says so when the photo holds none, or several that differ.
    void confirmPhoto(const std::string &path);

    // What the key register says of the key (its words, and whether it trusts or denies it), shown until the
    // user confirms the key by hand; none without a register.
    void setRegisterWord(const std::optional<std::string> &word, bool trusts, bool denies);

    std::string descriptionText() const;
    std::string noticeText() const;
    std::string verdictText() const;
    QColor verdictColor() const;
    QLineEdit *entry() const { return m_entry; }

signals:
    // The user entered a key or fingerprint to check the key shown against.
    void entered(const std::string &userInput);

private:
    bool m_hasKey = false;
    Label *m_description;
    Label *m_notice;
    QLineEdit *m_entry;
    QPushButton *m_confirm;
    QPushButton *m_photo;
    Label *m_verdict;
    bool m_confirmedByHand = false;
};
