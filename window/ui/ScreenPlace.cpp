#include "ScreenPlace.h"

#include "StoredSettings.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace ScreenPlace {

namespace {

// How long the window manager may take to frame a new window, and how often that is looked at.
constexpr int framingWaitMilliseconds = 3000;
constexpr int framingPollMilliseconds = 50;

QRect availableAreaAt(const QPoint &point) {
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QSize framedSize(QSize client, QMargins frame) {
    return client.grownBy(frame);
}

void place(QWidget &window, const Place &where) {
    window.resize(where.clientSize);
    window.move(where.framePosition);
}

// Once the window manager has framed the window, its real frame is known: a window placed by the rule is fitted
// again with it (a frame smaller than the assumed one leaves room for the design size), and any window whose frame
// reaches out of the available area is brought back into it.
void refitOnceFramed(QWidget &window, QSize designSize, bool placedByRule) {
    auto *timer = new QTimer(&window);
    auto waited = std::make_shared<int>(0);
    QPointer<QWidget> guarded(&window);
    timer->setInterval(framingPollMilliseconds);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, guarded, designSize, placedByRule] {
        *waited += framingPollMilliseconds;
        const bool framed = guarded && guarded->isVisible() && guarded->frameGeometry() != guarded->geometry();
        if (framed && !guarded->isMaximized() && !guarded->isFullScreen()) {
            const QRect frame = guarded->frameGeometry();
            const QRect client = guarded->geometry();
            const QRect available = availableAreaAt(frame.center());
            const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                                   frame.right() - client.right(), frame.bottom() - client.bottom());
            const QSize leastSize = guarded->minimumSizeHint().expandedTo(guarded->minimumSize());
            const Place target = fitted(designSize, leastSize, margins, available);
            if (!available.isEmpty() &&
                (!available.contains(frame) || (placedByRule && target.clientSize != client.size())))
                place(*guarded, target);
        }
        if (framed || *waited >= framingWaitMilliseconds || !guarded)
            timer->deleteLater();
    });
    timer->start();
}

} // namespace

Place fitted(QSize designSize, QSize leastSize, QMargins frame, QRect available) {
    const QSize room = available.size().shrunkBy(frame);
    const QSize client = designSize.boundedTo(room).expandedTo(leastSize);
    const QSize framed = framedSize(client, frame);
    // Centred in the area; a window larger than the area (its controls need more) starts at its top-left
    // corner, so that the title bar stays reachable.
    const int x = available.left() + std::max(0, (available.width() - framed.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - framed.height()) / 2);
    return {QPoint(x, y), client};
}

bool liesOnAScreen(const QRect &frameGeometry) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen *screen) { return screen->availableGeometry().contains(frameGeometry); });
}

QMargins assumedFrame() {
    return {4, 30, 4, 4};
}

void placeAtStart(QWidget &window) {
    const QSize designSize = window.size();
    const QSize leastSize = window.minimumSizeHint().expandedTo(window.minimumSize());
    QSettings stored = storedSettings();
    const QPoint position = stored.value(QStringLiteral("window/position")).toPoint();
    const QSize size = stored.value(QStringLiteral("window/size")).toSize();
    const QRect storedFrame(position, framedSize(size, assumedFrame()));
    const bool keptPlace = size.isValid() && size.width() >= leastSize.width() && size.height() >= leastSize.height() &&
                           liesOnAScreen(storedFrame);
    if (keptPlace) {
        place(window, {position, size});
    } else {
        const QRect available = availableAreaAt(window.geometry().center());
        if (!available.isEmpty())
            place(window, fitted(designSize, leastSize, assumedFrame(), available));
    }
    refitOnceFramed(window, designSize, !keptPlace);
}

void remember(const QWidget &window) {
    // A maximised or full-screen window is not a place of its own; its last normal place is kept.
    if (window.isMaximized() || window.isFullScreen() || window.isMinimized())
        return;
    QSettings stored = storedSettings();
    stored.setValue(QStringLiteral("window/position"), window.pos());
    stored.setValue(QStringLiteral("window/size"), window.size());
}

} // namespace ScreenPlace
