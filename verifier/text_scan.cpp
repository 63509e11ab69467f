#include "text_scan.h"

#include "sequence_token.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace sealcheck {

namespace {

// Value of each byte as a hex digit, -1 for anything else: signatures are decoded on every line.
constexpr std::array<signed char, 256> hex_values = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        values[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        values[c] = static_cast<signed char>(c - 'A' + 10);
    return values;
}();

int hex_value(unsigned char c) {
    return hex_values[c];
}

} // namespace

void trim_whitespace(char *text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && exchange::is_c_space(text[length - 1]))
        text[--length] = '\0';
    std::size_t start = 0;
    while (start < length && exchange::is_c_space(text[start]))
        ++start;
    if (start > 0)
        std::memmove(text, text + start, length - start + 1);
}

std::uint32_t read_unsigned_decimal(const char *text) {
    return exchange::read_unsigned_decimal(text);
}

std::size_t decode_hex_signature(const char *text, std::size_t length, unsigned char *out) {
    const std::size_t count = length / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hex_value(static_cast<unsigned char>(text[2 * i]));
        const int low = hex_value(static_cast<unsigned char>(text[2 * i + 1]));
        if (high >= 0 && low >= 0) {
            out[i] = static_cast<unsigned char>(high << 4 | low);
            continue;
        }
        // Anything but two hex digits: blanks, signs and stray characters are read as strtoul
        // reads them, so a spoilt pair still yields one byte and the signature simply fails.
        const char scratch[3] = {text[2 * i], text[2 * i + 1], '\0'};
        out[i] = static_cast<unsigned char>(std::strtoul(scratch, nullptr, 16) & 0xFF);
    }
    return count;
}

} // namespace sealcheck
