/*
 * Turns raw bytes into text with visible marks, either as a string or painted run by run.
 * drawMarkedText first asks needsMarks and leaves plain text to its caller by returning false.
 * Otherwise it measures the runs in two fonts, decides from the total whether an ellipsis is
 * needed, and draws from left to right, moving x on by the same widths it measured.
 */
#include "MarkedText.h"

#include "marks/VisibleText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>

using namespace logcheck;

QString markedText(std::string_view bytes) {
    return QString::fromStdString(visibleText(bytes));
}

QString markedLines(std::string_view text) {
    return QString::fromStdString(visibleLines(text));
}

QString plainToolTip(const QString &text) {
    if (!Qt::mightBeRichText(text))
        return text;
    // HTML would fold line breaks and repeated spaces into one space; pre-wrap keeps them and
    // still wraps long lines.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

bool drawMarkedText(QPainter &painter, const QRect &rect, std::string_view bytes) {
    if (!needsMarks(bytes))
        return false;
    painter.save();
    const QFont plainFont = painter.font();
    QFont markFont = plainFont;
    // A font set in pixels has no point size to scale, so its marks take 7 points.
    markFont.setPointSizeF(plainFont.pointSizeF() > 0 ? plainFont.pointSizeF() * 0.8 : 7.0);
    const QFontMetrics plainMetrics(plainFont);
    const QFontMetrics markMetrics(markFont);
    const QColor pen = painter.pen().color();
    const std::vector<TextRun> runs = visibleRuns(bytes);
    const auto widthOf = [&](const TextRun &run) {
        const QString text = QString::fromStdString(run.text);
        // The 6 extra pixels are one outside the box and two inside it, on either side of the
        // mark's text.
        return run.mark ? markMetrics.horizontalAdvance(text) + 6 : plainMetrics.horizontalAdvance(text);
    };
    int total = 0;
    for (const TextRun &run : runs)
        total += widthOf(run);
    // Text wider than the cell ends in "…", as the grid's other cells do, so that nothing seems to end where it
    // does not.
    const QString ellipsis = QStringLiteral("\u2026");
    const bool elide = total > rect.width();
    // The last pixel column runs may use. In a rect from 0 to 99 with an ellipsis 10 wide it is
    // 89, and the ellipsis takes 90 to 99.
    const int right = elide ? rect.right() - plainMetrics.horizontalAdvance(ellipsis) : rect.right();
    int x = rect.left();
    for (const TextRun &run : runs) {
        if (x > right)
            break;
        const QString text = QString::fromStdString(run.text);
        const int width = widthOf(run);
        // Each run is drawn on its own, left to right: the text's direction is never taken from what it holds.
        if (!run.mark) {
            // A mark drawn before this run leaves its small font set, so the plain one is put
            // back.
            painter.setFont(plainFont);
            // The clip ends at right, so a plain run that is too long is cut there and does not
            // run under the ellipsis.
            painter.setClipRect(QRect(rect.left(), rect.top(), right - rect.left() + 1, rect.height()));
            painter.drawText(QRect(x, rect.top(), width + 1, rect.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextForceLeftToRight, text);
            x += width;
            continue;
        }
        if (x + width > right)
            break;
        const int height = markMetrics.height();
        const QRect box(x + 1, rect.top() + (rect.height() - height) / 2, width - 2, height);
        painter.setClipRect(rect);
        // The box is filled without an outline; the text needs the pen again, so it is restored
        // right after.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 236, 179));
        painter.drawRoundedRect(box, 2, 2);
        painter.setPen(pen);
        painter.setFont(markFont);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextForceLeftToRight, text);
        x += width;
    }
    if (elide) {
        painter.setClipRect(rect);
        painter.setFont(plainFont);
        painter.setPen(pen);
        painter.drawText(QRect(right + 1, rect.top(), rect.right() - right, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ellipsis);
    }
    painter.restore();
    return true;
}
