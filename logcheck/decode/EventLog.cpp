/*
 * Turns an event log's lines into grid rows with verdicts and reasons, hands out the signed record
 * in pieces, and words what the verifier, the layout and the line faults say. decodeEventLog
 * judges a row by its sequence number alone; applyVerifierVerdict can then fail all rows at once,
 * and applyLineFault adds a line fault's wording to the rows concerned. Grid row 1 is the third
 * loaded line, because the header and the key line come before it, and the signature line at the
 * end gets no row. eventCaption puts the result in one caption.
 */
#include "decode/EventLog.h"

#include "decode/EventRow.h"
#include "language/Language.h"

#include <algorithm>
#include <string>

#include <iterator>
#include <string_view>

namespace logcheck {

namespace {

// Header, key line and signature line.
constexpr std::size_t minimumLines = 3;

} // namespace

// Uses the same limit as decodeEventLog, so a log captioned as empty here gives no rows there.
std::optional<ResultCaption> eventStartCaption(LineSpan loadedLines) {
    if (loadedLines.size() < minimumLines)
        return emptyLogCaption();
    return std::nullopt;
}

// Without a sink the rows keep their own texts.
EventResults decodeEventLog(LineSpan loadedLines) { return decodeEventLog(loadedLines, nullptr, nullptr); }

EventResults decodeEventLog(LineSpan loadedLines, const EventRowSink &showRow, DecodedRows::CellSource textOf) {
    EventResults results;
    if (loadedLines.size() < minimumLines)
        return results;
    // With exactly three lines first equals end, so the loops do nothing and no row comes out.
    // With fewer, these steps could pass each other, hence the check above.
    const auto first = std::next(loadedLines.begin(), 2);
    const auto end = std::prev(loadedLines.end());

    if (showRow) {
        // Has to come before the first addRow, which looks at the source to decide whether to
        // store texts. No text is kept in this mode, so none is reserved.
        results.rows.readTextsFrom(std::move(textOf));
        results.rows.reserve(static_cast<std::size_t>(end - first), 0);
    } else {
        // Each row's text is about its line plus the type name and the number.
        std::size_t textBytes = 0;
        for (auto line = first; line != end; ++line)
            textBytes += line->size() + 32;
        results.rows.reserve(static_cast<std::size_t>(end - first), textBytes);
    }
    results.facts.reserve(static_cast<std::size_t>(end - first));

    EventRowDecoder decoder;
    int gridRow = 0;
    for (auto line = first; line != end; ++line) {
        const EventRow &row = decoder.decode(++gridRow, *line);
        // Added before the check for an empty line, so the facts of grid row n are always at index
        // n - 1.
        results.facts.push_back({row.sequence, row.type});
        if (showRow)
            showRow(gridRow, row.cells);
        // An empty line still takes a grid row, which keeps row numbers and lines in step, but it
        // gets no verdict here and counts as no error. Only a later applyVerifierVerdict can give
        // it one.
        if (row.empty) {
            results.rows.addRow(row.cells, std::nullopt);
            continue;
        }
        results.rows.addRow(row.cells, row.sequenceError ? 1 : 0);
        if (row.sequenceError) {
            ++results.errorCount;
            results.reasons.add(gridRow, eventSequenceReason(row.sequence, gridRow));
        }
    }
    return results;
}

void forEachEventRecordPiece(LineSpan loadedLines, const std::function<void(std::string_view)> &piece) {
    // A header alone has no record, and with no lines at all std::next below would step past the
    // end.
    if (loadedLines.size() < 2)
        return;
    // Lines split at every line end hold no CR or LF, so each line usually goes in as one piece.
    for (auto line = std::next(loadedLines.begin()); line != loadedLines.end(); ++line) {
        const std::string_view text = *line;
        std::size_t start = 0;
        for (std::size_t stop = text.find_first_of("\r\n"); stop != std::string_view::npos;
             stop = text.find_first_of("\r\n", start)) {
            // Skips the empty piece between neighbouring line ends: "ab\r\ncd" is handed out as
            // "ab" and "cd", with nothing for the gap between CR and LF.
            if (stop > start)
                piece(text.substr(start, stop - start));
            start = stop + 1;
        }
        if (start < text.size())
            piece(text.substr(start));
    }
}

// Can only turn rows to failed: with exit status 0 and no layout problem the verdicts from the
// sequence check stay.
void applyVerifierVerdict(DecodedRows &rows, int verifierExitStatus, std::optional<LayoutProblem> layoutProblem) {
    if (verifierExitStatus != 0 || layoutProblem)
        rows.setEveryVerdict(1);
}

void applyVerifierVerdict(EventResults &results, int verifierExitStatus, std::optional<LayoutProblem> layoutProblem) {
    applyVerifierVerdict(results.rows, verifierExitStatus, layoutProblem);
    // A rejected signature outweighs a layout problem when both are there, the same order as in
    // eventCaption, so that rows and caption give the same reason.
    if (verifierExitStatus != 0)
        results.reasons.setForEveryFailedRow(rejectedSignatureReason(verifierExitStatus));
    else if (layoutProblem)
        results.reasons.setForEveryFailedRow(layoutReason(*layoutProblem));
}

Phrase eventLineFaultPhrase(const EventLineFault &fault) {
    const std::string line = std::to_string(fault.line);
    switch (fault.kind) {
    case EventLineFault::Kind::NoDate:
        return phrase(N_("Line %1: the date does not read as a date"), {line});
    case EventLineFault::Kind::NoNumber:
        return phrase(N_("Line %1: the event number does not read as a number"), {line});
    case EventLineFault::Kind::NoCode:
        return phrase(N_("Line %1 ends after the event number, without the \"/\" before the event type"), {line});
    case EventLineFault::Kind::EventInText:
        return phrase(N_("Line %1 holds a second event in its text: where one event ends is not signed"), {line});
    case EventLineFault::Kind::EndOfLineBefore:
        return phrase(N_("Line %1 could also be read as the end of line %2: where one event ends is not signed"),
                      {line, std::to_string(fault.otherLine)});
    case EventLineFault::Kind::FurtherEvent:
        return phrase(N_("Line %1 holds the start of another event: where one event ends is not signed"), {line});
    case EventLineFault::Kind::TwoWays:
        return phrase(N_("From line %1 on, the events can be cut into lines in more than one way: where one event "
                         "ends is not signed"),
                      {line});
    case EventLineFault::Kind::CommaInLine:
        return phrase(N_("Line %1 holds a comma, where the verifier cuts the signed record"), {line});
    case EventLineFault::Kind::NulInLine:
        return phrase(N_("Line %1 holds a NUL byte, where the verifier stops reading"), {line});
    case EventLineFault::Kind::KeyLineNotKey:
        return phrase(N_("The key line is not the key and the one comma that ends it"), {});
    case EventLineFault::Kind::NulInKeyLine:
        return phrase(N_("The key line holds a NUL byte, where the verifier stops reading"), {});
    case EventLineFault::Kind::SignatureLineNotSignature:
        return phrase(N_("The last line is not one comma and the signature: what else it holds is not signed"), {});
    // Worded by the return after the switch, which also keeps the function returning a phrase for
    // any value without a case. A new kind needs its own case, or it would be shown with this
    // text.
    case EventLineFault::Kind::HiddenEnd:
        break;
    }
    return phrase(N_("Line %1 ends in a control character that its row cannot show"), {line});
}

std::vector<int> eventLineFaultRows(const EventLineFault &fault) {
    if (fault.line == 0)
        return {};
    if (fault.kind == EventLineFault::Kind::EndOfLineBefore && fault.otherLine != fault.line)
        return {std::min(fault.line, fault.otherLine), std::max(fault.line, fault.otherLine)};
    return {fault.line};
}

void applyLineFault(EventResults &results, const EventLineFault &fault) {
    // The fault's phrase has no full stop of its own; it is added here, where the phrase becomes a
    // row's reason.
    const Phrase reason = phrase(N_("%1."), {eventLineFaultPhrase(fault)});
    for (const int row : eventLineFaultRows(fault))
        results.reasons.addBefore(row, reason);
}

// The first case that applies wins. Three sequence errors are counted in the caption only if the
// verifier ended with 0, the record is not empty and the layout has no problem.
ResultCaption eventCaption(int verifierExitStatus, std::int32_t errorCount, bool recordEmpty,
                           std::optional<LayoutProblem> layoutProblem) {
    if (verifierExitStatus != 0)
        return signatureFailedCaption(verifierExitStatus);
    // An empty record shows no row, so it has no rows outside it either.
    if (recordEmpty)
        return emptyLogCaption();
    if (layoutProblem)
        return layoutCaption(*layoutProblem);
    if (errorCount > 0)
        return errorCountCaption(errorCount);
    return okCaption();
}

} // namespace logcheck
