#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace logcheck {

// The logs an audit checks, found under the folders and files given.
struct FolderLogs {
    std::vector<std::string> logs;
    std::vector<std::string> linkedRoots;                        // given, but symbolic links: not followed
    std::vector<std::pair<std::string, std::string>> unreadable; // a folder that could not be read whole, and why
    std::size_t linksLeft = 0;                                   // symbolic links found in the folders
    std::size_t othersLeft = 0;                                  // devices, pipes, sockets found in the folders
};

// In the order given and each folder's files sorted by their names' bytes (as `LC_ALL=C sort` sorts them), so that
// an audit spread over machines merges to the same lines: regular files only, found recursively; a symbolic link is
// never followed, in a folder or given itself. A name that is no folder is taken as a log, to be said missing by
// its check.
FolderLogs logsUnder(const std::vector<std::string> &roots);

} // namespace logcheck
