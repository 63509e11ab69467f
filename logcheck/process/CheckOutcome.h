#pragma once

#include "decode/EventLog.h"
#include "decode/GridLayout.h"
#include "decode/LogKind.h"
#include "decode/ResultCaption.h"
#include "decode/RowReason.h"
#include "decode/TransactionRow.h"
#include "files/FileDigest.h"
#include "findings/Findings.h"
#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyMatch.h"
#include "marks/SignedRecords.h"
#include "table/CellTable.h"
#include "table/RowFlags.h"
#include "transactions/Transactions.h"
#include "verdict/CheckVerdict.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// The log a Process run checked, as its caller names it.
struct CheckedFile {
    std::string name;                 // as the user named it
    std::optional<FileDigest> digest; // size and SHA-256 of the bytes that were checked; none when not known
};

// What key registers say of a log's key: they list it for the units its records name, they name another key for
// such a unit or the key for another unit, or they do not list it at all.
enum class RegisterJudgement { Trusts, Denies, NotListed };

// The data rows a run filled (some text beside the row number), and how many of them passed.
struct RowCounts {
    int rows = 0;
    int passed = 0;
    int failed() const { return rows - passed; }

    friend bool operator==(const RowCounts &, const RowCounts &) = default;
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

    // The result label's caption, typed: its English text and its colour follow from it.
    ResultCaption caption;
    // The person cancelled the verifier.
    bool cancelled = false;
    // Counted once when the run ends; rows left empty count in neither.
    RowCounts counts;

    // The key the person entered to compare with the log's, if any (see confirmEnteredKey).
    std::optional<std::string> keyEntry;
    // How the entry compared with the log's key; none without an entry or without a key to compare it with.
    std::optional<KeyConfirmation> keyConfirmation;
    // What the entry came to: none without one. A key line from which no key can be named leaves nothing to
    // compare with the charger's key, and is as untrusted as a key that differs.
    std::optional<KeyMatch> keyCheck;
    // What key registers the person gave said of the log's key; none without a register (see
    // judgeByKeyRegisters).
    std::optional<RegisterJudgement> keyRegister;
    // The one overall verdict, from the caption, the findings, the key check and the registers (decideVerdict).
    CheckVerdict verdict{VerdictKind::NothingChecked};

    // The verifier did not finish the check, so nothing is proved either way.
    bool incomplete() const { return caption.incomplete(); }
    // Whether a data row shows a result (some text beside the row number).
    bool isFilled(int row) const { return cells.hasTextBesideNumber(row); }
    // Whether a filled row passed.
    bool passed(int row) const { return flags.get(row) == 0; }
    // A decoded field of row i by name, as the grid shows it; empty outside the rows.
    std::string_view field(TransactionField field, int row) const;
    std::string_view field(EventField field, int row) const;
    // The typed facts of row i, or none for a row of the other kind or beyond the rows.
    const TransactionFacts *transactionFactsOf(int row) const;
    const EventFacts *eventFactsOf(int row) const;
};

// The verdict of an outcome as its caption, findings, key check and registers give it: the one place a check's
// verdict is decided. A register that denies the key makes the log as untrusted as an entered key that differs;
// one that trusts it stands for an entered key that matches.
void decideVerdict(CheckOutcome &outcome);

// The person enters a key (or takes theirs back, with none): the key check and the verdict follow from it,
// for every output of the check.
void confirmEnteredKey(CheckOutcome &outcome, std::optional<std::string> entry);

// Key registers judged the log's key; a finding they add (records dated outside the key's validity) joins the
// findings. The verdict follows.
void judgeByKeyRegisters(CheckOutcome &outcome, RegisterJudgement judgement, std::optional<Finding> finding);

// The data rows of the grid that show a result, and how many of them passed.
RowCounts countRows(const CellTable &cells, const RowFlagTable &flags);

} // namespace logcheck
