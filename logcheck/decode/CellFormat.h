#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace logcheck {

// Number cells of the grid, written without the locale: digits, "-" and "." only, no grouping. Each text
// is built in a small buffer on the stack, so filling a million cells allocates nothing for them.
class NumberText {
public:
    std::string_view view() const { return {m_chars.data(), m_size}; }

private:
    friend class NumberTextWriter;
    // Enough for the widest text below: an energy of 2^63 Wh gives "9223372036854776.00 kWh".
    std::array<char, 48> m_chars{};
    std::size_t m_size = 0;
};

// "%d" of a signed value (row numbers, event sequence numbers).
NumberText decimalText(std::int64_t value);

// "%u" of the 32-bit value: a field that read as -1 shows 4294967295.
NumberText unsignedText(std::int32_t value);

// "%0.2f kWh" of energyWh / 1000: the kilowatt-hours rounded to two decimals as printf rounds a double,
// "." as decimal separator. Energies in 64 bits may be negative, and a few thousandths below zero show
// as "-0.00 kWh".
NumberText kilowattHoursText(double energyWh);

// Column "Valid": "Yes" for validity code 0, otherwise "No(" code ")".
NumberText validityText(int code);

} // namespace logcheck
