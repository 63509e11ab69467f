#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace logcheck {

// Standard base64 (A-Z a-z 0-9 + /) with '=' padding to a multiple of four characters, and nothing else: no line
// ends, no blanks, no missing padding. Callers remove the white space their input may carry first. The bytes, or
// nothing when the text is empty or not such base64.
//
// The strict form is checked here rather than left to mbed TLS, which drops an unpadded last group without a word;
// a key cut short must not decode to something shorter that happens to parse.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace logcheck
