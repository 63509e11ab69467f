/*
 * Finds the running executable and, by text handling alone, the path of the verifier in the same
 * folder. Whether a file exists at that path is not checked here.
 */
#include "files/ProgramPath.h"

#include <climits>
#include <vector>

#include <unistd.h>

namespace logcheck {

namespace {

// Returns a reference to one shared value, through which the setter writes; it is not locked, so
// it should be set before other threads ask for the path.
std::optional<std::string> &executablePathOverride() {
    static std::optional<std::string> path;
    return path;
}

} // namespace

std::string ownExecutablePath() {
    if (executablePathOverride())
        return *executablePathOverride();
    // The kernel's link names the executable that is running, whatever argv[0] says.
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink cuts a long path without an error, so a completely filled buffer may hold only
        // part of it and is doubled for another try. It also writes no closing zero, hence the
        // explicit length.
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

void setOwnExecutablePathForTesting(std::optional<std::string> path) {
    executablePathOverride() = std::move(path);
}

std::string directoryPart(std::string_view path) {
    const std::size_t last = path.rfind('/');
    if (last == std::string_view::npos)
        return {};
    if (last == 0 || path[last - 1] == '/')
        return std::string(path.substr(0, last + 1));
    return std::string(path.substr(0, last));
}

std::string verifierPathBeside(std::string_view executablePath) {
    // Without this case the empty folder would give "/sealcheck_file", a path in the root folder.
    if (executablePath.find('/') == std::string_view::npos)
        return "sealcheck_file";
    std::string folder = directoryPart(executablePath);
    // "/prog" has the folder "/", which is stripped to nothing and gives "/sealcheck_file" with a
    // single slash.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/sealcheck_file";
}

} // namespace logcheck
