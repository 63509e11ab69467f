/*
 * Sorts each given path into one of three ways: a symbolic link is only noted, anything else that
 * is not a folder goes straight into the logs, and a folder is walked to its full depth. Each
 * folder's files gather in a list of their own, so sorting them leaves the order of the roots
 * alone. A walk that breaks off still hands over the files it had found.
 */
#include "audit/FolderLogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace logcheck {

namespace fs = std::filesystem;

FolderLogs logsUnder(const std::vector<std::string> &roots) {
    FolderLogs found;
    for (const std::string &root : roots) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(root, error);
        if (fs::is_symlink(status)) {
            found.linkedRoots.push_back(root);
            continue;
        }
        if (!fs::is_directory(status)) {
            found.logs.push_back(root);
            continue;
        }
        std::vector<std::string> files;
        fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            const fs::file_status entry = walk->symlink_status(error);
            if (error)
                break;
            if (fs::is_regular_file(entry))
                files.push_back(walk->path().string());
            else if (fs::is_symlink(entry))
                ++found.linksLeft;
            else if (!fs::is_directory(entry))
                ++found.othersLeft;
        }
        // The root is named here, not the subfolder at which the walk stopped.
        if (error)
            found.unreadable.emplace_back(root, error.message());
        std::sort(files.begin(), files.end());
        found.logs.insert(found.logs.end(), files.begin(), files.end());
    }
    return found;
}

} // namespace logcheck
