#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the window program is installed, and the file-name rules its dialogs follow.

// The full path of the running program's executable file. Tests may pretend the program lives elsewhere.
std::string ownExecutablePath();
void setOwnExecutablePathForTesting(std::optional<std::string> path);

// Everything before the last "/", without it, except that the "/" stays when it is the path's first
// character (a program in the root folder gives "/") or directly follows another "/". A path without
// any "/" gives an empty text.
std::string directoryPart(std::string_view path);

// The open dialog's first name: the program's folder ending in exactly the "/" it has or gets; empty
// when the path names no folder.
std::string openDialogStartName(std::string_view executablePath);

// The verifier sealcheck_file beside the executable.
std::string verifierPathBeside(std::string_view executablePath);

// A name whose last part (after the last "/") holds a "." has an extension.
bool hasExtension(std::string_view name);

// What a save dialog with a default extension makes of the name the user gave: the extension is added
// to a name without one, unless a file of exactly that name exists.
std::string withDefaultExtension(const std::string &name, const std::string &extension, bool exactNameExists);

// The report's first name in its save dialog: the log's name with "-report.pdf" for its extension
// ("/logs/day.log" gives "/logs/day-report.pdf"); "report.pdf" for an empty name.
std::string reportFileName(std::string_view logPath);

// The window's private working folder when it is started from the desktop, so that its exchange files never
// land in the home folder: "sealview" under XDG_STATE_HOME, or under HOME's ".local/state" when that is unset,
// empty or not an absolute path. Empty when neither gives a folder.
std::string privateWorkingFolder(const char *xdgStateHome, const char *home);
