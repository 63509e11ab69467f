#pragma once

#include "decode/LayoutProblem.h"
#include "decode/ResultCaption.h"
#include "files/LineSpan.h"
#include "language/Phrase.h"
#include "verifier_exchange.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace logcheck {

// The longest line the verifier reads in one piece, line end not counted.
inline constexpr std::size_t verifierLineLimit = exchange::longest_whole_line;

// The loaded lines of a transaction log, header first: the first problem found, or none.
std::optional<LayoutProblem> transactionLayoutProblem(LineSpan loadedLines);

// The loaded lines of an event log, header first, at least three of them: the problem, or none. Passes only
// when the key line is the key and one comma, the event lines hold no comma and no NUL, the signature line
// is one comma and the signature, with nothing but blanks after it, and each event line is one whole event
// (see isWholeEventLine).
std::optional<LayoutProblem> eventLayoutProblem(LineSpan loadedLines);

// The signature covers the event lines joined with nothing between them, so where one event ends and the
// next begins is not signed. A non-empty event line is one whole event when its row shows all of it: exactly
// three "/" (date, number, code, text, and nothing after), no byte of 0x20 or below at either end (the row
// trims them), a date YYYY-MM-DDTHH:MM:SS with an optional fraction and an optional zone (Z, +hh:mm, -hh:mm,
// +hhmm, -hhmm), and a number and a code of decimal digits only. A date holds four digits and a "-" only at
// its start, and every line holds exactly three "/", so the joined text splits into such lines one way only.
bool isWholeEventLine(std::string_view line);

// The same as the reason every row of such a log fails, in one sentence.
Phrase layoutReason(LayoutProblem problem);

} // namespace logcheck
