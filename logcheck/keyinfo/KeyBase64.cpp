/*
 * Decodes base64 strictly: length, padding and digits are checked here first, so that line breaks,
 * which mbedtls would accept, are refused.
 */
#include "keyinfo/KeyBase64.h"

#include <mbedtls/base64.h>

namespace logcheck {

namespace {

bool isBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    // Also keeps the index of the last character below valid.
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!isBase64Digit(text[i]))
            return std::nullopt;

    // Four digits carry at most three bytes; "TQ==" reserves 3 and is cut to 1 by the resize.
    std::string bytes(text.size() / 4 * 3, '\0');
    std::size_t length = 0;
    const int ret = mbedtls_base64_decode(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), &length,
                                          reinterpret_cast<const unsigned char *>(text.data()), text.size());
    if (ret != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

} // namespace logcheck
