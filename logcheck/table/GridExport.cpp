/*
 * Joins the cells of each grid row with semicolons. One function walks the grid and hands out
 * lines; the other collects them into a vector.
 */
#include "table/GridExport.h"

namespace logcheck {

std::vector<std::string> gridExportLines(const CellTable &cells) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(cells.rowCount()));
    forEachGridExportLine(cells, [&](std::string &line) { lines.push_back(std::move(line)); });
    return lines;
}

void forEachGridExportLine(const CellTable &cells, const std::function<void(std::string &line)> &take) {
    const int rows = cells.rowCount();
    const int cols = cells.colCount();
    std::string line;
    for (int row = 0; row < rows; ++row) {
        // The callee may have moved the buffer's text away, so each row starts by clearing it.
        line.clear();
        for (int col = 0; col < cols; ++col) {
            if (col != 0)
                line += ';';
            line += cells.cell(col, row);
        }
        take(line);
    }
}

} // namespace logcheck
