/*
 * Holds a run's grid in memory and counts the data rows that were filled and those that passed.
 * Texts come from m_cells and verdicts from m_flags, matched by row number; counting starts at row
 * 1, below the titles.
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
}

void TableView::shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles,
                          std::span<const ColumnWidthSample>) {
    // The size is set before the titles because setCell throws for a column or row outside the
    // grid.
    m_cells.setColCount(colCount);
    m_cells.setRowCount(rowCount);
    for (std::size_t col = 0; col < titles.size(); ++col)
        m_cells.setCell(static_cast<int>(col), 0, titles[col]);
}

void TableView::showCaption(const ResultCaption &caption) {
    m_caption = caption;
}

bool TableView::isFilled(int row) const {
    return m_cells.hasTextBesideNumber(row);
}

int TableView::filledRows() const {
    int count = 0;
    for (int row = 1; row < m_cells.rowCount(); ++row)
        count += isFilled(row) ? 1 : 0;
    return count;
}

int TableView::passedRows() const {
    int count = 0;
    // An unwritten flag reads 0, the same as passed, so the text test must keep empty rows out.
    for (int row = 1; row < m_cells.rowCount(); ++row)
        count += isFilled(row) && m_flags.get(row) == 0 ? 1 : 0;
    return count;
}
