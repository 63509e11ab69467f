/*
 * Sorts a loaded log by its header line, then maps that kind to a caption that ends the run or to
 * a word for scripts.
 */
#include "decode/LogKind.h"

#include "decode/AsciiText.h"

namespace logcheck {

LogKind logKind(LineSpan lines) {
    // Returning here also keeps front() from being called on an empty span.
    if (lines.size() < 2)
        return LogKind::Empty;
    // Lowered so that "EventLog2" matches the lower-case search word.
    const std::string header = lowerAsciiLetters(lines.front());
    if (containsText(header, "transactions"))
        return LogKind::Transactions;
    if (containsText(header, "eventlog2"))
        return LogKind::Events;
    return LogKind::Unknown;
}

std::optional<ResultCaption> startCaption(LogKind kind) {
    switch (kind) {
    case LogKind::Empty:
        return emptyLogCaption();
    case LogKind::Unknown:
        return unknownFormatCaption();
    case LogKind::Transactions:
    case LogKind::Events:
        break;
    }
    return std::nullopt;
}

const char *logKindCode(std::optional<LogKind> kind) {
    // No kind counts as Unknown, which breaks out to the last return.
    switch (kind.value_or(LogKind::Unknown)) {
    case LogKind::Transactions:
        return "transactions";
    case LogKind::Events:
        return "events";
    case LogKind::Empty:
        return "empty";
    case LogKind::Unknown:
        break;
    }
    return "unknown";
}

} // namespace logcheck
