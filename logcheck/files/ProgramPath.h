#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace logcheck {

// Where the running program is installed, and the programs that are installed beside it: each program finds
// the verifier sealcheck_file in its own folder.

// The full path of the running program's executable file. Tests may pretend the program lives elsewhere.
std::string ownExecutablePath();
void setOwnExecutablePathForTesting(std::optional<std::string> path);

// Everything before the last "/", without it, except that the "/" stays when it is the path's first
// character (a program in the root folder gives "/") or directly follows another "/". A path without
// any "/" gives an empty text.
std::string directoryPart(std::string_view path);

// The verifier sealcheck_file beside the executable.
std::string verifierPathBeside(std::string_view executablePath);

} // namespace logcheck
