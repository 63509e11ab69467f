#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace logcheck {

// Lines of a log as the grid shows them, and their "/"-separated fields.

// The line without the bytes 0x00 to 0x20 at either end (blanks, tabs, a stray CR and other control
// bytes). Bytes from 0x80 up belong to multi-byte characters and stay.
std::string_view trimControlBytes(std::string_view line);

// The grid's copy of a line: trimmed as above, then the letters a-z raised to A-Z and every other byte
// left alone. Written into out, whose buffer is reused from line to line.
void prepareShownLine(std::string_view line, std::string &out);

// Fields 1 to N of a line: field k is the text between the (k-1)-th and the k-th "/" (field 1 starts at
// the line start). Every "/" counts, so "a//b" has an empty field 2; a field beyond the last "/" is
// empty, and a field ends at the next "/" even when fields after it are never read.
template <std::size_t N> std::array<std::string_view, N> slashFields(std::string_view line) {
    std::array<std::string_view, N> fields{};
    std::size_t start = 0;
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t slash = line.find('/', start);
        if (slash == std::string_view::npos) {
            fields[k] = line.substr(start);
            break;
        }
        fields[k] = line.substr(start, slash - start);
        start = slash + 1;
    }
    return fields;
}

// A field that also ends at a ",": a result line's status marker is glued to its last field, and the
// meter reading and error code must stop where that marker begins.
inline std::string_view upToComma(std::string_view field) {
    return field.substr(0, field.find(','));
}

} // namespace logcheck
