#pragma once

#include "decode/EventReading.h"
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
// is one comma and the signature, with nothing but blanks after it, and the event lines are the one way to cut
// the signed bytes into events (see EventReading.h). lineFault then names the first event line at fault.
struct EventLayout {
    std::optional<LayoutProblem> problem;
    std::optional<EventLineFault> lineFault;
};
EventLayout eventLayout(LineSpan loadedLines);
inline std::optional<LayoutProblem> eventLayoutProblem(LineSpan loadedLines) {
    return eventLayout(loadedLines).problem;
}

// The same as the reason every row of such a log fails, in one sentence.
Phrase layoutReason(LayoutProblem problem);

} // namespace logcheck
