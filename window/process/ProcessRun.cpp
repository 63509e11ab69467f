#include "ProcessRun.h"

#include "core/FileBytes.h"
#include "core/LineList.h"
#include "core/VerifierLaunch.h"

#include "EventLog.h"
#include "LogKind.h"
#include "TransactionLog.h"

#include <optional>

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
    // Every record line becomes a signed record line: the key line with the record appended.
    saveLines("in.log", transactionInLogLines(std::move(lines)));
    view.runVerifier();

    // The grid shows what out.log holds, each line judged by its own text; the exit status is not asked.
    const std::vector<std::string> outLog = loadLines("out.log");
    const TransactionResults results = decodeTransactionResults(outLog);
    view.shapeGrid(static_cast<int>(transactionTitles.size()), static_cast<int>(outLog.size()) + 1, transactionTitles,
                   transactionWidthSamples);
    view.showRows(results.rows);
    view.showCaption(transactionCaption(results));
}

void processEventLog(std::vector<std::string> &lines, ProcessView &view) {
    if (const std::optional<ResultCaption> empty = eventStartCaption(lines)) {
        view.showCaption(*empty);
        return;
    }

    // The rows and their sequence check come first; the verifier then judges the log's one signature.
    const EventResults results = decodeEventLog(lines);
    view.shapeGrid(static_cast<int>(eventTitles.size()), static_cast<int>(lines.size()) - 2, eventTitles,
                   eventWidthSamples);
    view.showRows(results.rows);

    // The list is used up: what is left of it is the one signed record.
    lines = eventInLogLines(lines);
    saveLines("in.log", lines);
    const int status = view.runVerifier();

    // A rejected signature turns every event row red, whatever the sequence check found.
    if (status != 0)
        view.flagRows(results.rows.lastRow());
    view.showCaption(eventCaption(status, results.errorCount, lines.empty()));
}
