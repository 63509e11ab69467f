#include "KeyPanel.h"

#include "ui/Colors.h"
#include "ui/WindowText.h"

#include "present/KeyText.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace logcheck;

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent), m_description(new Label(this)), m_notice(new Label(this)), m_entry(new QLineEdit(this)),
      m_confirm(new QPushButton(qtr("Confirm key"), this)), m_verdict(new Label(this)) {
    setObjectName(QStringLiteral("KeyPanel1"));
    setFixedHeight(stripHeight);
    // The strip's layout places its labels; they do not size themselves to their captions.
    for (Label *label : {m_description, m_notice, m_verdict})
        label->setAutoSize(false);
    // The fingerprint is there to be compared and copied.
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_entry->setPlaceholderText(
        qtr("Paste the key or its SHA-256 fingerprint from the charger's label or its operator"));
    m_entry->setClearButtonEnabled(true);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_description, 0, 0);
    layout->addWidget(m_notice, 1, 0);
    layout->addWidget(m_entry, 0, 1);
    layout->addWidget(m_confirm, 0, 2);
    layout->addWidget(m_verdict, 1, 1, 1, 2);
    // The key's texts keep their whole width while the window has room for it, and the entry takes the rest; on
    // a narrow window the texts give way too, cut with "…", rather than push the window out of the screen.
    layout->setColumnStretch(0, 0);
    layout->setColumnStretch(1, 1);

    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(m_entry->text().toStdString()); });
    connect(m_entry, &QLineEdit::returnPressed, this, [this] { confirm(m_entry->text().toStdString()); });
    showKey(false, std::nullopt);
}

void KeyPanel::showKey(bool keyLine, const std::optional<KeyDescription> &key) {
    m_hasKey = key.has_value();
    if (key)
        m_description->setCaption(fill(::tr("Charger key: %1, SHA-256 %2"), {key->kind, key->fingerprint}));
    else if (keyLine)
        m_description->setCaption(::tr("Charger key: not a readable public key"));
    else
        m_description->setCaption(::tr("Charger key: none"));
    m_notice->setCaption(integrityNoticeText(false));
    m_confirm->setEnabled(m_hasKey);
    // A verdict belongs to the key it was given for.
    m_verdict->setCaption("");
    m_verdict->setFontColor(palette().color(QPalette::WindowText));
}

void KeyPanel::confirm(const std::string &userInput) {
    if (m_hasKey)
        emit entered(userInput);
}

void KeyPanel::showConfirmation(const std::optional<KeyConfirmation> &confirmation) {
    if (!confirmation)
        return;
    const KeyMatch match = confirmation->match;
    m_notice->setCaption(integrityNoticeText(match == KeyMatch::Same));
    m_verdict->setCaption(keyMatchWords(match));
    m_verdict->setFontColor(match == KeyMatch::Same ? clGreen : clRed);
}

std::string KeyPanel::descriptionText() const {
    return m_description->caption();
}

std::string KeyPanel::noticeText() const {
    return m_notice->caption();
}

std::string KeyPanel::verdictText() const {
    return m_verdict->caption();
}

QColor KeyPanel::verdictColor() const {
    return m_verdict->fontColor();
}
