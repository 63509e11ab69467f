#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "verifier_exchange.h"

// How the verifier reads a record's sequence number, shared with the window: a copy of a record is told by the
// number the verifier recorded for it, never by what a grid cell makes of the same text.
namespace exchange {

// An unsigned decimal read the way a 32-bit strtoul with base 10 reads it: white space, an optional sign,
// digits up to the first other byte; no digit gives 0, a magnitude beyond 4294967295 gives 4294967295, a minus
// sign negates modulo 2^32. The text ends at its end or at a NUL byte.
constexpr std::uint32_t read_unsigned_decimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_c_space(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (!overflow) {
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            overflow = value > UINT32_MAX;
        }
    }
    if (overflow)
        return UINT32_MAX;
    const auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

// The "/"-token at position (from 1) of a data field, as the verifier's tokenizer yields it: every "/" ends a
// token, so two in a row give an empty one, and a "/" at the very end gives no last token. Nothing when the
// field runs out of tokens first.
constexpr bool slash_token(std::string_view data, int position, std::string_view &token) {
    std::size_t start = 0;
    for (int i = 1;; ++i) {
        if (start >= data.size())
            return false;
        const std::size_t end = data.find('/', start);
        if (i == position) {
            token = data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            return true;
        }
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

// Where the sequence number stands: the 8th token of a transaction record, the 2nd of an event.
inline constexpr int transaction_sequence_token = 8;
inline constexpr int event_sequence_token = 2;

// The sequence number the verifier reads from a data field: the token's number, 0 when the field has no such
// token. 0 means "no number" to the verifier.
constexpr std::uint32_t sequence_number(std::string_view data, int token_position) {
    std::string_view token;
    return slash_token(data, token_position, token) ? read_unsigned_decimal(token) : 0;
}

} // namespace exchange
