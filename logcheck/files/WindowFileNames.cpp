/*
 * Works on text alone: whether a file exists and what the environment holds come in as arguments.
 */
#include "files/WindowFileNames.h"

#include "files/ProgramPath.h"

namespace logcheck {

std::string openDialogStartName(std::string_view executablePath) {
    std::string folder = directoryPart(executablePath);
    // A program in the root folder already gives "/", and an empty folder stays empty, as a lone
    // "/" would name the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool hasExtension(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    // Cut first, so that a dot in a folder's name does not count: "a.b/log" has no extension,
    // ".log" has one.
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

} // namespace logcheck
