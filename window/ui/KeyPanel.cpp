/*
 * Shows a charger key's kind and SHA-256 fingerprint and compares the key with what the person
 * enters. setKeyLine stores the described key in m_key and resets the notice and the verdict;
 * confirm checks the entry against m_key and sets both anew.
 */
#include "KeyPanel.h"

#include "Colors.h"

#include "IntegrityNotice.h"
#include "KeyMatch.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent), m_description(new QLabel(this)), m_notice(new QLabel(this)), m_entry(new QLineEdit(this)),
      m_confirm(new QPushButton(tr("Confirm key"), this)), m_verdict(new QLabel(this)) {
    setObjectName(QStringLiteral("KeyPanel1"));
    setFixedHeight(stripHeight);
    // The fingerprint is there to be compared and copied.
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_description->setText(tr("Charger key: none yet"));
    m_entry->setPlaceholderText(
        tr("Paste the key or its SHA-256 fingerprint from the charger's label or its operator"));
    m_entry->setClearButtonEnabled(true);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_description, 0, 0);
    layout->addWidget(m_notice, 1, 0);
    layout->addWidget(m_entry, 0, 1);
    layout->addWidget(m_confirm, 0, 2);
    layout->addWidget(m_verdict, 1, 1, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(m_entry->text().toStdString()); });
    connect(m_entry, &QLineEdit::returnPressed, this, [this] { confirm(m_entry->text().toStdString()); });
    // Brings the button, notice and verdict into the state for no key.
    setKeyLine(std::nullopt);
}

void KeyPanel::setKeyLine(const std::optional<std::string> &keyLine) {
    // m_key is empty both without a line and with a line that cannot be described; only the text
    // shown tells these two apart.
    m_key = keyLine ? describeKeyLine(*keyLine) : std::nullopt;
    if (m_key)
        m_description->setText(
            QString::fromStdString("Charger key: " + m_key->kind + ", SHA-256 " + m_key->fingerprint));
    else if (keyLine)
        m_description->setText(tr("Charger key: not a readable public key"));
    else
        m_description->setText(tr("Charger key: none"));
    // A confirmation does not carry over to the next key. The entry keeps its text, but has to be
    // confirmed again.
    m_notice->setText(QString::fromStdString(integrityNotice(false)));
    m_confirm->setEnabled(m_key.has_value());
    // A verdict belongs to the key it was given for.
    showVerdict("", palette().color(QPalette::WindowText));
}

void KeyPanel::confirm(const std::string &userInput) {
    // The button is disabled without a key, but Return in the entry still leads here.
    if (!m_key)
        return;
    const KeyMatch match = compareKey(*m_key, userInput);
    // Only KeyMatch::Same counts as confirmed; any other result gets its own text in red.
    m_notice->setText(QString::fromStdString(integrityNotice(match == KeyMatch::Same)));
    showVerdict(keyMatchText(match), match == KeyMatch::Same ? clGreen : clRed);
}

void KeyPanel::showVerdict(const std::string &text, const QColor &colour) {
    m_verdict->setText(QString::fromStdString(text));
    // palette() hands out a constant reference, so the colour is changed in a copy and set back.
    // verdictColor reads the same role.
    QPalette changed = m_verdict->palette();
    changed.setColor(m_verdict->foregroundRole(), colour);
    m_verdict->setPalette(changed);
}

std::string KeyPanel::descriptionText() const {
    return m_description->text().toStdString();
}

std::string KeyPanel::noticeText() const {
    return m_notice->text().toStdString();
}

std::string KeyPanel::verdictText() const {
    return m_verdict->text().toStdString();
}

QColor KeyPanel::verdictColor() const {
    return m_verdict->palette().color(m_verdict->foregroundRole());
}
