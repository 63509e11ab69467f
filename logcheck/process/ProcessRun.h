#pragma once

#include "DecodedRows.h"
#include "Findings.h"
#include "GridLayout.h"
#include "LineStore.h"
#include "LogKind.h"
#include "Plausibility.h"
#include "ResultCaption.h"
#include "VerifierLaunch.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One Process run, from the loaded log to the filled grid and the label, written once for every place
// that shows it: the window and the command-line report. The run works in an exchange folder that its caller
// names, where it leaves the exchange files in.log and out.log; the caller's working folder stays as it is.

// How the verifier run of a Process run ended: its exit status as VerifierRun maps it, and whether the
// person cancelled it.
struct VerifierEnd {
    int exitStatus = -1;
    bool cancelled = false;
};

// What a run shows its results on: a grid with a title row and a numbering column, one flag per row
// (RowError), and the result label.
class ProcessView {
public:
    virtual ~ProcessView() = default;

    // The grid back to its title row alone.
    virtual void cutToTitleRow() = 0;
    // Column and row counts (title row included), the titles of row 0, the widths of the columns that have
    // a sample text, and the silver of selected rows.
    virtual void shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles,
                           std::span<const ColumnWidthSample> widthSamples) = 0;
    // One cell's text, and one row's flag (0 passed, anything else failed).
    virtual void setCell(int col, int row, std::string_view text) = 0;
    virtual void setRowFlag(int row, std::uint8_t flag) = 0;
    virtual void showCaption(const ResultCaption &caption) = 0;
    // The log's key line (line 2) once a run has got that far, or none for a run that ends before it
    // (an empty log, a file of unknown format), so that no key of an earlier run stays on show.
    virtual void showKeyLine(const std::optional<std::string> &keyLine) = 0;
    // Runs the verifier beside the program on in.log of folder and follows it (followVerifier) until it ends.
    // resultLines is what a finished run writes to out.log before its missing-sequence lines, for showing
    // progress; none for an event log, whose one signature is checked in one step.
    virtual VerifierEnd runVerifier(const std::string &folder, std::optional<std::size_t> resultLines);
    // Waits for the running verifier while showing how far it is; a view may let the person cancel it
    // (run.cancel()). By default it waits and shows nothing.
    virtual void followVerifier(VerifierRun &run) { run.wait(); }
    // The kind of the loaded log, before anything else of the run is shown.
    virtual void showLogKind(LogKind kind) { (void)kind; }
    // Why each failed row failed, and the checks across the whole log, once its rows are shown.
    virtual void showFindings(RowReasons reasons, std::vector<Finding> findings) {
        (void)reasons;
        (void)findings;
    }
    // One summary per transaction of a transaction log, before its findings; none for any other run, so that no
    // transaction of an earlier run stays on show.
    virtual void showTransactions(std::vector<TransactionSummary> transactions) { (void)transactions; }
    // What each transaction row's check found beyond its cells (facts[i - 1] for row i), for a report that
    // gives a row's values typed; none for any other run.
    virtual void showRowFacts(const std::vector<TransactionFacts> &facts) { (void)facts; }
    // What the plausibility findings take as possible.
    virtual PlausibilityLimits plausibilityLimits() const { return {}; }
};

// The run on a log already loaded, with the exchange files in folder ("." for the current folder): the grid
// cut to its title row, in.log and out.log removed, and the branch for the log's kind. The lines are used up.
// A transaction log whose in.log would take more than inLogByteLimit is refused first, with "Log too large"
// and why.
void processLoadedLog(LineStore &lines, ProcessView &view, const std::string &folder);

// The branches. Each takes the loaded lines, header line first, with the grid at its title row and no
// exchange files in the folder; the lines are used up, and their memory is given back once in.log holds
// them.
void processTransactionLog(LineStore &lines, ProcessView &view, const std::string &folder);
void processEventLog(LineStore &lines, ProcessView &view, const std::string &folder);
