#pragma once

#include "decode/RowCells.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// The data rows of one Process run, addressed as the grid addresses them: rows 1 to lastRow() (row 0 is
// the grid's title row and is not held here), columns 0 to colCount() - 1. Besides its texts each row
// carries its RowError verdict, or none when the run leaves the row's entry alone (an empty line).
//
// A log may have a million rows, so all cell texts of the run share one buffer and each cell costs one
// end offset: 17 bytes plus its text for an event row of four cells.
class DecodedRows {
public:
    explicit DecodedRows(int colCount) : m_colCount(colCount < 0 ? 0 : colCount) {}

    void reserve(std::size_t rows, std::size_t textBytes);

    int colCount() const { return m_colCount; }
    int lastRow() const { return static_cast<int>(m_verdicts.size()); }

    // Outside the held rows and columns: an empty text and no verdict.
    std::string_view cell(int col, int row) const;
    std::optional<std::uint8_t> verdict(int row) const;

    // Appends the next row. Cells beyond colCount() are dropped, missing ones are empty.
    void addRow(const RowCells &cells, std::optional<std::uint8_t> verdict);

    // Gives every row the same verdict, rows without one included.
    void setEveryVerdict(std::uint8_t verdict);

    // Where a run shows each row as it is decoded, the texts are kept once, in the grid: the rows then keep
    // their verdicts alone and read their texts from there.
    using CellSource = std::function<std::string_view(int col, int row)>;
    void readTextsFrom(CellSource source);

private:
    // Rows without a verdict are marked with a value no run ever stores.
    static constexpr std::uint8_t noVerdict = 0xFF;

    int m_colCount;
    CellSource m_source; // none while the rows keep their own texts
    std::string m_text;
    // colCount() per row. A log holds at most 512 MiB, and its rows' texts little more, so a 32-bit offset
    // reaches every cell.
    std::vector<std::uint32_t> m_cellEnds;
    std::vector<std::uint8_t> m_verdicts;
};

} // namespace logcheck
