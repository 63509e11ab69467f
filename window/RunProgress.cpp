#include "RunProgress.h"

#include "launch/VerifierProgress.h"
#include "ui/WindowText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <limits>

using namespace logcheck;

namespace {

// Small logs are checked before the dialog would appear, so they do not make it flicker.
constexpr int showDelayMilliseconds = verifierProgressDelayMilliseconds;
// How often the run is asked whether it has ended, and how often the text is refreshed.
constexpr int pollMilliseconds = 20;
constexpr int refreshMilliseconds = 250;

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

RunProgress::RunProgress(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("sealview"));
    // Not modal to Qt: Qt would then drop the window manager's close of the window below without a word, and
    // closing the window must end the run. The event filter holds off all other input instead.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    // As wide as the text of a run of millions of records, so that the dialog does not grow while it counts.
    const std::string millions = countText(1000000);
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(
        QString::fromStdString(fill(::tr("Checking record %1 of %2 %3"), {millions, millions, "(00:00)"}))));
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    auto *cancel = new QPushButton(qtr("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

std::string RunProgress::progressText(std::optional<std::size_t> checked, std::optional<std::size_t> total,
                                      long long elapsedMilliseconds) {
    return verifierProgressText(checked, total, elapsedMilliseconds);
}

void RunProgress::showProgress(const Run &run, long long elapsedMilliseconds) {
    if (run.text) {
        m_bar->setRange(0, 0);
        m_text->setText(QString::fromStdString(run.text(elapsedMilliseconds)));
        return;
    }
    std::optional<std::size_t> checked;
    if (run.total && run.checked) {
        checked = std::min(run.checked(), *run.total);
        // The bar counts in steps no larger than an int holds.
        const std::size_t scale = *run.total / std::numeric_limits<int>::max() + 1;
        m_bar->setRange(0, static_cast<int>(*run.total / scale));
        m_bar->setValue(static_cast<int>(*checked / scale));
    } else {
        m_bar->setRange(0, 0);
    }
    m_text->setText(QString::fromStdString(progressText(checked, run.total, elapsedMilliseconds)));
}

QWidget *RunProgress::receiverWidget(QObject *watched) {
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget;
    if (auto *window = qobject_cast<QWindow *>(watched)) {
        for (QWidget *topLevel : QApplication::topLevelWidgets())
            if (topLevel->windowHandle() == window)
                return topLevel;
    }
    return nullptr;
}

bool RunProgress::eventFilter(QObject *watched, QEvent *event) {
    // Input for anything but this dialog waits until the run has ended: it is dropped, not queued, so a
    // click meant for the busy window does not act after the run.
    if (m_waiting && isUserInput(event->type())) {
        QWidget *widget = receiverWidget(watched);
        const bool mine = widget != nullptr && (widget == this || isAncestorOf(widget));
        if (!mine) {
            // The person closes the window: the run is cancelled, and the program ends once it has stopped. The
            // window stays until then, so the close is refused here.
            const QWidget *window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
            if (event->type() == QEvent::Close && widget != nullptr && widget == window) {
                event->ignore();
                m_endRequested = true;
                reject();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool RunProgress::wait(const Run &run) {
    m_endRequested = false;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceRefresh;
    bool cancelled = false;
    QEventLoop loop;
    connect(this, &QDialog::rejected, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    QTimer poll;
    poll.setInterval(pollMilliseconds);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (run.finished()) {
            loop.quit();
            return;
        }
        if (!isVisible() && clock.elapsed() >= showDelayMilliseconds) {
            showProgress(run, clock.elapsed());
            show();
            raise();
            activateWindow();
            sinceRefresh.start();
        } else if (isVisible() && sinceRefresh.elapsed() >= refreshMilliseconds) {
            showProgress(run, clock.elapsed());
            sinceRefresh.restart();
        }
    });

    qApp->installEventFilter(this);
    m_waiting = true;
    poll.start();
    // The run may have ended before the loop starts; the first poll finds out.
    loop.exec();
    poll.stop();
    m_waiting = false;
    qApp->removeEventFilter(this);
    hide();
    return cancelled;
}
