#pragma once

#include <QRect>
#include <QString>

#include <string_view>

class QPainter;

// Text out of a log or a file name as the window shows it: what would reorder or hide text, and bytes that are
// no UTF-8, as marks ("⟨U+202E⟩", "⟨B0⟩"), never acted on.
QString markedText(std::string_view bytes);
// The same for the program's own text of several lines, whose line feeds stay.
QString markedLines(std::string_view text);

// A tooltip's text as Qt shows it: a tooltip that looks like markup is read as markup, so text out of a log that
// does ("<b>OK</b>") is given escaped; any other text is given as it is.
QString plainToolTip(const QString &text);

// Draws the text on one line in rect, left-aligned and vertically centred, in the painter's pen and font, the
// marks in a style of their own (smaller, on a light box), so that a mark reads as the program's note and not as
// text of the log. Returns false, drawing nothing, when the text holds nothing to mark.
bool drawMarkedText(QPainter &painter, const QRect &rect, std::string_view bytes);
