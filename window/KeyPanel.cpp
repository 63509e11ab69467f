#include "KeyPanel.h"
#include "marks/VisibleText.h"

#include "ui/Colors.h"
#include "ui/WindowText.h"

#include "files/FileBytes.h"
#include "keyinfo/KeyMatch.h"
#include "label/LabelPhoto.h"
#include "present/KeyText.h"

#include <QFileDialog>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace logcheck;

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent), m_description(new Label(this)), m_notice(new Label(this)), m_entry(new QLineEdit(this)),
      m_confirm(new QPushButton(qtr("Confirm key"), this)), m_photo(new QPushButton(qtr("Label photo\u2026"), this)),
      m_verdict(new Label(this)) {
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

    // Three lines, so that no text shares its line with the entry: the key and, once the person compared it, how
    // it compared; the entry with its buttons; what a green result proves. A text cut for want of room (a narrow
    // window) ends in "…" rather than push the window out of the screen.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->setSpacing(2);
    auto *keyLine = new QHBoxLayout;
    keyLine->addWidget(m_description);
    keyLine->addSpacing(24);
    keyLine->addWidget(m_verdict, 1);
    m_verdict->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *entryLine = new QHBoxLayout;
    entryLine->addWidget(m_entry, 1);
    entryLine->addWidget(m_confirm);
    entryLine->addWidget(m_photo);
    layout->addLayout(keyLine);
    layout->addLayout(entryLine);
    layout->addWidget(m_notice);
    m_entry->setMinimumWidth(entryMinimumWidth);

    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(m_entry->text().toStdString()); });
    connect(m_entry, &QLineEdit::returnPressed, this, [this] { confirm(m_entry->text().toStdString()); });
    m_photo->setObjectName(QStringLiteral("LabelPhotoButton"));
    connect(m_photo, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, qtr("A photo of the charger's label"), QString(),
                                                          qtr("Photos (*.png *.jpg *.jpeg)"));
        if (!path.isEmpty())
            confirmPhoto(path.toStdString());
    });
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
    m_photo->setEnabled(m_hasKey);
    m_confirmedByHand = false;
    // A verdict, and an entry, belong to the key they were given for: a new log starts with neither.
    m_entry->clear();
    m_verdict->setCaption("");
    m_verdict->setFontColor(palette().color(QPalette::WindowText));
}

void KeyPanel::confirm(const std::string &userInput) {
    if (!m_hasKey)
        return;
    // A pasted path of a photo: the entry is not itself a key, so nothing else could read it.
    if (!readsAsKeyEntry(userInput) && fileExists(userInput)) {
        confirmPhoto(userInput);
        return;
    }
    emit entered(userInput);
}

void KeyPanel::confirmPhoto(const std::string &path) {
    if (!m_hasKey)
        return;
    std::optional<LabelReading> reading;
    std::string problem;
    try {
        const std::string bytes = readFileBytes(path);
        if (!looksLikeLabelPhoto(bytes))
            problem = ::tr("the file is no PNG or JPEG photo");
        else
            reading = readLabelPhoto(bytes);
    } catch (const std::exception &error) {
        problem = error.what();
    }
    if (reading && reading->outcome == LabelReading::Outcome::Key) {
        emit entered(reading->text);
        return;
    }
    m_verdict->setCaption(visibleText(reading ? labelReadingText(*reading) : problem));
    m_verdict->setFontColor(clRed);
}

void KeyPanel::setRegisterWord(const std::optional<std::string> &word, bool trusts, bool denies) {
    if (!word || m_confirmedByHand)
        return;
    m_verdict->setCaption(visibleText(fill(::tr("Key register: %1"), {*word})));
    m_verdict->setFontColor(trusts ? clGreen : denies ? clRed : palette().color(QPalette::WindowText));
    if (trusts)
        m_notice->setCaption(integrityNoticeText(true));
}

void KeyPanel::showConfirmation(const std::optional<KeyConfirmation> &confirmation) {
    if (!confirmation)
        return;
    m_confirmedByHand = true;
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
