#pragma once

#include <string>
#include <string_view>

namespace logcheck {

// Log texts are compared by folding the ASCII letters only: every other byte, including those of
// multi-byte characters, stays as it is.
inline std::string lowerAsciiLetters(std::string_view text) {
    std::string lowered(text);
    for (char &c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

inline bool containsText(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace logcheck
