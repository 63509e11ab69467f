#include "process/ProcessRun.h"

#include "errors/AppError.h"
#include "files/LogFile.h"
#include "launch/VerifierLaunch.h"
#include "process/FollowedTransactionResults.h"
#include "process/InLogFile.h"

#include "decode/EventLog.h"
#include "decode/LogKind.h"
#include "decode/TransactionLog.h"
#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyParseCode.h"
#include "marks/MarkFindings.h"

#include "verifier_exchange.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <optional>
#include <utility>

namespace logcheck {

namespace {

// A key line whose text is more than the key the verifier reads from it shows a key other than the one that
// checks the records. A key that does not parse at all fails every record by itself.
std::optional<LayoutProblem> keyProblem(const VerifierKey &key) {
    if (key.parseCode == 0 && !key.exact)
        return LayoutProblem::KeyNotAsRead;
    return std::nullopt;
}

// A run under way: the grid goes into the outcome, which the view is shown once it is filled.
struct Run {
    CheckOutcome outcome;
    ProcessView &view;
    const ExchangeFolder &folder;
    const RunOptions &options;

    void shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles) {
        outcome.cells.setColCount(colCount);
        outcome.cells.setRowCount(rowCount);
        for (std::size_t col = 0; col < titles.size(); ++col)
            outcome.cells.setCell(static_cast<int>(col), 0, titles[col]);
    }

    // The rows' verdicts into the row flags; a row without a verdict (an empty line) leaves its flag alone.
    void showVerdicts(const DecodedRows &rows) {
        for (int row = 1; row <= rows.lastRow(); ++row)
            if (const std::optional<std::uint8_t> verdict = rows.verdict(row)) {
                outcome.flags.set(row, *verdict);
            }
    }

    // One decoded row's texts into its grid row.
    void showRow(int row, const RowCells &cells) {
        const int shown = std::min(cells.count(), outcome.cells.colCount());
        for (int col = 0; col < shown; ++col)
            if (const std::string_view text = cells.cell(col); !text.empty())
                outcome.cells.setCell(col, row, text);
    }

    // The decoded rows' texts into grid rows 1 on, and their verdicts.
    void showRows(const DecodedRows &rows) {
        for (int row = 1; row <= rows.lastRow(); ++row)
            for (int col = 0; col < rows.colCount(); ++col)
                if (const std::string_view text = rows.cell(col, row); !text.empty())
                    outcome.cells.setCell(col, row, text);
        showVerdicts(rows);
    }
};

void refuseLargeInLog(std::uint64_t inLogBytes) {
    if (inLogBytes > inLogByteLimit)
        throw AppError(N_("Log too large: its key line, once for each of its records, would take more than %1 GiB"),
                       {std::to_string(inLogByteLimit >> 30)})
            .refusingFile();
}

void processTransactionLog(LineStore &lines, Run &run);
void processEventLog(LineStore &lines, Run &run);

} // namespace

VerifierEnd ProcessView::runVerifier(const ExchangeFolder &folder, std::optional<std::size_t> resultLines) {
    VerifierRun run = startVerifierBesideProgram(folder, resultLines);
    followVerifier(run);
    return {run.exitStatus(), run.cancelled()};
}

void removeExchangeFiles(const ExchangeFolder &folder) {
    folder.removeFile(exchange::in_log_name);
    folder.removeFile(exchange::out_log_name);
}

void refuseUncheckableLog(const LineCount &log) {
    if (logKind(log.first) == LogKind::Transactions)
        refuseLargeInLog(transactionInLogBytes(log));
}

CheckOutcome processLoadedLog(LineStore &lines, ProcessView &view, const std::string &folder, CheckedFile file,
                              const RunOptions &options) {
    return processLoadedLog(lines, view, ExchangeFolder::open(folder), std::move(file), options);
}

CheckOutcome processLoadedLog(LineStore &lines, ProcessView &view, const ExchangeFolder &folder, CheckedFile file,
                              const RunOptions &options) {
    const LogKind kind = logKind(lines);
    if (kind == LogKind::Transactions)
        refuseLargeInLog(transactionInLogBytes(lines));

    Run run{CheckOutcome{}, view, folder, options};
    run.outcome.file = std::move(file);
    // The grid as the window shows it before any log: the transaction titles' columns and the title row alone.
    run.outcome.cells.setColCount(static_cast<int>(transactionTitles.size()));
    run.outcome.cells.setRowCount(1);
    view.cutToTitleRow();
    view.showFlags(run.outcome.flags);
    removeExchangeFiles(folder);

    run.outcome.kind = kind;
    const bool knownKind = kind == LogKind::Transactions || kind == LogKind::Events;
    if (knownKind) {
        run.outcome.keyLine = std::string(lines[1]);
        run.outcome.key = describeKeyLine(*run.outcome.keyLine);
    }
    view.showKey(run.outcome.keyLine, run.outcome.key);
    try {
        switch (kind) {
        case LogKind::Transactions:
            processTransactionLog(lines, run);
            break;
        case LogKind::Events:
            processEventLog(lines, run);
            break;
        case LogKind::Empty:
        case LogKind::Unknown:
            run.outcome.caption = startCaption(kind).value();
            break;
        }
    } catch (...) {
        view.keepGrid(std::move(run.outcome.cells));
        throw;
    }
    run.outcome.counts = countRows(run.outcome.cells, run.outcome.flags);
    confirmEnteredKey(run.outcome, options.keyEntry);
    return std::move(run.outcome);
}

namespace {

void processTransactionLog(LineStore &lines, Run &run) {
    ProcessView &view = run.view;
    const ExchangeFolder &folder = run.folder;
    CheckOutcome &outcome = run.outcome;
    // Checked before the lines are used up: a log that lets records be checked with anything but the key
    // line's key passes no row.
    std::optional<LayoutProblem> layoutProblem = transactionLayoutProblem(lines);
    const VerifierKey key = lines.size() >= 2 ? verifierKey(lines[1]) : VerifierKey{};
    if (!layoutProblem && lines.size() >= 2)
        layoutProblem = keyProblem(key);
    const int keyParseCode = key.parseCode;

    // Every record line becomes a signed record line: the key line with the record appended.
    const std::size_t resultLines = saveTransactionInLog(folder, lines);
    LineStore log = std::move(lines);
    lines = LineStore();
    // out.log is decoded as the verifier writes it; what the verifier has left is read and decoded when it ends.
    FollowedTransactionResults followed(folder, layoutProblem, keyParseCode, resultLines);
    const VerifierEnd end = view.runVerifier(folder, resultLines);
    const int status = end.exitStatus;
    outcome.cancelled = end.cancelled;

    // A verifier that was cancelled or killed may have left no out.log; one that ran to its end always
    // leaves one, and its absence is an error.
    const bool endedByItself = status >= 0 && !end.cancelled;
    std::optional<FollowedTransactionResults::Finished> finished = followed.finish();
    // Where the lines read as they came cannot be taken for the file's, it is read and decoded whole.
    LineStore outLog = finished ? std::move(finished->outLog)
                       : endedByItself || folder.holds(exchange::out_log_name)
                           ? folder.readResultFile(exchange::out_log_name)
                           : LineStore();

    // The grid shows what out.log holds, each line judged by its own text.
    TransactionResults results =
        finished ? std::move(finished->results) : decodeTransactionResults(outLog, layoutProblem, keyParseCode);
    // The checks across the whole log only read the decoded rows: the findings of the rows and the transactions
    // with what they show beyond the possible are worked out on threads of their own while the grid is filled
    // and its hidden marks are looked for (where no thread can be started, each when its result is taken).
    std::future<std::vector<Finding>> rowFindings =
        std::async(std::launch::async | std::launch::deferred, [&results] { return transactionFindings(results); });
    std::future<std::pair<std::vector<TransactionSummary>, std::vector<Finding>>> grouped =
        std::async(std::launch::async | std::launch::deferred, [&results, &limits = run.options.limits] {
            std::vector<TransactionSummary> transactions = summarizeTransactions(results);
            std::vector<Finding> implausible = plausibilityFindings(results, transactions, limits);
            return std::pair(std::move(transactions), std::move(implausible));
        });
    // The records are complete with the lines of out.log: their hidden marks are looked for in the decoded rows,
    // which the grid shows as they are, while the grid is filled.
    const std::size_t outLogLines = outLog.size();
    outcome.records.setTransactionLog(std::move(log), std::move(outLog));
    std::future<std::vector<Finding>> marks =
        std::async(std::launch::async | std::launch::deferred, [&results, &records = outcome.records] {
            return markFindings(LogKind::Transactions, results.rows, records, results.facts);
        });
    run.shapeGrid(static_cast<int>(transactionTitles.size()), static_cast<int>(outLogLines) + 1, transactionTitles);
    run.showRows(results.rows);
    view.showGrid(outcome.cells, transactionWidthSamples);
    std::vector<Finding> marked = marks.get();
    std::vector<Finding> findings = rowFindings.get();
    auto [transactions, implausible] = grouped.get();
    findings.insert(findings.end(), std::make_move_iterator(implausible.begin()),
                    std::make_move_iterator(implausible.end()));
    findings.insert(findings.end(), std::make_move_iterator(marked.begin()), std::make_move_iterator(marked.end()));
    outcome.transactionFacts = std::move(results.facts);
    outcome.transactions = std::move(transactions);
    outcome.reasons = std::move(results.reasons);
    outcome.findings = std::move(findings);

    // A run that did not finish is never a pass: a verifier that was ended, that could not read all of
    // in.log or write all of out.log, or whose out.log stops short of the records, checked only part of the
    // log, and the missing-sequence check may never have run.
    IncompleteReason why;
    if (!endedByItself || status == exchange::exit_file_error)
        why = verifierEnd(status, end.cancelled);
    if (outLogLines < resultLines) {
        why.recordsChecked = outLogLines;
        why.records = resultLines;
    }
    outcome.caption = why == IncompleteReason{} ? transactionCaption(results) : incompleteCaption(why);
}

void processEventLog(LineStore &lines, Run &run) {
    ProcessView &view = run.view;
    const ExchangeFolder &folder = run.folder;
    CheckOutcome &outcome = run.outcome;
    if (const std::optional<ResultCaption> empty = eventStartCaption(lines)) {
        outcome.caption = *empty;
        return;
    }

    // The rows and their sequence check come first; the verifier then judges the log's one signature, and
    // the rows pass only if they are exactly the data that signature covers.
    const EventLayout layout = eventLayout(lines);
    std::optional<LayoutProblem> layoutProblem = layout.problem;
    if (!layoutProblem)
        layoutProblem = keyProblem(verifierKey(lines[1]));
    // Only a log that passes its layout checks needs the verifier's out.log compared with its rows.
    const std::optional<FileDigest> eventData =
        layoutProblem ? std::nullopt : std::optional<FileDigest>(eventDataDigest(lines));
    run.shapeGrid(static_cast<int>(eventTitles.size()), static_cast<int>(lines.size()) - 2, eventTitles);
    // Each row goes into the grid as it is decoded, so that its texts are held once, there.
    EventResults results = decodeEventLog(
        lines, [&run](int row, const RowCells &cells) { run.showRow(row, cells); },
        [&outcome](int col, int row) { return outcome.cells.cell(col, row); });
    run.showVerdicts(results.rows);
    view.showGrid(outcome.cells, eventWidthSamples);

    // The lines are used up: in.log holds the one signed record they make.
    const bool recordEmpty = saveEventInLog(folder, lines);
    outcome.records.setEventLog(std::move(lines));
    lines = LineStore();
    const VerifierEnd end = view.runVerifier(folder, std::nullopt);
    const int status = end.exitStatus;
    outcome.cancelled = end.cancelled;
    const bool verdictGiven = status >= 0 && !end.cancelled;

    // The verifier's word on the signature holds for the rows only when it checked exactly one record, the
    // one the rows were joined into: its exit status alone would also be 0 had it skipped the line.
    if (verdictGiven && status == exchange::exit_success && eventData && !recordEmpty &&
        !outLogIsOneResultFor(folder, *eventData))
        layoutProblem = LayoutProblem::OtherRecordChecked;

    // A rejected signature, or rows the signature does not cover, turn every event row red, whatever the
    // sequence check found.
    if (status != exchange::exit_success || layoutProblem) {
        applyVerifierVerdict(results, status, layoutProblem);
        run.showVerdicts(results.rows);
    }
    std::vector<Finding> findings = eventFindings(results);
    // Where the lines stop being the one way to read the signed bytes, and why.
    if (layout.lineFault) {
        applyLineFault(results, *layout.lineFault);
        findings.insert(findings.begin(), eventLineFaultFinding(*layout.lineFault));
    } else if (layoutProblem) {
        findings.insert(findings.begin(), eventLayoutFinding(*layoutProblem));
    }
    std::vector<Finding> marked = markFindings(LogKind::Events, outcome.cells, outcome.records);
    findings.insert(findings.end(), std::make_move_iterator(marked.begin()), std::make_move_iterator(marked.end()));
    // The caption gives the verifier's status as a number only; the finding says what it means.
    if (status > 0 && !end.cancelled)
        findings.insert(findings.begin(), rejectedSignatureFinding(status, results));
    outcome.eventFacts = std::move(results.facts);
    outcome.reasons = std::move(results.reasons);
    outcome.findings = std::move(findings);
    // A verifier that was cancelled or ended by a signal gave no verdict on the signature.
    if (!verdictGiven)
        outcome.caption = incompleteCaption(verifierEnd(status, end.cancelled));
    else
        outcome.caption = eventCaption(status, results.errorCount, recordEmpty, layoutProblem);
}

} // namespace

} // namespace logcheck
