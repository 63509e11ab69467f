#pragma once

#include "decode/ResultCaption.h"
#include "files/LineSpan.h"

#include <optional>

namespace logcheck {

// The common start of a Process run: which kind of charger log the loaded lines hold.
enum class LogKind {
    Empty,        // fewer than 2 lines: "Log is empty!"
    Transactions, // header names "transactions"
    Events,       // header names "eventlog2" and not "transactions"
    Unknown,      // header names neither: "Result: File format unknown"
};

// Only the header line (line 1) is read, with its letters A-Z lowered. "transactions" is tested first,
// so a header naming both kinds is a transaction log.
LogKind logKind(LineSpan lines);

// The caption that ends a run right at the start, or none when the run goes on into a log branch.
std::optional<ResultCaption> startCaption(LogKind kind);

// The kind in the words scripts read, the same in every language: "transactions", "events", "empty", "unknown"
// (also for none: a run that ended before the kind was known).
const char *logKindCode(std::optional<LogKind> kind);

} // namespace logcheck
