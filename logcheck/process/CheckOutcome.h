#pragma once

#include "decode/EventLog.h"
#include "decode/LogKind.h"
#include "decode/ResultCaption.h"
#include "decode/RowReason.h"
#include "decode/TransactionRow.h"
#include "files/FileDigest.h"
#include "findings/Findings.h"
#include "keyinfo/KeyDescription.h"
#include "marks/SignedRecords.h"
#include "table/CellTable.h"
#include "table/RowFlags.h"
#include "transactions/Transactions.h"

#include <optional>
#include <string>
#include <vector>

namespace logcheck {

// The log a Process run checked, as its caller names it.
struct CheckedFile {
    std::string name;                 // as the user named it
    std::optional<FileDigest> digest; // size and SHA-256 of the bytes that were checked; none when not known
};

// Everything one finished Process run found, in one value: what the window shows after the run, what
// sealreport writes as text, JSON and PDF, and what the fuzz oracle holds against what was signed. Each row's
// facts are typed beside its display cells, so that nothing needs to be read back from the text a row shows.
struct CheckOutcome {
    CheckedFile file;
    std::optional<LogKind> kind;        // none only for a run that ended before the log's kind was known
    std::optional<std::string> keyLine; // line 2 of a transaction or event log; none for any other run
    std::optional<KeyDescription> key;  // the key the key line holds; none when it names no readable key

    // The grid: the title row, then one row per record (transaction log: per line of out.log; event log: per
    // event line), with the numbering column first.
    CellTable cells;
    // Each row's verdict, 0 passed: a transaction row's validity code, 1 for a failed event row.
    RowFlagTable flags;
    // Of a transaction log, transactionFacts[i - 1] for row i; of an event log, eventFacts[i - 1]; empty otherwise.
    std::vector<TransactionFacts> transactionFacts;
    std::vector<EventFacts> eventFacts;
    // Why each failed row failed.
    RowReasons reasons;
    // The checks across the whole log, with their kinds and rows.
    std::vector<Finding> findings;
    // One per transaction of a transaction log.
    std::vector<TransactionSummary> transactions;
    // Each row's record byte for byte, with what the grid does not show of it.
    SignedRecords records;

    // The result label's text and colour.
    ResultCaption caption{"", CaptionColour::Red};
    // The person cancelled the verifier.
    bool cancelled = false;

    // The verifier did not finish the check, so nothing is proved either way.
    bool incomplete() const { return isIncompleteCaption(caption); }
    // Whether a data row shows a result (some text beside the row number).
    bool isFilled(int row) const { return cells.hasTextBesideNumber(row); }
    // Data rows that show a result, and how many of them passed; rows left empty count in neither.
    int filledRows() const;
    int passedRows() const;
};

} // namespace logcheck
