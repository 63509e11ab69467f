#pragma once

#include <string>
#include <string_view>

namespace logcheck {

// The file-name rules the window's dialogs follow, and where the window keeps its exchange files when it is
// started from the desktop.

// The open dialog's first name: the program's folder ending in exactly the "/" it has or gets; empty
// when the path names no folder.
std::string openDialogStartName(std::string_view executablePath);

// A name whose last part (after the last "/") holds a "." has an extension.
bool hasExtension(std::string_view name);

// What a save dialog with a default extension makes of the name the user gave: the extension is added
// to a name without one, unless a file of exactly that name exists.
std::string withDefaultExtension(const std::string &name, const std::string &extension, bool exactNameExists);

// The window's private working folder when it is started from the desktop, so that its exchange files never
// land in the home folder: "sealview" under XDG_STATE_HOME, or under HOME's ".local/state" when that is unset,
// empty or not an absolute path. Empty when neither gives a folder.
std::string privateWorkingFolder(const char *xdgStateHome, const char *home);

} // namespace logcheck
