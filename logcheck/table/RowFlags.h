#pragma once

#include <cstdint>
#include <vector>

namespace logcheck {

// One-byte flags indexed by grid row: 0 means the row passed, anything else that it failed. The table
// starts with entries for rows 0 to 10000 and grows when a row beyond them is written, so a log of any
// length gets an entry per row. It never shrinks and is never cleared as a whole: a run writes the
// entries of the rows it fills, and rows it leaves empty show no text to colour.
class RowFlagTable {
public:
    static constexpr int initialRows = 10001;

    RowFlagTable() : m_flags(initialRows, 0) {}

    int size() const { return static_cast<int>(m_flags.size()); }

    // A row without an entry (negative, or beyond every row written so far) reads as passed; no memory
    // outside the table is touched.
    std::uint8_t get(int row) const noexcept {
        return row >= 0 && row < size() ? m_flags[static_cast<std::size_t>(row)] : 0;
    }

    // A negative row is refused with an error.
    void set(int row, std::uint8_t flag);

private:
    std::vector<std::uint8_t> m_flags;
};

} // namespace logcheck
