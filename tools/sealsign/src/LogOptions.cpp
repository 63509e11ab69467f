/*
 * Maps line-end choices to their bytes and option names to those choices, and makes small edits to
 * a slash-separated text: one character changed, or one field replaced. Both edits work on a copy
 * and return it, so the caller's text is left as it was.
 */
#include "sealsign/LogOptions.h"

#include <stdexcept>

namespace sealsign {

std::string_view lineEndText(LineEnd lineEnd) {
    switch (lineEnd) {
    case LineEnd::CrLf:
        return "\r\n";
    case LineEnd::Cr:
        return "\r";
    case LineEnd::Lf:
        break;
    }
    return "\n";
}

std::optional<LineEnd> lineEndFromName(std::string_view name) {
    if (name == "lf") {
        return LineEnd::Lf;
    }
    if (name == "crlf") {
        return LineEnd::CrLf;
    }
    if (name == "cr") {
        return LineEnd::Cr;
    }
    return std::nullopt;
}

namespace {

// The next character of the same kind, wrapping around; 0 for a byte that is no ASCII letter or digit.
char nextOfKind(char c) {
    for (const std::string_view run : {"0123456789", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
        if (const std::size_t at = run.find(c); c != '\0' && at != std::string_view::npos) {
            return run[(at + 1) % run.size()];
        }
    }
    return '\0';
}

} // namespace

// Scans from the end, so the last letter or digit changes and the length stays the same:
// "T000101/9" becomes "T000101/0".
std::string flipOneByte(std::string_view data) {
    std::string flipped(data);
    for (std::size_t i = flipped.size(); i-- > 0;) {
        if (const char next = nextOfKind(flipped[i]); next != '\0') {
            flipped[i] = next;
            return flipped;
        }
    }
    throw std::invalid_argument("sealsign: no letter or digit to change in '" + flipped + "'");
}

std::string withField(std::string_view data, std::size_t field, std::string_view text) {
    if (field == 0) {
        throw std::invalid_argument("sealsign: fields count from 1");
    }
    std::string result(data);
    std::size_t start = 0;
    // Missing fields are created. For "a/b" and field 4 the search fails at k = 2, so 4 - 2
    // slashes are appended and the result is "a/b//" plus text.
    for (std::size_t k = 1; k < field; ++k) {
        const std::size_t slash = result.find('/', start);
        if (slash == std::string::npos) {
            result.append(field - k, '/');
            return result + std::string(text);
        }
        start = slash + 1;
    }
    const std::size_t end = result.find('/', start);
    result.replace(start, end == std::string::npos ? std::string::npos : end - start, text);
    return result;
}

} // namespace sealsign
