/*
 * Stores a grid's text compactly: a row is one run of bytes, each cell a length followed by its
 * text, and the rows lie in shared blocks. Reading walks a row's lengths from the left; writing
 * extends the row in place where it can and otherwise places a new copy through placeRow. The
 * bytes left behind count as waste, which m_heldBytes still includes, until compactIfWasteful
 * moves the live rows into fresh blocks. Views of cells or rows point into the blocks, so a change
 * to the table can invalidate them.
 */
#include "table/CellTable.h"

#include "errors/AppError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace logcheck {

namespace {

// Lengths are stored in 7-bit groups, low group first, the high bit marking that another group follows:
// a cell shorter than 128 bytes costs one byte more than its text.
void appendLength(std::string &packed, std::size_t length) {
    // A length of 300 becomes the bytes AC 02: the low seven bits are 44, marked with the high
    // bit, and 300 >> 7 leaves 2.
    while (length >= 0x80) {
        packed += static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    packed += static_cast<char>(length);
}

// Leaves pos on the first byte of the cell's text. There is no check for the end of the row, so
// pos must stand on a length that appendLength wrote.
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

// Rows share blocks of this size; a row longer than that has a block of its own.
constexpr std::size_t blockBytes = std::size_t{1} << 20;
// Waste is cleared once it is more than half of what is held, and more than this.
constexpr std::size_t wasteWorthClearing = std::size_t{4} << 20;

// Places the rows afresh instead of copying blocks, so the waste of the other table is not taken
// along.
CellTable::CellTable(const CellTable &other) : m_colCount(other.m_colCount), m_rows(other.m_rows.size()) {
    for (int row = 0; row < other.rowCount(); ++row)
        placeRow(m_rows[static_cast<std::size_t>(row)], other.packedRow(row));
}

CellTable &CellTable::operator=(const CellTable &other) {
    if (this != &other) {
        // The copy is complete before this table is touched, so running out of memory while
        // copying leaves the old content in place.
        CellTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::string_view CellTable::packedRow(int row) const {
    const RowPlace &place = m_rows[static_cast<std::size_t>(row)];
    // An empty row has no meaningful block or offset, and there may be no block at all.
    if (place.size == 0)
        return {};
    return {m_blocks[place.block].bytes.get() + place.offset, place.size};
}

// Gives a row new bytes, in place or at the end of the last block. The bytes must not lie in this
// table's own blocks, since memcpy may not overlap. A compaction at the end replaces m_rows, so
// the caller's reference to place must not be used afterwards.
void CellTable::placeRow(RowPlace &place, std::string_view packed) {
    if (packed.size() > std::numeric_limits<std::uint32_t>::max())
        throw AppError("Grid row too long: " + std::to_string(packed.size()) + " bytes");
    if (place.size > 0) {
        Block &block = m_blocks[place.block];
        // The row ends its block and its new bytes fit there: they take the old ones' place.
        if (place.offset + place.size == block.used && block.capacity - place.offset >= packed.size()) {
            m_heldBytes -= place.size;
            block.used = place.offset;
            if (!packed.empty())
                std::memcpy(block.bytes.get() + block.used, packed.data(), packed.size());
            block.used += packed.size();
            m_heldBytes += packed.size();
            place.size = static_cast<std::uint32_t>(packed.size());
            return;
        }
        m_wasteBytes += place.size;
    }
    place = RowPlace{};
    if (packed.empty()) {
        compactIfWasteful();
        return;
    }
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < packed.size()) {
        // A row larger than a block gets one of exactly its own size, so it always fits in the
        // block added here.
        const std::size_t capacity = std::max(blockBytes, packed.size());
        m_blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
    }
    Block &block = m_blocks.back();
    place.block = static_cast<std::uint32_t>(m_blocks.size() - 1);
    place.offset = static_cast<std::uint32_t>(block.used);
    place.size = static_cast<std::uint32_t>(packed.size());
    std::memcpy(block.bytes.get() + block.used, packed.data(), packed.size());
    block.used += packed.size();
    m_heldBytes += packed.size();
    // Comes last because compaction finds the live bytes through the places, and this row's must
    // be complete by then.
    compactIfWasteful();
}

void CellTable::compactIfWasteful() {
    // Both limits must be passed: 5 MiB of waste among 9 MiB held is cleared, among 12 MiB it
    // stays. This keeps the cost of copying all rows in proportion to what is regained.
    if (m_wasteBytes <= wasteWorthClearing || m_wasteBytes * 2 <= m_heldBytes)
        return;
    CellTable compact;
    compact.m_rows.resize(m_rows.size());
    // The new table creates no waste while it is filled, so its own calls of compactIfWasteful
    // return at once.
    for (int row = 0; row < rowCount(); ++row)
        compact.placeRow(compact.m_rows[static_cast<std::size_t>(row)], packedRow(row));
    m_rows = std::move(compact.m_rows);
    m_blocks = std::move(compact.m_blocks);
    m_heldBytes = compact.m_heldBytes;
    m_wasteBytes = compact.m_wasteBytes;
}

void CellTable::setRowCount(int count) {
    if (count < 0)
        throw AppError("Grid row count out of range: " + std::to_string(count));
    if (count == 0) {
        m_rows.clear();
        m_blocks.clear();
        m_heldBytes = 0;
        m_wasteBytes = 0;
        return;
    }
    // Must run before the resize, which drops the places that tell how many bytes the removed rows
    // leave behind.
    for (std::size_t row = static_cast<std::size_t>(count); row < m_rows.size(); ++row)
        m_wasteBytes += m_rows[row].size;
    m_rows.resize(static_cast<std::size_t>(count));
    compactIfWasteful();
}

void CellTable::setColCount(int count) {
    if (count < 0)
        throw AppError("Grid column count out of range: " + std::to_string(count));
    // Rows are cut so that widening the table later does not bring old text back. Widening itself
    // touches no row, as cells past a row's end read as empty.
    if (count < m_colCount) {
        for (int row = 0; row < rowCount(); ++row) {
            RowPlace &place = m_rows[static_cast<std::size_t>(row)];
            const std::size_t kept = cellStart(packedRow(row), count);
            m_wasteBytes += place.size - kept;
            place.size = static_cast<std::uint32_t>(kept);
        }
        compactIfWasteful();
    }
    m_colCount = count;
}

void CellTable::checkIndex(int col, int row) const {
    if (col < 0 || col >= m_colCount || row < 0 || row >= rowCount())
        throw AppError("Grid index out of range: column " + std::to_string(col) + ", row " + std::to_string(row));
}

std::string_view CellTable::cell(int col, int row) const {
    checkIndex(col, row);
    const std::string_view packed = packedRow(row);
    std::size_t pos = cellStart(packed, col);
    // The row was never filled this far, so the cell is empty.
    if (pos >= packed.size())
        return {};
    const std::size_t length = readLength(packed, pos);
    return packed.substr(pos, length);
}

void CellTable::setCell(int col, int row, std::string_view text) {
    checkIndex(col, row);
    RowPlace &place = m_rows[static_cast<std::size_t>(row)];
    const std::string_view packed = packedRow(row);
    int cellsBefore = 0;
    const std::size_t start = cellStart(packed, col, cellsBefore);
    std::string lengths;
    // A row filled from left to right, as every run fills its rows, grows at its end: no rebuild, and no copy
    // while it ends the last block and the block has room.
    if (start == packed.size()) {
        // Columns skipped on the way need a zero length each: with one cell stored, writing column
        // 3 first adds two zero bytes for columns 1 and 2.
        for (int c = cellsBefore; c < col; ++c)
            appendLength(lengths, 0);
        appendLength(lengths, text.size());
        const std::size_t growth = lengths.size() + text.size();
        if (!m_blocks.empty()) {
            Block &last = m_blocks.back();
            const auto lastBlock = static_cast<std::uint32_t>(m_blocks.size() - 1);
            // An empty row can begin at the free end of the last block, so it counts as ending it.
            // A row shortened by setColCount does not, because its cut tail still lies behind it.
            const bool endsLastBlock =
                place.size == 0 || (place.block == lastBlock && place.offset + place.size == last.used);
            if (endsLastBlock && last.capacity - last.used >= growth &&
                packed.size() + growth <= std::numeric_limits<std::uint32_t>::max()) {
                if (place.size == 0) {
                    place.block = lastBlock;
                    place.offset = static_cast<std::uint32_t>(last.used);
                }
                std::memcpy(last.bytes.get() + last.used, lengths.data(), lengths.size());
                // An empty cell's text may point nowhere, which memcpy may not be given even for no bytes.
                if (!text.empty())
                    std::memcpy(last.bytes.get() + last.used + lengths.size(), text.data(), text.size());
                last.used += growth;
                m_heldBytes += growth;
                place.size += static_cast<std::uint32_t>(growth);
                return;
            }
        }
        // Built apart because packed still points at the row's old bytes, which placeRow may
        // overwrite.
        std::string grown;
        grown.reserve(packed.size() + growth);
        grown.append(packed);
        grown.append(lengths);
        grown.append(text);
        placeRow(place, grown);
        return;
    }
    std::size_t end = start;
    // readLength moves end past the length and the next line past the text, so start to end covers
    // the whole old cell, and the cells after it are kept byte for byte.
    const std::size_t length = readLength(packed, end);
    end += length;
    std::string rebuilt;
    // The 4 allows for the new length's bytes; a longer one would merely make the string grow
    // again.
    rebuilt.reserve(start + text.size() + 4 + (packed.size() - end));
    rebuilt.append(packed.substr(0, start));
    appendLength(rebuilt, text.size());
    rebuilt.append(text);
    rebuilt.append(packed.substr(end));
    placeRow(place, rebuilt);
}

// Column 0 is left out, and the walk stops at the first other cell with text. Unlike cell, a row
// out of range gives false and does not throw.
bool CellTable::hasTextBesideNumber(int row) const {
    if (row < 0 || row >= rowCount())
        return false;
    const std::string_view packed = packedRow(row);
    std::size_t pos = 0;
    for (int col = 0; col < m_colCount && pos < packed.size(); ++col) {
        const std::size_t length = readLength(packed, pos);
        if (col > 0 && length > 0)
            return true;
        pos += length;
    }
    return false;
}

} // namespace logcheck
