#include "WindowView.h"

#include "KeyPanel.h"
#include "Main.h"
#include "RunProgress.h"
#include "VerdictLine.h"
#include "launch/VerifierLaunch.h"
#include "ui/Colors.h"
#include "ui/ErrorReport.h"
#include "ui/StringGrid.h"
#include "ui/WindowText.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <vector>

using namespace logcheck;

namespace {

// The wait cursor says that the window is busy with a run, and goes whatever way the run ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Room beside a title for the header's frame and padding.
constexpr int titleMargin = 16;

void spreadSpareWidth(StringGrid &grid);

} // namespace

void WindowView::cutToTitleRow() {
    m_window.Grid1->setRowCount(1);
    // Rows shown while the verifier runs are not yet checked.
    m_window.setRowsChecked(false);
    m_window.clearFindings();
    m_window.verdictLine()->setVerdict(std::nullopt);
}

void WindowView::showGrid(const CellTable &cells, std::span<const ColumnWidthSample> widthSamples) {
    StringGrid &grid = *m_window.Grid1;
    grid.showCells(&cells);
    m_gridShown = true;
    const int colCount = cells.colCount();
    // Every data column starts from the layout's width, so that a wide column of the last log's kind does not push
    // this kind's columns out of view; the samples then widen theirs.
    for (int col = 1; col < colCount; ++col)
        grid.setColWidth(col, grid.defaultColWidth());
    for (const ColumnWidthSample &sample : widthSamples)
        grid.setColWidth(sample.column, grid.textWidth(sample.text));
    // A title says what its column holds, and is never cut: in another language it may be longer than the layout's.
    const QFontMetrics titleFont = grid.horizontalHeader()->fontMetrics();
    if (cells.rowCount() > 0)
        for (int col = 1; col < colCount; ++col)
            grid.setColWidth(col,
                             std::max(grid.colWidth(col),
                                      titleFont.horizontalAdvance(gridTitleText(cells.cell(col, 0))) + titleMargin));
    spreadSpareWidth(grid);
    grid.setSelectedColor(clSilver);
}

namespace {

// Room the columns leave in a wide window goes to the columns whose cells wrap, each up to what its widest cell of
// the first rows needs, so that rows read on one line where the screen allows.
void spreadSpareWidth(StringGrid &grid) {
    constexpr int sampledRows = 500;
    constexpr int cellMargin = 12;
    const QAbstractItemModel *model = grid.model();
    const int cols = grid.colCount();
    int used = 0;
    for (int col = 0; col < cols; ++col)
        used += grid.colWidth(col);
    int room = grid.viewport()->width();
    // Rows to come may need the vertical scroll bar: its room is kept.
    if (!grid.verticalScrollBar()->isVisible())
        room -= grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const int spare = room - used;
    if (spare <= 0 || model == nullptr)
        return;
    std::vector<int> wanted(static_cast<std::size_t>(cols), 0);
    long long allWanted = 0;
    const int rows = std::min(model->rowCount(), sampledRows);
    for (int col = 1; col < cols; ++col) {
        int widest = 0;
        for (int row = 0; row < rows; ++row)
            widest = std::max(widest, grid.fontMetrics().horizontalAdvance(
                                          model->index(row, col - 1).data(Qt::DisplayRole).toString()));
        wanted[static_cast<std::size_t>(col)] = std::max(0, widest + cellMargin - grid.colWidth(col));
        allWanted += wanted[static_cast<std::size_t>(col)];
    }
    if (allWanted == 0)
        return;
    for (int col = 1; col < cols; ++col) {
        const long long want = wanted[static_cast<std::size_t>(col)];
        const int given = allWanted <= spare ? static_cast<int>(want) : static_cast<int>(want * spare / allWanted);
        if (given > 0)
            grid.setColWidth(col, grid.colWidth(col) + given);
    }
}

} // namespace

void WindowView::keepGrid(CellTable cells) {
    if (m_gridShown)
        m_window.Grid1->adoptCells(std::move(cells));
}

void WindowView::showFlags(const RowFlagTable &flags) {
    RowError.view(&flags);
}

void WindowView::showKey(const std::optional<std::string> &keyLine, const std::optional<KeyDescription> &key) {
    m_window.keyPanel()->showKey(keyLine.has_value(), key);
}

void WindowView::followVerifier(VerifierRun &run) {
    BusyCursor busy;
    RunProgress progress(&m_window);
    progress.setWindowTitle(qtr("Checking the log \u2014 sealview"));
    RunProgress::Run shown;
    shown.finished = [&run] { return run.finished(); };
    shown.checked = [&run] { return run.checked().value_or(0); };
    shown.total = run.total();
    if (progress.wait(shown))
        run.cancel();
    if (progress.endRequested()) {
        // The window was closed: the verifier is gone, and out.log, which it left half written, goes with in.log,
        // so that nothing of an unfinished check is left to be taken for a finished one.
        removeExchangeFiles(m_window.exchangeFolder());
        throw ErrorReport::ProgramEnd();
    }
}
