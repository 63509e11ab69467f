#include "ProcessRun.h"

#include "AppError.h"
#include "FileBytes.h"
#include "InLogFile.h"
#include "LogFile.h"
#include "PrivateFolder.h"
#include "VerifierLaunch.h"

#include "EventLog.h"
#include "KeyParseCode.h"
#include "LogKind.h"
#include "TransactionLog.h"

#include "verifier_exchange.h"

#include <iterator>
#include <optional>

namespace {

// A key line whose text is more than the key the verifier reads from it shows a key other than the one that
// checks the records. A key that does not parse at all fails every record by itself.
std::optional<LayoutProblem> keyProblem(const VerifierKey &key) {
    if (key.parseCode == 0 && !key.exact)
        return LayoutProblem::KeyNotAsRead;
    return std::nullopt;
}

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

VerifierEnd ProcessView::runVerifier(const std::string &folder, std::optional<std::size_t> resultLines) {
    VerifierRun run = startVerifierBesideProgram(folder, resultLines);
    followVerifier(run);
    return {run.exitStatus(), run.cancelled()};
}

void processLoadedLog(LineStore &lines, ProcessView &view, const std::string &folder) {
    const LogKind kind = logKind(lines);
    if (kind == LogKind::Transactions && transactionInLogBytes(lines) > inLogByteLimit)
        throw AppError("Log too large: its key line, once for each of its records, would take more than " +
                       std::to_string(inLogByteLimit >> 30) + " GiB");

    view.cutToTitleRow();
    view.showTransactions({});
    view.showRowFacts({});
    removeFileIfExists(pathInFolder(folder, exchange::in_log_name));
    removeFileIfExists(pathInFolder(folder, exchange::out_log_name));

    view.showLogKind(kind);
    const bool knownKind = kind == LogKind::Transactions || kind == LogKind::Events;
    view.showKeyLine(knownKind ? std::optional<std::string>(std::string(lines[1])) : std::nullopt);
    switch (kind) {
    case LogKind::Transactions:
        processTransactionLog(lines, view, folder);
        break;
    case LogKind::Events:
        processEventLog(lines, view, folder);
        break;
    case LogKind::Empty:
    case LogKind::Unknown:
        view.showCaption(startCaption(kind).value());
        break;
    }
}

void processTransactionLog(LineStore &lines, ProcessView &view, const std::string &folder) {
    // Checked before the lines are used up: a log that lets records be checked with anything but the key
    // line's key passes no row.
    std::optional<LayoutProblem> layoutProblem = transactionLayoutProblem(lines);
    const VerifierKey key = lines.size() >= 2 ? verifierKey(lines[1]) : VerifierKey{};
    if (!layoutProblem && lines.size() >= 2)
        layoutProblem = keyProblem(key);
    const int keyParseCode = key.parseCode;

    // Every record line becomes a signed record line: the key line with the record appended.
    const std::size_t resultLines = saveTransactionInLog(pathInFolder(folder, exchange::in_log_name), lines);
    lines = LineStore();
    const VerifierEnd end = view.runVerifier(folder, resultLines);
    const int status = end.exitStatus;

    // A verifier that was cancelled or killed may have left no out.log; one that ran to its end always
    // leaves one, and its absence is an error.
    const bool endedByItself = status >= 0 && !end.cancelled;
    const std::string outLogPath = pathInFolder(folder, exchange::out_log_name);
    const LineStore outLog = endedByItself || fileExists(outLogPath) ? loadLineStore(outLogPath) : LineStore();

    // The grid shows what out.log holds, each line judged by its own text.
    TransactionResults results = decodeTransactionResults(outLog, layoutProblem, keyParseCode);
    view.shapeGrid(static_cast<int>(transactionTitles.size()), static_cast<int>(outLog.size()) + 1, transactionTitles,
                   transactionWidthSamples);
    showRows(results.rows, view);
    std::vector<Finding> findings = transactionFindings(results);
    std::vector<TransactionSummary> transactions = summarizeTransactions(results);
    std::vector<Finding> implausible = plausibilityFindings(results, transactions, view.plausibilityLimits());
    findings.insert(findings.end(), std::make_move_iterator(implausible.begin()),
                    std::make_move_iterator(implausible.end()));
    view.showRowFacts(results.facts);
    view.showTransactions(std::move(transactions));
    view.showFindings(std::move(results.reasons), std::move(findings));

    // A run that did not finish is never a pass: a verifier that was ended, that could not read all of
    // in.log or write all of out.log, or whose out.log stops short of the records, checked only part of the
    // log, and the missing-sequence check may never have run.
    std::string why;
    if (!endedByItself || status == exchange::exit_file_error)
        why = verifierEndText(status, end.cancelled);
    if (outLog.size() < resultLines)
        why += (why.empty() ? "" : "; ") + std::to_string(outLog.size()) + " of " + std::to_string(resultLines) +
               " records checked";
    view.showCaption(why.empty() ? transactionCaption(results) : incompleteCaption(why));
}

void processEventLog(LineStore &lines, ProcessView &view, const std::string &folder) {
    if (const std::optional<ResultCaption> empty = eventStartCaption(lines)) {
        view.showCaption(*empty);
        return;
    }

    // The rows and their sequence check come first; the verifier then judges the log's one signature, and
    // the rows pass only if they are exactly the data that signature covers.
    std::optional<LayoutProblem> layoutProblem = eventLayoutProblem(lines);
    if (!layoutProblem)
        layoutProblem = keyProblem(verifierKey(lines[1]));
    // Only a log that passes its layout checks needs the verifier's out.log compared with its rows.
    const std::optional<FileDigest> eventData =
        layoutProblem ? std::nullopt : std::optional<FileDigest>(eventDataDigest(lines));
    EventResults results = decodeEventLog(lines);
    view.shapeGrid(static_cast<int>(eventTitles.size()), static_cast<int>(lines.size()) - 2, eventTitles,
                   eventWidthSamples);
    showRows(results.rows, view);

    // The lines are used up: in.log holds the one signed record they make.
    const bool recordEmpty = saveEventInLog(pathInFolder(folder, exchange::in_log_name), lines);
    lines = LineStore();
    const VerifierEnd end = view.runVerifier(folder, std::nullopt);
    const int status = end.exitStatus;
    const bool verdictGiven = status >= 0 && !end.cancelled;

    // The verifier's word on the signature holds for the rows only when it checked exactly one record, the
    // one the rows were joined into: its exit status alone would also be 0 had it skipped the line.
    if (verdictGiven && status == exchange::exit_success && eventData && !recordEmpty &&
        !outLogIsOneResultFor(pathInFolder(folder, exchange::out_log_name), *eventData))
        layoutProblem = LayoutProblem::OtherRecordChecked;

    // A rejected signature, or rows the signature does not cover, turn every event row red, whatever the
    // sequence check found.
    if (status != exchange::exit_success || layoutProblem) {
        applyVerifierVerdict(results, status, layoutProblem);
        showVerdicts(results.rows, view);
    }
    std::vector<Finding> findings = eventFindings(results);
    // The caption gives the verifier's status as a number only; the finding says what it means.
    if (status > 0 && !end.cancelled)
        findings.insert(findings.begin(), rejectedSignatureFinding(status, results));
    view.showFindings(std::move(results.reasons), std::move(findings));
    // A verifier that was cancelled or ended by a signal gave no verdict on the signature.
    if (!verdictGiven)
        view.showCaption(incompleteCaption(verifierEndText(status, end.cancelled)));
    else
        view.showCaption(eventCaption(status, results.errorCount, recordEmpty, layoutProblem));
}
