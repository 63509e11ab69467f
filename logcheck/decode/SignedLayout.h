#pragma once

#include "LineSpan.h"
#include "ResultCaption.h"

#include <cstddef>
#include <optional>

// What a signature covers depends on where the verifier splits a signed record line: at its first two commas
// into key, data and signature, with everything after a third comma ignored. A log whose lines put text of
// their own outside those fields can therefore carry a valid signature while its rows show text that no
// signature covers, or records checked with a key other than the key line's. These checks find such logs
// from their lines alone; a run that fails one shows every row red, whatever the verifier said.

enum class LayoutProblem {
    // Transaction logs: the key line holds no key (empty, blanks, or nothing before its comma).
    NoKey,
    // Transaction logs: the key line holds text after the key and its comma, so every record line would be
    // checked as that text rather than as itself.
    TextAfterKey,
    // Transaction logs: the key line ends without its comma and a record line does not start with one, so
    // the record's first characters would become part of its key.
    KeyRunsIntoRecord,
    // Transaction logs: a record line longer than the verifier reads as one line, whose later pieces it
    // would check as records of their own.
    RecordTooLong,
    // Event logs: the key, the events shown as rows and the signature are not exactly the key line without
    // its ending comma, the event lines and the signature line after its leading comma.
    TextOutsideRecord,
};

// The longest line the verifier reads in one piece, line end not counted.
inline constexpr std::size_t verifierLineLimit = 104'857'599;

// The loaded lines of a transaction log, header first: the first problem found, or none.
std::optional<LayoutProblem> transactionLayoutProblem(LineSpan loadedLines);

// The loaded lines of an event log, header first, at least three of them: the problem, or none. Passes only
// when the key line is the key and one comma, the event lines hold no comma and no NUL, and the signature
// line is one comma and the signature, with nothing but blanks after it.
std::optional<LayoutProblem> eventLayoutProblem(LineSpan loadedLines);

// The label for a run that failed a layout check, red.
ResultCaption layoutCaption(LayoutProblem problem);

// The same as the reason every row of such a log fails, in one sentence.
std::string layoutReason(LayoutProblem problem);
