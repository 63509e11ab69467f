/*
 * Runs event handlers so that nothing they throw reaches Qt, turning each kind of exception into a
 * quit, a plain message or a question whether to end the program. A choice to end is kept in a
 * flag that callers can still ask for later.
 */
#include "ErrorReport.h"

#include "MessageBox.h"
#include "WindowText.h"
#include "errors/AppError.h"
#include "present/ErrorText.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <exception>

using namespace logcheck;

namespace ErrorReport {

namespace {

bool endWasRequested = false;
bool reportPending = false;

} // namespace

void report(const std::string &text) {
    if (MessageBox::askGoOnOrEnd(text) == MessageBox::Answer::EndProgram) {
        // exit() does nothing while no event loop runs, so main also reads this flag before it
        // calls exec().
        endWasRequested = true;
        QCoreApplication::exit(EXIT_FAILURE);
    }
}

void runHandler(const std::function<void()> &handler) noexcept {
    try {
        handler();
    } catch (const ProgramEnd &) {
        QCoreApplication::exit(EXIT_SUCCESS);
    } catch (const AppError &error) {
        // A refused file is the person's to mend: it is said, and the window goes on.
        if (error.refusesFile())
            MessageBox::showMessage(errorText(error));
        else
            report(errorText(error));
    } catch (const std::exception &error) {
        report(logcheck::errorText(error));
    } catch (...) {
        report(::tr("Unknown error"));
    }
}

void reportLater(const std::string &text) noexcept {
    if (reportPending)
        return;
    try {
        reportPending = true;
        QTimer::singleShot(0, [text] {
            // Cleared before the box opens, so that an error met while it is open can queue its
            // own report.
            reportPending = false;
            runHandler([&text] { report(text); });
        });
    } catch (...) {
        reportPending = false;
    }
}

bool endRequested() {
    return endWasRequested;
}

} // namespace ErrorReport
