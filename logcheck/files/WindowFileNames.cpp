/*
 * Works out the file and folder names offered or used by a window, from text alone: no function
 * here looks at the disk, so the caller supplies what depends on it.
 */
#include "files/WindowFileNames.h"

#include "files/ProgramPath.h"

namespace logcheck {

std::string openDialogStartName(std::string_view executablePath) {
    std::string folder = directoryPart(executablePath);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Only the part after the last slash counts, so "logs.d/today" has no extension, while ".hidden"
// and "name." do.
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

// A variable that is unset, empty or a relative path is passed over, so the result does not depend
// on the current folder; when neither will do, the result is empty.
std::string privateWorkingFolder(const char *xdgStateHome, const char *home) {
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/sealview";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/sealview";
    return {};
}

// "logs/a.log" gives "logs/a-report.pdf". In "logs.d/today" the dot lies before nameStart, so the
// whole path is kept and gives "logs.d/today-report.pdf".
std::string reportFileName(std::string_view logPath) {
    const std::size_t slash = logPath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view stem = logPath;
    const std::size_t dot = logPath.rfind('.');
    // A leading dot starts a hidden file's name, not its extension.
    if (dot != std::string_view::npos && dot > nameStart)
        stem = logPath.substr(0, dot);
    // True only when there is no file name, as in "logs/", which gives "logs/report.pdf".
    if (stem.size() == nameStart)
        return std::string(stem) + "report.pdf";
    return std::string(stem) + "-report.pdf";
}

} // namespace logcheck
