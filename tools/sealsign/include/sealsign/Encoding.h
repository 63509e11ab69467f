#pragma once

#include <string>
#include <string_view>

namespace sealsign {

// Standard base64 with '=' padding, on one line.
std::string rawDerToBase64(std::string_view der);
// Throws std::invalid_argument on malformed base64.
std::string base64ToRawDer(std::string_view base64);

// Two hex digits per byte.
std::string toHex(std::string_view bytes, bool upperCase = false);
// Accepts either case; throws std::invalid_argument on an odd length or a non-hex character.
std::string fromHex(std::string_view hex);

} // namespace sealsign
