#pragma once

#include "decode/DecodedRows.h"
#include "decode/GridLayout.h"
#include "decode/ResultCaption.h"
#include "decode/RowReason.h"
#include "decode/SignedLayout.h"
#include "decode/TransactionRow.h"
#include "files/LineSpan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// A transaction log: header line, key line, then one record line per charging step.

// Whether the verifier writes a result line for the in.log line made of this key line and record line: the line
// holds more than white space before any NUL byte (the verifier skips the others).
bool verifierChecksRecord(std::string_view keyLine, std::string_view recordLine);

struct TransactionResults {
    DecodedRows rows{11};                // row i from out.log line i - 1; verdict = validity code, none for empty lines
    std::vector<TransactionFacts> facts; // facts[i - 1] for row i
    RowReasons reasons;                  // of the failed rows
    std::int32_t errorCount = 0;         // rows whose validity code is not 0
    std::size_t resultLines = 0;         // lines that out.log held
    std::optional<LayoutProblem> layoutProblem; // what the log's layout check found, if anything

    // Row i's decoded text of one field; empty outside the held rows.
    std::string_view text(TransactionField field, int row) const { return rows.cell(static_cast<int>(field), row); }
};

// The grid rows of a run from the lines of out.log, as the verifier wrote them. The verifier's exit status
// plays no part: every row is judged by its own text. A log whose layout failed its check (SignedLayout.h)
// passes no row: every row that would pass gets code 8.
TransactionResults decodeTransactionResults(LineSpan outLogLines,
                                            std::optional<LayoutProblem> layoutProblem = std::nullopt,
                                            int keyParseCode = 0);

// The same, one out.log line at a time, as the lines come: the rows are those decodeTransactionResults makes of
// all the lines added.
class TransactionResultsDecoder {
public:
    TransactionResultsDecoder(std::optional<LayoutProblem> layoutProblem, int keyParseCode);
    // Room at once for this many lines of these bytes (line ends not counted) in all, as far as they are known or
    // foreseen; it changes nothing but when the memory is taken.
    void reserve(std::size_t lines, std::size_t textBytes);
    void add(std::string_view line);
    std::size_t lineCount() const { return m_results.resultLines; }
    TransactionResults take() { return std::move(m_results); }

private:
    TransactionResults m_results;
    TransactionRowDecoder m_decoder;
};

// The label after the last row: "Result: OK!" in green when no row failed, "Result: %d Errors" in red
// otherwise. An out.log without a line fills no row and shows "Log is empty!" in red, so no caption of an
// earlier run stays behind.
ResultCaption transactionCaption(std::size_t resultLines, std::int32_t errorCount);

// As above, except that a run with result lines whose layout check failed says why instead of counting.
inline ResultCaption transactionCaption(const TransactionResults &results) {
    // A NUL byte in the key line can end every line before its record, so that nothing comes back: the log
    // still has its records, and is not empty.
    if (results.layoutProblem && (results.resultLines != 0 || *results.layoutProblem == LayoutProblem::NulInKeyLine))
        return layoutCaption(*results.layoutProblem);
    return transactionCaption(results.resultLines, results.errorCount);
}

} // namespace logcheck
