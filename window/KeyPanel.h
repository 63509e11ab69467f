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
    static constexpr int stripHeight = 64;

    explicit KeyPanel(QWidget *parent = nullptr);

    // The key line of the last Process run, or none when the run ended before one.
    void setKeyLine(const std::optional<std::string> &keyLine);

    // Checks the text as if the user had pasted it and pressed Confirm. A path to a PNG or JPEG photo of the
    // charger's label (pasted, or picked with "Label photo…") is read for its QR code instead.
    void confirm(const std::string &userInput);
    // Confirms with the QR code of the photo at path; says so when it holds none, or several that differ.
    void confirmPhoto(const std::string &path);

    // What the key register says of the key (its words, and whether it confirms or denies it), shown until the
    // user confirms the key by hand; none without a register.
    void setRegisterWord(const std::optional<std::string> &word, bool confirms, bool denies);

    // How the user confirmed the key shown, if they did.
    const std::optional<logcheck::KeyConfirmation> &confirmation() const { return m_confirmation; }

    std::string descriptionText() const;
    std::string noticeText() const;
    std::string verdictText() const;
    QColor verdictColor() const;
    QLineEdit *entry() const { return m_entry; }

signals:
    // The user checked the key shown against one they entered.
    void confirmed();

private:
    std::optional<logcheck::KeyDescription> m_key;
    std::optional<logcheck::KeyConfirmation> m_confirmation;
    Label *m_description;
    Label *m_notice;
    QLineEdit *m_entry;
    QPushButton *m_confirm;
    QPushButton *m_photo;
    Label *m_verdict;
};
