#include "ui/StringGrid.h"

#include "table/CellTable.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

using logcheck::CellTable;

namespace {

// A table of cols columns and rows rows (title row included), each cell naming its place, the titles "T<col>".
CellTable table(int cols, int rows, const std::string &tag) {
    CellTable cells;
    cells.setColCount(cols);
    cells.setRowCount(rows);
    for (int col = 0; col < cols; ++col)
        cells.setCell(col, 0, "T" + std::to_string(col));
    for (int row = 1; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            cells.setCell(col, row, tag + std::to_string(col) + "," + std::to_string(row));
    return cells;
}

QString shown(const StringGrid &grid, int col, int row) {
    return grid.model()->data(grid.model()->index(row - 1, col - 1), Qt::DisplayRole).toString();
}

} // namespace

class StringGridTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_grid = std::make_unique<StringGrid>();
        // Fails the test on any insertion, removal or change the model reports out of step with what it holds.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_grid->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup() {
        m_tester.reset();
        m_grid.reset();
    }

    void showsTheTableItIsGiven() {
        const CellTable cells = table(4, 3, "a");
        m_grid->showCells(&cells);
        QCOMPARE(&m_grid->cells(), &cells);
        QCOMPARE(m_grid->model()->rowCount(), 2);
        QCOMPARE(m_grid->model()->columnCount(), 3);
        QCOMPARE(shown(*m_grid, 2, 1), QStringLiteral("a2,1"));
        QCOMPARE(m_grid->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("a0,2"));
    }

    // Written to, the grid changes a copy: the check's cells, which the export and the report read, stay as the
    // run left them.
    void writingCopiesFirst() {
        const CellTable cells = table(3, 4, "a");
        m_grid->showCells(&cells);
        m_grid->setCell(1, 2, "changed");
        m_grid->setRowCount(6);
        QCOMPARE(cells.cell(1, 2), std::string_view("a1,2"));
        QCOMPARE(cells.rowCount(), 4);
        QCOMPARE(m_grid->cell(1, 2), std::string_view("changed"));
        QCOMPARE(m_grid->cell(2, 3), std::string_view("a2,3"));
        QCOMPARE(m_grid->model()->rowCount(), 5);
    }

    // From a table to a smaller, a larger and a narrower one and back to the grid's own: the view's rows and
    // columns follow each time (the tester checks every step).
    void followsEveryTableShown() {
        const CellTable big = table(11, 50, "b");
        const CellTable small = table(4, 2, "s");
        const CellTable wide = table(11, 8, "w");
        m_grid->setColCount(3);
        m_grid->setRowCount(1);
        for (const CellTable *cells : {&big, &small, &wide, &big, static_cast<const CellTable *>(nullptr)}) {
            m_grid->showCells(cells);
            const CellTable &expected = cells != nullptr ? *cells : m_grid->cells();
            QCOMPARE(m_grid->model()->rowCount(), std::max(0, expected.rowCount() - 1));
            QCOMPARE(m_grid->model()->columnCount(), std::max(0, expected.colCount() - 1));
            QCoreApplication::processEvents();
        }
        // Back to its own, the grid holds nothing of the tables it showed.
        QCOMPARE(m_grid->rowCount(), 0);
    }

    // Cells handed over stay on show after the table they came from is gone.
    void adoptedCellsAreItsOwn() {
        auto cells = std::make_unique<CellTable>(table(5, 3, "k"));
        m_grid->showCells(cells.get());
        m_grid->adoptCells(std::move(*cells));
        cells.reset();
        QCOMPARE(m_grid->rowCount(), 3);
        QCOMPARE(m_grid->cell(4, 2), std::string_view("k4,2"));
        QCOMPARE(shown(*m_grid, 4, 2), QStringLiteral("k4,2"));
        m_grid->setCell(4, 2, "mine");
        QCOMPARE(m_grid->cell(4, 2), std::string_view("mine"));
    }

private:
    std::unique_ptr<StringGrid> m_grid;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

QTEST_MAIN(StringGridTest)
#include "StringGridTest.moc"
