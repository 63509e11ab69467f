#pragma once

#include "verifier_exchange.h"

#include <string_view>

namespace logcheck {

// The verifier's white space, which it trims from both ends of a line. Whatever the window judges about what the
// verifier reads uses the same set.
inline constexpr std::string_view verifierSpaces = exchange::white_space;

inline bool isVerifierSpace(char c) {
    return exchange::is_c_space(c);
}

inline std::string_view trimVerifierSpace(std::string_view text) {
    const std::size_t first = text.find_first_not_of(verifierSpaces);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(verifierSpaces) - first + 1);
}

} // namespace logcheck
