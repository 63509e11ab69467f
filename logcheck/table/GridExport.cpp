/*
 * Turns a grid into text lines, reading cells through CellTable so that unwritten ones come out
 * empty.
 */
#include "table/GridExport.h"

namespace logcheck {

std::vector<std::string> gridExportLines(const CellTable &cells) {
    const int rows = cells.rowCount();
    const int cols = cells.colCount();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < cols; ++col) {
            // The separator goes before each cell but the first: "a", "", "c" give "a;;c".
            if (col != 0)
                line += ';';
            line += cells.cell(col, row);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace logcheck
