/*
 * Puts one seeded run of edits through a CellTable and through a plain grid of strings, and
 * compares the two cell by cell. Both are sized and filled in step, then edited at random places,
 * and every change goes to both, since the comparison means nothing once one of them misses a
 * step. Copies of the table and an assigned table are held against the same grid. A separate test
 * covers indexes and counts out of range.
 */
#include "table/CellTable.h"

#include "errors/AppError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace logcheck {
namespace {

// The table against the plainest model of a grid, a vector of rows of strings, under one run of edits.
class ModelGrid {
public:
    // Rows already there keep their text; added rows start with m_cols empty cells, so going from
    // 2 rows to 5 with 3 columns appends three rows of three empty strings.
    void setRowCount(int count) { m_rows.resize(static_cast<std::size_t>(count), std::vector<std::string>(m_cols)); }
    void setColCount(int count) {
        m_cols = static_cast<std::size_t>(count);
        for (auto &row : m_rows)
            row.resize(m_cols);
    }
    void setCell(int col, int row, std::string text) {
        m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
    }
    // A failed ASSERT leaves only this function, so the calling test runs on. The counts come
    // first because the loops index m_rows by the table's own counts.
    void expectSame(const CellTable &table) const {
        ASSERT_EQ(table.rowCount(), static_cast<int>(m_rows.size()));
        ASSERT_EQ(table.colCount(), static_cast<int>(m_cols));
        for (int row = 0; row < table.rowCount(); ++row) {
            // Worked out afresh from the model: text in column 0 alone leaves it false, text in a
            // later column makes it true.
            bool beside = false;
            for (int col = 0; col < table.colCount(); ++col) {
                const std::string &want = m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                ASSERT_EQ(table.cell(col, row), want) << "column " << col << ", row " << row;
                beside = beside || (col > 0 && !want.empty());
            }
            ASSERT_EQ(table.hasTextBesideNumber(row), beside) << "row " << row;
        }
    }

private:
    // Kept apart from the rows, so that the width is still known when there are no rows.
    std::size_t m_cols = 0;
    std::vector<std::vector<std::string>> m_rows;
};

// Deterministic: the same edits on every build.
struct Edits {
    std::uint32_t state;
    std::uint32_t next(std::uint32_t below) {
        // Unsigned arithmetic wraps, so the sequence is the same on every platform. The low bits
        // of such a generator repeat quickly and are shifted away. From state 1 the next state is
        // 1015568748, which shifted gives 3967065, and below 4 that yields 1. A bound of zero
        // would divide by zero.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

struct EditRun {
    const char *name;
    std::uint32_t seed;
    int rows;
    int cols;
    std::size_t longestCell; // long cells push rows over the table's blocks
    int edits;
};

class CellTableEdits : public testing::TestWithParam<EditRun> {};

TEST_P(CellTableEdits, ReadsBackWhatAPlainGridHolds) {
    const EditRun run = GetParam();
    Edits edits{run.seed};
    CellTable table;
    ModelGrid model;
    table.setColCount(run.cols);
    model.setColCount(run.cols);
    table.setRowCount(run.rows);
    model.setRowCount(run.rows);
    // Filled as a run fills it: row by row, each from left to right, some cells left empty.
    for (int row = 0; row < run.rows; ++row)
        for (int col = 0; col < run.cols; ++col)
            if (edits.next(4) != 0) {
                // At least one character, so the skipped cells are the only empty ones after the
                // fill. Cells next to each other differ in letter, which shows a read that is one
                // cell off.
                const std::string text(1 + edits.next(static_cast<std::uint32_t>(run.longestCell)),
                                       static_cast<char>('a' + (row + col) % 26));
                table.setCell(col, row, text);
                model.setCell(col, row, text);
            }
    model.expectSame(table);
    // Then edited anywhere: cells rewritten longer, shorter and empty, a cell's own text written elsewhere,
    // columns and rows cut and given back.
    for (int i = 0; i < run.edits; ++i) {
        // Of twenty values, 0 changes the columns, 1 the rows, 2 copies a cell, and the rest
        // rewrite one. With a single column left, 0 rewrites a cell too.
        const int what = static_cast<int>(edits.next(20));
        if (what == 0 && table.colCount() > 1) {
            const int count = static_cast<int>(1 + edits.next(static_cast<std::uint32_t>(run.cols)));
            table.setColCount(count);
            model.setColCount(count);
        } else if (what == 1) {
            // Zero rows can come up; cell edits are then passed over until a later count brings
            // rows back.
            const int count = static_cast<int>(edits.next(static_cast<std::uint32_t>(run.rows) + 1));
            table.setRowCount(count);
            model.setRowCount(count);
        } else if (table.rowCount() > 0 && table.colCount() > 0) {
            const int col = static_cast<int>(edits.next(static_cast<std::uint32_t>(table.colCount())));
            const int row = static_cast<int>(edits.next(static_cast<std::uint32_t>(table.rowCount())));
            if (what == 2) {
                const int fromCol = static_cast<int>(edits.next(static_cast<std::uint32_t>(table.colCount())));
                // Taken before the write, so the model gets the old text even if setCell disturbs
                // what cell returned.
                const std::string copied(table.cell(fromCol, row));
                table.setCell(col, row, table.cell(fromCol, row));
                model.setCell(col, row, copied);
            } else {
                // Length 0 is possible here and empties the cell.
                const std::string text(edits.next(static_cast<std::uint32_t>(run.longestCell) + 1),
                                       static_cast<char>('A' + i % 26));
                table.setCell(col, row, text);
                model.setCell(col, row, text);
            }
        }
        // A comparison walks the whole grid, so it runs only at i = 0, 97, 194 and so on.
        if (i % 97 == 0) {
            model.expectSame(table);
            model.expectSame(CellTable(table));
        }
    }
    model.expectSame(table);
    CellTable assigned;
    assigned = table;
    // The source is emptied after the assignment, so an assigned table that still leaned on its
    // rows would fail the comparison.
    table.setRowCount(0);
    model.expectSame(assigned);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CellTableEdits,
    testing::Values(EditRun{"ShortCells", 1, 300, 6, 12, 3000}, EditRun{"OneColumn", 2, 50, 1, 40, 500},
                    // Rows of several hundred KiB: rows move between blocks, and rewrites leave enough waste
                    // for the table to clear it.
                    EditRun{"RowsLongerThanABlock", 3, 24, 5, 300000, 400},
                    EditRun{"ManyRowsFewEdits", 4, 20000, 4, 30, 200}),
    [](const testing::TestParamInfo<EditRun> &info) { return std::string(info.param.name); });

TEST(CellTable, OutOfRangeIsRefusedAndCountsBelowZeroToo) {
    CellTable table;
    table.setColCount(2);
    table.setRowCount(2);
    EXPECT_THROW(table.cell(2, 0), AppError);
    EXPECT_THROW(table.setCell(0, 2, "x"), AppError);
    EXPECT_THROW(table.setCell(-1, 0, "x"), AppError);
    EXPECT_THROW(table.setRowCount(-1), AppError);
    EXPECT_THROW(table.setColCount(-1), AppError);
    // Unlike cell and setCell, this query answers false for a row outside the table.
    EXPECT_FALSE(table.hasTextBesideNumber(2));
    EXPECT_FALSE(table.hasTextBesideNumber(-1));
}

} // namespace
} // namespace logcheck
