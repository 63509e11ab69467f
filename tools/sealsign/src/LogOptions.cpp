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

} // namespace sealsign
