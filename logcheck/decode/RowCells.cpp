/*
 * Cuts one cell out of the shared buffer, from the previous column's end to its own.
 */
#include "decode/RowCells.h"

namespace logcheck {

std::string_view RowCells::cell(int col) const {
    if (col < 0 || col >= count())
        return {};
    const auto index = static_cast<std::size_t>(col);
    // With ends {2, 5}, column 1 starts at 2 and is 3 long.
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_text).substr(begin, m_ends[index] - begin);
}

} // namespace logcheck
