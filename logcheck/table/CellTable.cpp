#include "table/CellTable.h"

#include "errors/AppError.h"

#include <cstdint>

namespace logcheck {

namespace {

// Lengths are stored in 7-bit groups, low group first, the high bit marking that another group follows:
// a cell shorter than 128 bytes costs one byte more than its text.
void appendLength(std::string &packed, std::size_t length) {
    while (length >= 0x80) {
        packed += static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    packed += static_cast<char>(length);
}

std::size_t readLength(std::string_view packed, std::size_t &pos) {
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<std::uint8_t>(packed[pos++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return length;
        shift += 7;
    }
}

// Where cell col of a packed row starts, or packed.size() when the row ends before it; cellsBefore
// tells how many cells the row holds in front of that point.
std::size_t cellStart(std::string_view packed, int col, int &cellsBefore) {
    std::size_t pos = 0;
    cellsBefore = 0;
    while (cellsBefore < col && pos < packed.size()) {
        const std::size_t length = readLength(packed, pos);
        pos += length;
        ++cellsBefore;
    }
    return pos;
}

std::size_t cellStart(std::string_view packed, int col) {
    int cellsBefore = 0;
    return cellStart(packed, col, cellsBefore);
}

} // namespace

void CellTable::setRowCount(int count) {
    if (count < 0)
        throw AppError("Grid row count out of range: " + std::to_string(count));
    m_rows.resize(static_cast<std::size_t>(count));
}

void CellTable::setColCount(int count) {
    if (count < 0)
        throw AppError("Grid column count out of range: " + std::to_string(count));
    if (count < m_colCount)
        for (std::string &row : m_rows)
            row.resize(cellStart(row, count));
    m_colCount = count;
}

void CellTable::checkIndex(int col, int row) const {
    if (col < 0 || col >= m_colCount || row < 0 || row >= rowCount())
        throw AppError("Grid index out of range: column " + std::to_string(col) + ", row " + std::to_string(row));
}

std::string_view CellTable::cell(int col, int row) const {
    checkIndex(col, row);
    const std::string_view packed = m_rows[static_cast<std::size_t>(row)];
    std::size_t pos = cellStart(packed, col);
    if (pos >= packed.size())
        return {};
    const std::size_t length = readLength(packed, pos);
    return packed.substr(pos, length);
}

void CellTable::setCell(int col, int row, std::string_view text) {
    checkIndex(col, row);
    std::string &packed = m_rows[static_cast<std::size_t>(row)];
    int cellsBefore = 0;
    const std::size_t start = cellStart(packed, col, cellsBefore);
    // A row filled from left to right, as every run fills its rows, grows at its end: no rebuild.
    if (start == packed.size()) {
        for (int c = cellsBefore; c < col; ++c)
            appendLength(packed, 0);
        appendLength(packed, text.size());
        packed.append(text);
        return;
    }
    std::size_t end = start;
    if (start < packed.size()) {
        const std::size_t length = readLength(packed, end);
        end += length;
    }
    std::string rebuilt;
    rebuilt.reserve(start + (col - cellsBefore) + text.size() + 4 + (packed.size() - end));
    rebuilt.append(packed, 0, start);
    // A row that ends before this column gets the cells in between as empty cells.
    for (int c = cellsBefore; c < col; ++c)
        appendLength(rebuilt, 0);
    appendLength(rebuilt, text.size());
    rebuilt.append(text);
    rebuilt.append(packed, end, std::string::npos);
    packed.swap(rebuilt);
}

bool CellTable::hasTextBesideNumber(int row) const {
    if (row < 0 || row >= rowCount())
        return false;
    for (int col = 1; col < m_colCount; ++col)
        if (!cell(col, row).empty())
            return true;
    return false;
}

} // namespace logcheck
