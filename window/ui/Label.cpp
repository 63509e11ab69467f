/*
 * Shrinks a caption's font until the text fits the label, and cuts the text only where the
 * smallest font is still too wide. shownFont works this out afresh from the text, the font and the
 * contents rectangle; painting and isElided both go by it, so the tooltip appears for the captions
 * that are drawn cut. Changes of caption, limit, auto-size or font end in fitToCaption, which
 * resizes the widget while auto-size is on.
 */
#include "Label.h"

#include "MarkedText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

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

void Label::setWidthLimit(int limit) {
    // A negative limit counts as 0.
    m_widthLimit = std::max(limit, 0);
    fitToCaption();
}

namespace {

// The font at scale of its size, in points where it is given in points, else in pixels.
QFont scaledFont(QFont font, double scale) {
    // pointSizeF() is -1 for a font set in pixels. A pixel size is cut to a whole number and kept
    // at 1 or more: 13 pixels at 0.95 become 12.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
    return font;
}

} // namespace

QFont Label::shownFont() const {
    const int room = contentsRect().width() - 2 * margin();
    if (fontMetrics().horizontalAdvance(text()) <= room)
        return font();
    // Steps of a twentieth: the largest that fits, else the smallest.
    for (double scale = 0.95; scale > smallestScale; scale -= 0.05) {
        // With room for 155 and a caption 200 wide, 0.80 still needs about 160, so 0.75 with about
        // 150 is taken.
        const QFont smaller = scaledFont(font(), scale);
        if (QFontMetrics(smaller, this).horizontalAdvance(text()) <= room)
            return smaller;
    }
    return scaledFont(font(), smallestScale);
}

bool Label::isElided() const {
    return QFontMetrics(shownFont(), this).horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

QSize Label::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    // An ellipsis in the label's full font, with its margins, is the least width; a caption
    // narrower than that keeps its own.
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + contentsMargins().left() +
                         contentsMargins().right() + 2 * margin();
    return {std::min(whole.width(), ellipsis), whole.height()};
}

bool Label::event(QEvent *event) {
    // A cut caption shows whole in a tooltip, unless the label has a tooltip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isElided()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), plainToolTip(text()), this);
        return true;
    }
    // The layout sets the first caption and the font before the label is ever polished.
    const bool handled = QLabel::event(event);
    // QLabel has handled the event by now, so sizeHint() answers for the new font.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitToCaption();
    return handled;
}

void Label::paintEvent(QPaintEvent *event) {
    const QFont shownIn = shownFont();
    // shownFont returns font() itself when the caption fits, and QLabel can then paint it as
    // usual.
    if (shownIn == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel's painting is skipped on this path, so the frame has to be drawn here.
    drawFrame(&painter);
    painter.setFont(shownIn);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = QFontMetrics(shownIn, this).elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

void Label::fitToCaption() {
    if (!m_autoSize)
        return;
    const QSize wanted = sizeHint();
    // Only the width is limited: a hint of 300 by 20 under a limit of 200 gives 200 by 20.
    resize(std::min(wanted.width(), m_widthLimit), wanted.height());
}
