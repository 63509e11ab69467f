/*
 * Keeps a run's result in memory as cells, row flags, a caption and a mark for each row that
 * received a verdict, and counts rows from these. shapeGrid or cutToTitleRow sizes the marks to
 * the grid; showRows then fills cells and marks, and flagRows may override the flags afterwards.
 */
#include "TableView.h"

#include "GridLayout.h"

TableView::TableView() {
    // The window's grid at start: the transaction titles' 11 columns and the title row alone.
    m_cells.setColCount(static_cast<int>(transactionTitles.size()));
    m_cells.setRowCount(1);
}

void TableView::cutToTitleRow() {
    m_cells.setRowCount(1);
    m_filled.assign(1, false);
}

void TableView::shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles,
                          std::span<const ColumnWidthSample>) {
    m_cells.setColCount(colCount);
    m_cells.setRowCount(rowCount);
    // The flags stay as they are: with the marks cleared, an old flag cannot count as a pass
    // before showRows sets it anew.
    m_filled.assign(static_cast<std::size_t>(rowCount), false);
    for (std::size_t col = 0; col < titles.size(); ++col)
        m_cells.setCell(static_cast<int>(col), 0, titles[col]);
}

void TableView::showRows(const DecodedRows &rows) {
    // Rows beyond the grid are dropped: with 4 grid rows and a lastRow of 6, rows 1 to 3 are
    // written.
    const int lastRow = std::min(rows.lastRow(), m_cells.rowCount() - 1);
    for (int row = 1; row <= lastRow; ++row) {
        for (int col = 0; col < rows.colCount() && col < m_cells.colCount(); ++col) {
            const std::string_view text = rows.cell(col, row);
            if (!text.empty())
                m_cells.setCell(col, row, text);
        }
        if (const std::optional<std::uint8_t> verdict = rows.verdict(row)) {
            m_flags.set(row, *verdict);
            m_filled[static_cast<std::size_t>(row)] = true;
        }
    }
}

// The marks stay untouched, so filledRows keeps its count while passedRows no longer counts a row
// up to lastRow.
void TableView::flagRows(int lastRow) {
    for (int row = 1; row <= lastRow; ++row)
        m_flags.set(row, 1);
}

void TableView::showCaption(const ResultCaption &caption) {
    m_caption = caption;
}

int TableView::filledRows() const {
    int count = 0;
    for (const bool filled : m_filled)
        count += filled ? 1 : 0;
    return count;
}

int TableView::passedRows() const {
    int count = 0;
    for (std::size_t row = 1; row < m_filled.size(); ++row)
        if (m_filled[row] && m_flags.get(static_cast<int>(row)) == 0)
            ++count;
    return count;
}
