#pragma once

#include "decode/DecodedRows.h"
#include "decode/GridLayout.h"
#include "decode/ResultCaption.h"
#include "decode/RowReason.h"
#include "decode/SignedLayout.h"
#include "files/LineSpan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// An event log: header line, key line (the key and the comma that ends it), event lines, and the
// signature line (the comma that ends the data, then the signature). Lines 2 to the last form one signed
// record; the verifier gives one verdict on it, and the sequence check of the events is done here.

// A run needs the header, the key line and the signature line: with fewer lines it ends at once with
// "Log is empty!" in red, without rows, in.log or verifier run. None when the run goes on.
std::optional<ResultCaption> eventStartCaption(LineSpan loadedLines);

// What the whole-log checks need of an event row beyond its cells.
struct EventFacts {
    std::int32_t sequence = -1; // -1 when no number
    std::int32_t type = -1;     // -1 when no number
};

struct EventResults {
    DecodedRows rows{4};           // grid row i from event line i (file line i + 2); verdict 1 or 0, none if empty
    std::int32_t errorCount = 0;   // rows that failed the sequence check
    std::vector<EventFacts> facts; // facts[i - 1] for row i
    RowReasons reasons;            // of the failed rows

    // Row i's decoded text of one field; empty outside the held rows.
    std::string_view text(EventField field, int row) const { return rows.cell(static_cast<int>(field), row); }
};

// The grid rows of the event lines, from the loaded lines, header first. Fewer than three lines give no
// row.
EventResults decodeEventLog(LineSpan loadedLines);

// The same, each row handed to showRow as it is decoded: the rows' texts are then not kept, and the results read
// them from textOf (the grid showRow fills).
using EventRowSink = std::function<void(int row, const RowCells &cells)>;
EventResults decodeEventLog(LineSpan loadedLines, const EventRowSink &showRow, DecodedRows::CellSource textOf);

// The signed record, in the pieces it is joined from, in order, for writing it out without building it: every
// line after the header (key line, each event line including empty ones, signature line) in file order with
// nothing between them and every CR and LF removed; no piece is empty. The event lines go in byte for byte as
// read, neither trimmed nor raised. in.log holds the record as its one line, or is an empty file when the
// record is empty.
void forEachEventRecordPiece(LineSpan loadedLines, const std::function<void(std::string_view)> &piece);

// A rejected record (verifier exit status not 0) flags every event row, whatever the sequence check found;
// so does a layout problem, since then the rows are not what the signature covers.
void applyVerifierVerdict(DecodedRows &rows, int verifierExitStatus,
                          std::optional<LayoutProblem> layoutProblem = std::nullopt);
// The same for the results, with the reason every row then shares.
void applyVerifierVerdict(EventResults &results, int verifierExitStatus,
                          std::optional<LayoutProblem> layoutProblem = std::nullopt);

// What is wrong with an event line, naming it by its row: "Line 7 could also be read as the end of line 6: where
// one event ends is not signed".
Phrase eventLineFaultPhrase(const EventLineFault &fault);
// The rows the fault concerns, in increasing order: the line at fault, and the line it could be the end of.
std::vector<int> eventLineFaultRows(const EventLineFault &fault);
// Those rows get the fault as a reason of their own, beside the one every row of the refused log shares.
void applyLineFault(EventResults &results, const EventLineFault &fault);

// The label after the verifier ran, first match wins: exit status not 0, "Result: Digital signature
// verification failed [%d]" in red; an empty record, which the verifier lets pass without checking
// anything, "Log is empty!" in red (it has no row with text, so no sequence error either); a layout problem
// (the rows are not exactly what the signature covers), its caption in red; sequence errors, "Result: %d
// Errors" in red; else "Result: OK!" in green.
ResultCaption eventCaption(int verifierExitStatus, std::int32_t errorCount, bool recordEmpty,
                           std::optional<LayoutProblem> layoutProblem = std::nullopt);

} // namespace logcheck
