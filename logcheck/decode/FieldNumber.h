#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace logcheck {

// Numbers in log fields. A field is a number when it holds optional leading blanks or tabs, an optional
// sign and at least one decimal digit, with nothing after them; anything else, the empty field included,
// is no number and the caller's default applies.

// The field's value when it is a number inside the signed 64-bit range. A number beyond that range is no
// number, whatever its sign.
std::optional<std::int64_t> fieldInt64(std::string_view field);

// The low 32 bits (two's complement) of fieldInt64: 4294967297 reads as 1, -1 stays -1, 2147483648 reads
// as -2147483648. Type codes, sequence numbers and error codes are read this way.
std::optional<std::int32_t> fieldInt32(std::string_view field);

inline std::int64_t fieldInt64Or(std::string_view field, std::int64_t fallback) {
    return fieldInt64(field).value_or(fallback);
}

inline std::int32_t fieldInt32Or(std::string_view field, std::int32_t fallback) {
    return fieldInt32(field).value_or(fallback);
}

// A number in an event line (sequence number, event type code): the 32-bit reading above, -1 when the
// field is empty or no number. A number outside the 32-bit range keeps its low 32 bits like every other
// 32-bit field, so it still goes through the sequence check or the type lookup as some value.
inline std::int32_t eventFieldNumber(std::string_view field) {
    return fieldInt32Or(field, -1);
}

} // namespace logcheck
