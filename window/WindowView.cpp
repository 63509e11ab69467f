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

#include <algorithm>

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
    grid.spreadSpareWidth();
    grid.setSelectedColor(clSilver);
}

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
