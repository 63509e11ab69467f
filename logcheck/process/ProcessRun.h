#pragma once

#include "decode/GridLayout.h"
#include "files/ExchangeFolder.h"
#include "files/LineStore.h"
#include "launch/VerifierLaunch.h"
#include "process/CheckOutcome.h"
#include "transactions/Plausibility.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace logcheck {

// One Process run, from the loaded log to its CheckOutcome, written once for every place that shows it: the
// window and the command-line report. The run works in an exchange folder that its caller names, where it
// leaves the exchange files in.log and out.log; the caller's working folder stays as it is.

// How the verifier run of a Process run ended: its exit status as VerifierRun maps it, and whether the
// person cancelled it.
struct VerifierEnd {
    int exitStatus = -1;
    bool cancelled = false;
};

// What a person sees of a run while it is under way: the grid cut to its title row before the verifier starts,
// the run's grid once it is filled, the log's key, and the verifier's progress. Everything the run found comes
// back in its CheckOutcome; a view that shows nothing while the run goes on keeps every default.
class ProcessView {
public:
    virtual ~ProcessView() = default;

    // The grid back to its title row alone.
    virtual void cutToTitleRow() {}
    // The run's grid, shaped and filled: the title row, the decoded rows, and the widths of the columns that have
    // a sample text. The cells are the outcome's own; they stay valid until the run returns, and a run that ends
    // in an error hands them over (keepGrid).
    virtual void showGrid(const CellTable &cells, std::span<const ColumnWidthSample> widthSamples) {
        (void)cells;
        (void)widthSamples;
    }
    // A run that ends in an error returns no outcome: the grid it had filled, for a view that goes on showing it.
    virtual void keepGrid(CellTable cells) { (void)cells; }
    // The run's own row flags (0 passed, anything else failed), which it goes on writing as it judges the rows; they
    // stay valid until the run returns.
    virtual void showFlags(const RowFlagTable &flags) { (void)flags; }
    // The log's key line (line 2) and the key it holds once a run has got that far, or none for a run that ends
    // before it (an empty log, a file of unknown format), so that no key of an earlier run stays on show.
    virtual void showKey(const std::optional<std::string> &keyLine, const std::optional<KeyDescription> &key) {
        (void)keyLine;
        (void)key;
    }
    // Runs the verifier beside the program on in.log of folder and follows it (followVerifier) until it ends.
    // resultLines is what a finished run writes to out.log before its missing-sequence lines, for showing
    // progress; none for an event log, whose one signature is checked in one step.
    virtual VerifierEnd runVerifier(const ExchangeFolder &folder, std::optional<std::size_t> resultLines);
    // Waits for the running verifier while showing how far it is; a view may let the person cancel it
    // (run.cancel()). By default it waits and shows nothing.
    virtual void followVerifier(VerifierRun &run) { run.wait(); }
};

// What a run is asked beside the log and its exchange folder.
struct RunOptions {
    // What the plausibility findings take as possible.
    PlausibilityLimits limits;
    // The key the person entered to compare with the log's, if any.
    std::optional<std::string> keyEntry;
};

// The run on a log already loaded, with the exchange files in folder ("." for the current folder): the grid
// cut to its title row, in.log and out.log removed, and the branch for the log's kind; the lines are used up,
// and their memory is given back once in.log holds them. file names the log in the outcome. A transaction log
// whose in.log would take more than inLogByteLimit is refused first, with "Log too large" and why.
// Every exchange file is reached through the folder's descriptor, and out.log is read only when it is a regular
// file of this user's with no other name (ExchangeFolder::readResultFile). The outcome comes back whole: its
// caption, verdict (with options.keyEntry confirmed, see confirmEnteredKey) and counts decided.
CheckOutcome processLoadedLog(LineStore &lines, ProcessView &view, const ExchangeFolder &folder, CheckedFile file = {},
                              const RunOptions &options = {});
// Refuses as processLoadedLog would, before it changes anything, the log that log counts (outlineLogFile): a
// transaction log whose in.log would take more than inLogByteLimit.
void refuseUncheckableLog(const LineCount &log);
// The same with the folder opened by its path for this run alone.
CheckOutcome processLoadedLog(LineStore &lines, ProcessView &view, const std::string &folder, CheckedFile file = {},
                              const RunOptions &options = {});

// in.log and out.log of an exchange folder removed, as before a run and after one that was ended half way.
void removeExchangeFiles(const ExchangeFolder &folder);

} // namespace logcheck
