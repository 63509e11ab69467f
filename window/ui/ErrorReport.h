#pragma once

#include <functional>
#include <string>

// The application's one report of errors that leave an event handler: a message box with the error's
// text that lets the user go on, with the window as the handler left it, or end the program. Handlers
// do not catch errors themselves; the binding that calls them does, so nothing is ever thrown into
// Qt's event loop.
namespace ErrorReport {

// Thrown by a handler whose work the person stopped by closing the window: the work has been undone as far as
// it must be, and the program ends without a report.
struct ProgramEnd {};

// Runs handler and reports any error that leaves it; a ProgramEnd ends the event loop instead.
void runHandler(const std::function<void()> &handler) noexcept;

void report(const std::string &text);

// For errors met while painting, where no modal box may open: the report follows once the event loop
// is free again. Further errors before then are not queued again.
void reportLater(const std::string &text) noexcept;

// The user chose to end the program; the event loop has been told to stop.
bool endRequested();

} // namespace ErrorReport
