/*
 * Stores a row's flag, growing the table first when the row has no entry yet.
 */
#include "table/RowFlags.h"

#include "errors/AppError.h"

#include <string>

namespace logcheck {

void RowFlagTable::set(int row, std::uint8_t flag) {
    if (row < 0)
        throw AppError("Row flag index out of range: " + std::to_string(row));
    // Writing row 10001 into a fresh table grows it to 10002 entries.
    if (row >= size())
        m_flags.resize(static_cast<std::size_t>(row) + 1, 0);
    m_flags[static_cast<std::size_t>(row)] = flag;
}

} // namespace logcheck
