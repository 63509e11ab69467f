/*
 * Converts between raw file bytes and a list of lines; a round trip through splitLines and
 * joinLines turns CR LF and lone CR into LF and adds an LF to a last line that had none.
 */
#include "files/LineList.h"

#include "files/FileBytes.h"

namespace logcheck {

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        lines.emplace_back(bytes.substr(start, i - start));
        // A CR LF is stepped over as one line end: in "a\r\nb" the CR at 1 moves i to 3, where "b"
        // starts. In "\n\r" each byte ends a line.
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string joinLines(const std::vector<std::string> &lines) {
    std::size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + 1;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string &line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return bytes;
}

void saveLines(const std::string &path, const std::vector<std::string> &lines) {
    writeFileBytes(path, joinLines(lines));
}

} // namespace logcheck
