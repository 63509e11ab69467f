#include "decode/FieldNumber.h"

#include <limits>

namespace logcheck {

std::optional<std::int64_t> fieldInt64(std::string_view field) {
    std::size_t pos = 0;
    while (pos < field.size() && (field[pos] == ' ' || field[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < field.size() && (field[pos] == '+' || field[pos] == '-')) {
        negative = field[pos] == '-';
        ++pos;
    }
    if (pos == field.size())
        return std::nullopt;

    // The magnitude may reach 2^63 for a negative number; one more digit than that and the field is no
    // number. Leading zeros cost nothing.
    constexpr std::uint64_t maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t limit = negative ? maxPositive + 1 : maxPositive;
    std::uint64_t magnitude = 0;
    for (; pos < field.size(); ++pos) {
        const char c = field[pos];
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Unsigned negation is modular, so a magnitude of 2^63 lands on the lowest int64 without overflow.
    return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

std::optional<std::int32_t> fieldInt32(std::string_view field) {
    const std::optional<std::int64_t> wide = fieldInt64(field);
    if (!wide)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*wide)));
}

} // namespace logcheck
