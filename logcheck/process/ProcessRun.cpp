#include "ProcessRun.h"

#include "FileBytes.h"
#include "LineList.h"
#include "VerifierLaunch.h"

#include "EventLog.h"
#include "LogKind.h"
#include "TransactionLog.h"

#include <optional>

namespace {

// The rows' verdicts into the row flags; a row without a verdict (an empty line) leaves its flag alone.
void showVerdicts(const DecodedRows &rows, ProcessView &view) {
    for (int row = 1; row <= rows.lastRow(); ++row)
        if (const std::optional<std::uint8_t> verdict = rows.verdict(row))
            view.setRowFlag(row, *verdict);
}

// The decoded rows' texts into grid rows 1 on, and their verdicts.
void showRows(const DecodedRows &rows, ProcessView &view) {
    for (int row = 1; row <= rows.lastRow(); ++row)
        for (int col = 0; col < rows.colCount(); ++col)
            if (const std::string_view text = rows.cell(col, row); !text.empty())
                view.setCell(col, row, text);
    showVerdicts(rows, view);
}

} // namespace

int ProcessView::runVerifier() {
    RunVerifier("in.log");
    return VerifierExitStatus;
}

void processLogFile(const std::string &path, ProcessView &view) {
    std::vector<std::string> lines = loadLines(path);

    view.cutToTitleRow();
    removeFileIfExists("in.log");
    removeFileIfExists("out.log");

    const LogKind kind = logKind(lines);
    const bool knownKind = kind == LogKind::Transactions || kind == LogKind::Events;
    view.showKeyLine(knownKind ? std::optional<std::string>(lines[1]) : std::nullopt);
    switch (kind) {
    case LogKind::Transactions:
        processTransactionLog(lines, view);
        break;
    case LogKind::Events:
        processEventLog(lines, view);
        break;
    case LogKind::Empty:
    case LogKind::Unknown:
        view.showCaption(startCaption(kind).value());
        break;
    }
}

void processTransactionLog(std::vector<std::string> &lines, ProcessView &view) {
    // Checked before the lines are used up: a log that lets records be checked with anything but the key
    // line's key passes no row.
    const std::optional<LayoutProblem> layoutProblem = transactionLayoutProblem(lines);

    // Every record line becomes a signed record line: the key line with the record appended.
    saveLines("in.log", transactionInLogLines(std::move(lines)));
    view.runVerifier();

    // The grid shows what out.log holds, each line judged by its own text; the exit status is not asked.
    const std::vector<std::string> outLog = loadLines("out.log");
    const TransactionResults results = decodeTransactionResults(outLog, layoutProblem);
    view.shapeGrid(static_cast<int>(transactionTitles.size()), static_cast<int>(outLog.size()) + 1, transactionTitles,
                   transactionWidthSamples);
    showRows(results.rows, view);
    view.showCaption(transactionCaption(results));
}

void processEventLog(std::vector<std::string> &lines, ProcessView &view) {
    if (const std::optional<ResultCaption> empty = eventStartCaption(lines)) {
        view.showCaption(*empty);
        return;
    }

    // The rows and their sequence check come first; the verifier then judges the log's one signature, and
    // the rows pass only if they are exactly the data that signature covers.
    const std::optional<LayoutProblem> layoutProblem = eventLayoutProblem(lines);
    EventResults results = decodeEventLog(lines);
    view.shapeGrid(static_cast<int>(eventTitles.size()), static_cast<int>(lines.size()) - 2, eventTitles,
                   eventWidthSamples);
    showRows(results.rows, view);

    // The list is used up: what is left of it is the one signed record.
    lines = eventInLogLines(lines);
    saveLines("in.log", lines);
    const int status = view.runVerifier();

    // A rejected signature, or rows the signature does not cover, turn every event row red, whatever the
    // sequence check found.
    if (status != 0 || layoutProblem) {
        applyVerifierVerdict(results.rows, status, layoutProblem);
        showVerdicts(results.rows, view);
    }
    view.showCaption(eventCaption(status, results.errorCount, lines.empty(), layoutProblem));
}
