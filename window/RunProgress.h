#pragma once

#include <QDialog>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;

// Waits for a verifier run (or other long work, such as writing a report) while the event loop goes on: the window
// repaints and answers the desktop, and input meant for it is held off until the run ends, so that nothing else happens
// meanwhile. A run that lasts longer than about half a second gets a dialog that shows how far it is and offers
// Cancel (Escape too). Closing the window during the run cancels it as well, and asks for the program to end.
class RunProgress : public QDialog {
    Q_OBJECT

public:
    struct Run {
        // Polled often; true once the run has ended.
        std::function<bool()> finished;
        // Records checked so far, and the records in all; no count for a run checked in one step.
        std::function<std::size_t()> checked;
        std::optional<std::size_t> total;
        // What the dialog says, when it is no verifier run: the text for the time so far, with a busy bar.
        std::function<std::string(long long elapsedMilliseconds)> text;
    };

    explicit RunProgress(QWidget *parent);

    // Returns when the run has ended or the person cancelled it; true for a cancel.
    bool wait(const Run &run);
    // The person closed the window during the last wait: the run was cancelled and the program is to end.
    bool endRequested() const { return m_endRequested; }

    // The text of the dialog: verifierProgressText.
    static std::string progressText(std::optional<std::size_t> checked, std::optional<std::size_t> total,
                                    long long elapsedMilliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProgress(const Run &run, long long elapsedMilliseconds);

    // The widget an event is meant for: the widget itself, or the widget of a window (input on a real display
    // reaches a window's QWindow before its widgets).
    static QWidget *receiverWidget(QObject *watched);

    QLabel *m_text;
    QProgressBar *m_bar;
    bool m_endRequested = false;
    bool m_waiting = false;
};
