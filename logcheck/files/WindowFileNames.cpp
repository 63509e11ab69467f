#include "WindowFileNames.h"

#include <climits>
#include <vector>

#include <unistd.h>

namespace {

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

std::string openDialogStartName(std::string_view executablePath) {
    std::string folder = directoryPart(executablePath);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string verifierPathBeside(std::string_view executablePath) {
    if (executablePath.find('/') == std::string_view::npos)
        return "sealcheck_file";
    std::string folder = directoryPart(executablePath);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/sealcheck_file";
}

bool hasExtension(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view lastPart = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return lastPart.find('.') != std::string_view::npos;
}

std::string withDefaultExtension(const std::string &name, const std::string &extension, bool exactNameExists) {
    if (extension.empty() || hasExtension(name) || exactNameExists)
        return name;
    return name + extension;
}

std::string privateWorkingFolder(const char *xdgStateHome, const char *home) {
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/sealview";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/sealview";
    return {};
}

std::string reportFileName(std::string_view logPath) {
    const std::size_t slash = logPath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view stem = logPath;
    const std::size_t dot = logPath.rfind('.');
    // A leading dot starts a hidden file's name, not its extension.
    if (dot != std::string_view::npos && dot > nameStart)
        stem = logPath.substr(0, dot);
    if (stem.size() == nameStart)
        return std::string(stem) + "report.pdf";
    return std::string(stem) + "-report.pdf";
}
