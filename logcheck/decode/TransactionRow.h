#pragma once

#include "decode/RowCells.h"
#include "language/Phrase.h"
#include "verifier_exchange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

namespace logcheck {

// One grid row of a transaction log, made from one result line of out.log: the record data the verifier
// repeats, followed by its status marker (",OK", ",ERROR", ", PUBKEY ERROR") or a missing-sequence line
// of its own.

// Readings are never negative and the start reading is at least -1, so a reading minus the start reading
// leaves the 64-bit range only for a reading of 2^63 - 1 before any start row: such an energy is taken in
// floating point.
bool energyLeavesInt64(std::int64_t reading, std::int64_t startReading);

// Column 1: the type text of a transaction type code.
std::string_view transactionTypeText(std::int32_t typeCode);

// The validity code of column "Valid", 0 for a valid row. When several conditions hold, the highest in
// this list decides:
//   6  the line contains ",MISSING SEQUENCE"
//   4  it contains ", PUBKEY ERROR"
//   5  it does not contain ",OK"
//   3  the meter reading is no non-negative number (column 7 shows "Invalid")
//   2  the first "WH" of the meter reading is not its last two characters
//   1  the type code is not 1, 2 or 3
// A row that none of these fails can still fail on what the log shows beyond it:
//   7  an earlier record whose signature verified carries the same sequence number, as the verifier read it
//      from the data: a record written twice
//   8  the log's layout lets records be checked with text other than the key line's key (see SignedLayout.h)
// What a row's check found beyond its cells, as the checks across the whole log need it.
// The energy a row shows: 0 for a start row, the reading minus the start reading for a status or commit row, the
// reading itself for any other type.
struct RowEnergy {
    double wattHours = 0; // as column "Metervalue" shows it, divided by 1000
    // The same exactly: in 64 bits, or unsigned for the one energy beyond them (see energyLeavesInt64).
    std::variant<std::int64_t, std::uint64_t> exactWattHours;
};

struct TransactionFacts {
    std::int64_t readingWh = -1;     // the meter reading in Wh, -1 when it is no number
    std::optional<RowEnergy> energy; // none when the reading is no number (column 7 shows "Invalid")
    std::int32_t type = -1;          // field 1 as a number, -1 when it is none
    std::int32_t sequence = 0;       // field 8 as shown
    std::int32_t errorCode = 0;      // field 9 as shown
    // The number the verifier read and recorded for a record it accepted (inside the numbers it tracks,
    // exchange::sequence_window), 0 for any other row.
    std::uint32_t recordedSequence = 0;
    bool signatureVerified = false; // the verifier accepted the signature and the number (",OK")
    bool missingLine = false;       // one of the verifier's missing-sequence lines, not a record
    // A record the verifier did not accept whose number, as the verifier reads it, is none it can record (0,
    // none at all, or the sequence capacity or more): its ",ERROR" does not tell whether the signature verified.
    bool numberUnusable = false;
};

struct TransactionRow {
    RowCells cells;            // columns 0 to 10; only column 0 for an empty line
    std::uint8_t validity = 0; // stays 0 for an empty line
    bool empty = false;        // the line is empty once trimmed: no verdict, counts no error
    TransactionFacts facts;
    // For a failed row: one plain sentence that says why; empty for a row that passed.
    Phrase reason;
};

// What a row's reason needs to know beyond the row: the error code mbed TLS gave for the log's key when
// it does not parse, and, for a log whose layout was refused, the reason every row fails that would pass.
struct RowReasonContext {
    int keyParseCode = 0;
    std::optional<Phrase> layoutReason;
};

// Turns result lines into rows in file order. The start reading, the meter reading of the latest start
// row, is carried from row to row: status and commit rows show their energy against it. It starts at -1
// (no start row yet), so a status row before any start row shows (w + 1) Wh.
class TransactionRowDecoder {
public:
    // With a layout reason in the context, every row that would pass gets code 8 instead.
    explicit TransactionRowDecoder(RowReasonContext context = {}) : m_context(std::move(context)) {}

    // Row gridRow (column 0 shows this number) from its result line, bytes as read. The row stays valid
    // until the next call.
    const TransactionRow &decode(int gridRow, std::string_view resultLine);

    std::int64_t startReading() const { return m_startReading; }

private:
    RowReasonContext m_context;
    std::int64_t m_startReading = -1;
    // Sequence numbers the verifier recorded for the rows so far, with the first row that carried each.
    std::unordered_map<std::uint32_t, int> m_signedSequences;
    // The numbers the verifier tracks, placed by the first it recorded, as it places them.
    exchange::sequence_window m_window;
    // Numbers shown by rows whose signature did not verify, with the first such row.
    std::unordered_map<std::int32_t, int> m_unverifiedSequences;
    std::string m_prepared;
    TransactionRow m_row;
};

} // namespace logcheck
