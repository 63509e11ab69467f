#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// The cell texts of a string grid, addressed by column and row as the window addresses them: row 0 is
// the title row, column 0 the numbering column. A grid may hold a million rows or more, so a row keeps
// its cells packed (each cell as its length, then its bytes) in blocks shared by all rows, and costs
// twelve bytes beside them; an empty row costs nothing more. Cells past the last one written in a row are
// empty.
class CellTable {
public:
    CellTable() = default;
    CellTable(const CellTable &other);
    CellTable &operator=(const CellTable &other);
    CellTable(CellTable &&) noexcept = default;
    CellTable &operator=(CellTable &&) noexcept = default;

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int colCount() const { return m_colCount; }

    // New rows and columns start empty; rows and columns cut off are gone, also when they come back.
    void setRowCount(int count);
    void setColCount(int count);

    // Out of range: "Grid index out of range" with the column and row. The text stays valid until the table
    // changes.
    std::string_view cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text);
    // Whether the row shows some text beside its number: a row that a run filled. Out of range: false.
    bool hasTextBesideNumber(int row) const;

private:
    // Where a row's packed cells are: a block and a place in it. Rows are filled one after the other, each from
    // left to right, so a row being filled is the last thing in the last block and grows where it is.
    struct RowPlace {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    void checkIndex(int col, int row) const;
    std::string_view packedRow(int row) const;
    // Puts a row's new packed bytes where they fit, leaving its old ones behind as waste.
    void placeRow(RowPlace &place, std::string_view packed);
    // Moves every row into fresh blocks once more than half the bytes held are waste.
    void compactIfWasteful();

    int m_colCount = 0;
    std::vector<RowPlace> m_rows;
    std::vector<Block> m_blocks;
    std::size_t m_heldBytes = 0;  // bytes used in all blocks
    std::size_t m_wasteBytes = 0; // of those, bytes no row refers to
};

} // namespace logcheck
