#include "Label.h"

#include <QEvent>

Label::Label(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

std::string Label::caption() const {
    return text().toStdString();
}

void Label::setCaption(const std::string &caption) {
    setText(QString::fromStdString(caption));
    fitToCaption();
}

QColor Label::fontColor() const {
    return palette().color(foregroundRole());
}

void Label::setFontColor(const QColor &colour) {
    QPalette changed = palette();
    changed.setColor(foregroundRole(), colour);
    setPalette(changed);
}

void Label::setAutoSize(bool on) {
    m_autoSize = on;
    fitToCaption();
}

bool Label::event(QEvent *event) {
    // The layout sets the first caption and the font before the label is ever polished.
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitToCaption();
    return handled;
}

void Label::fitToCaption() {
    if (m_autoSize)
        resize(sizeHint());
}
