#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// The cell texts of a string grid, addressed by column and row as the window addresses them: row 0 is
// the title row, column 0 the numbering column. A grid may hold a million rows or more, so a row keeps
// its cells packed in one string (each cell as its length, then its bytes) and an empty row costs no
// more than an empty string. Cells past the last one written in a row are empty.
class CellTable {
public:
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int colCount() const { return m_colCount; }

    // New rows and columns start empty; rows and columns cut off are gone, also when they come back.
    void setRowCount(int count);
    void setColCount(int count);

    // Out of range: "Grid index out of range" with the column and row.
    std::string_view cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text);
    // Whether the row shows some text beside its number: a row that a run filled. Out of range: false.
    bool hasTextBesideNumber(int row) const;

private:
    void checkIndex(int col, int row) const;

    int m_colCount = 0;
    std::vector<std::string> m_rows;
};

} // namespace logcheck
