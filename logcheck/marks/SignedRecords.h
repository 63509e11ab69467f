#pragma once

#include "decode/LogKind.h"
#include "files/LineStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace logcheck {

// One grid row's record as it was signed, byte for byte, beside the cells the grid makes of it: the grid shows
// nine fields of a transaction record, upper-cased, and drops the rest; this is everything.
struct RowRecord {
    std::string data;      // the record data the signature covers, as the log holds it
    std::string signature; // the signature, hexadecimal, as the log holds it
    // The verifier's result line for the row, as out.log holds it; empty for an event row, whose log the verifier
    // checks as one record with one result.
    std::string resultLine;
    // The sequence number the verifier reads from the data (its 8th "/"-token), for a transaction record; 0 for an
    // event row, whose number the sequence check reads (EventFacts).
    std::uint32_t sequence = 0;
    // A transaction record's data cut at every "/"; an event line's cut into date, number, code and the text, which
    // runs to the end of the line, "/" included.
    std::vector<std::string> fields;
};

// Of a transaction record, the grid shows fields 1 to 9.
inline constexpr std::size_t shownRecordFields = 9;

// The records behind a run's rows: the log's lines as loaded, and for a transaction log the lines of out.log.
class SignedRecords {
public:
    // A transaction log: row i is out.log's line i; the records the verifier checked are, in order, the
    // record lines it did not skip, so row i's record is the i-th of those, and the verifier's missing-sequence
    // lines after them have none.
    void setTransactionLog(LineStore log, LineStore outLog);
    // An event log: row i is event line i, file line i + 2.
    void setEventLog(LineStore log);

    std::optional<LogKind> kind() const { return m_kind; }
    // None for a row outside the log, or a row without a record (a missing-sequence line, an empty event line).
    std::optional<RowRecord> row(int row) const;
    // An event log's one signature, after the signature line's comma; empty for any other log.
    std::string eventSignature() const;
    // A transaction row's line of out.log, also for a missing-sequence line; empty otherwise.
    std::string resultLine(int row) const;
    // Whether the row's record holds fields after those the grid shows.
    bool hasUnshownFields(int row) const;

private:
    std::optional<LogKind> m_kind;
    LineStore m_log;
    LineStore m_outLog;
    std::vector<std::uint32_t> m_recordLine; // of each checked record, in order: its index in m_log
};

} // namespace logcheck
