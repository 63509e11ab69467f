#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the window opens: at its design size where the screen's available area holds it, framed and centred;
// on a smaller screen as large as the area allows, never reaching out of it, so that the title bar and every
// control can be reached without moving the window. The place the person left it in is kept for the next
// start, as long as it still lies on a screen.
namespace ScreenPlace {

struct Place {
    QPoint framePosition; // the top-left corner of the window's frame
    QSize clientSize;
};

// The window's place on an available area, given the size its frame adds on each side.
Place fitted(QSize designSize, QSize leastSize, QMargins frame, QRect available);

// Whether a window framed so lies wholly inside one screen's available area.
bool liesOnAScreen(const QRect &frameGeometry);

// The frame a window manager is assumed to add before it has framed the window.
QMargins assumedFrame();

// Places a window that is not shown yet: where it was left last time, if that still lies on a screen, else at
// its present size by the rule above. Once shown, the window is placed again if its real frame pushes it out.
void placeAtStart(QWidget &window);

// Keeps the window's place for the next start.
void remember(const QWidget &window);

} // namespace ScreenPlace
