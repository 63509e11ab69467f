#include "decode/SignedLayout.h"

#include "language/Language.h"

#include "decode/VerifierSpace.h"

#include <iterator>
#include <string_view>

namespace logcheck {

namespace {

bool holdsNoKeyText(std::string_view key) {
    return trimVerifierSpace(key).empty();
}

bool holdsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

} // namespace

std::optional<LayoutProblem> transactionLayoutProblem(LineSpan loadedLines) {
    // A log without a key line has nothing to check here and counts as having no layout problem.
    if (loadedLines.size() < 2)
        return std::nullopt;
    const std::string_view keyLine = loadedLines[1];
    // Comes before the comma checks, since those look at the whole line while the verifier stops
    // at the NUL.
    if (holdsNul(keyLine))
        return LayoutProblem::NulInKeyLine;
    const std::size_t comma = keyLine.find(',');
    // With no comma, substr(0, npos) takes the whole line as the key.
    if (holdsNoKeyText(keyLine.substr(0, comma)))
        return LayoutProblem::NoKey;
    if (comma != std::string_view::npos && !trimVerifierSpace(keyLine.substr(comma + 1)).empty())
        return LayoutProblem::TextAfterKey;

    for (auto line = std::next(loadedLines.begin(), 2); line != loadedLines.end(); ++line) {
        // The key line counts towards each record's length, so a long key leaves less room for the
        // record. A sum equal to the limit still passes.
        if (keyLine.size() + line->size() > verifierLineLimit)
            return LayoutProblem::RecordTooLong;
        // Without the key line's comma the record's own comma must end the key; a blank line has no record.
        const std::string_view record = trimVerifierSpace(*line);
        // With the key line "KEY", the record ",1/2" passes, while "X,1/2" would run on into the
        // key as "KEYX".
        if (comma == std::string_view::npos && !record.empty() && record.front() != ',')
            return LayoutProblem::KeyRunsIntoRecord;
    }
    return std::nullopt;
}

namespace {

// The record's own layout: the problem and the line it is in.
EventLayout eventRecordProblem(LineSpan loadedLines) {
    using Kind = EventLineFault::Kind;
    // The line is the event's row, counted from 1; 0 is used for faults in the key line and the
    // signature line.
    const auto at = [](Kind kind, int line = 0) {
        return EventLayout{LayoutProblem::TextOutsideRecord, EventLineFault{kind, line, 0}};
    };
    const std::string_view keyLine = loadedLines[1];
    if (holdsNul(keyLine))
        return {LayoutProblem::NulInKeyLine, EventLineFault{Kind::NulInKeyLine, 0, 0}};
    // The first comma must also be the last character: "KEY," passes, while "KEY", "KEY,x",
    // "KEY,," and a lone "," do not.
    if (keyLine.empty() || keyLine.back() != ',' || keyLine.find(',') != keyLine.size() - 1 ||
        holdsNoKeyText(keyLine.substr(0, keyLine.size() - 1)))
        return at(Kind::KeyLineNotKey);

    const auto signatureLine = std::prev(loadedLines.end());
    int row = 0;
    // Stops before the last line, which is the signature. This needs at least three lines: with
    // two, the start would already lie beyond signatureLine and the loop would miss its end. With
    // exactly three there are no event lines and the loop does not run.
    for (auto line = std::next(loadedLines.begin(), 2); line != signatureLine; ++line) {
        ++row;
        // The length 2 is needed because a view made from the literal alone would end at the NUL
        // and search for the comma only.
        if (const std::size_t stop = line->find_first_of(std::string_view(",\0", 2)); stop != std::string_view::npos)
            return at((*line)[stop] == ',' ? Kind::CommaInLine : Kind::NulInLine, row);
    }

    const std::string_view signature = *signatureLine;
    if (signature.empty() || signature.front() != ',')
        return at(Kind::SignatureLineNotSignature);
    std::string_view hex = signature.substr(1);
    // Blanks are dropped at the end only, so the loop further down still refuses one inside:
    // ",AB12 " passes, ",AB 12" does not. Whether the characters are hex digits is not checked.
    while (!hex.empty() && isVerifierSpace(hex.back()))
        hex.remove_suffix(1);
    if (hex.empty())
        return at(Kind::SignatureLineNotSignature);
    for (const char c : hex)
        if (isVerifierSpace(c) || c == ',' || c == '\0')
            return at(Kind::SignatureLineNotSignature);

    return {};
}

} // namespace

EventLayout eventLayout(LineSpan loadedLines) {
    // Guards the line positions that eventRecordProblem() relies on. The empty result here means
    // that nothing was checked, not that the layout was found good.
    if (loadedLines.size() < 3)
        return {};
    // The record's form comes first, so its fault is reported rather than a less exact one about
    // the events.
    if (EventLayout record = eventRecordProblem(loadedLines); record.problem)
        return record;
    // Where one event ends and the next begins is not signed: the rows are events only when the file's lines
    // are the one way to cut the signed bytes into event lines.
    const EventReading reading = readEventLines(loadedLines);
    // Both no way and more than one way to cut the bytes are refused, and so is a single way with
    // a fault.
    if (reading.ways == 1 && !reading.fault)
        return {};
    return {LayoutProblem::EventNotWhole, reading.fault};
}

Phrase layoutReason(LayoutProblem problem) {
    // Has the same cases as layoutCaptionWords(), which gives the short form; a new problem needs
    // its words in both.
    switch (problem) {
    case LayoutProblem::NoKey:
        return phrase(N_("The log's key line holds no key, so each record could bring a key of its own."), {});
    case LayoutProblem::TextAfterKey:
        return phrase(N_("The log's key line holds text after the key, so every record would be checked as that text."),
                      {});
    case LayoutProblem::KeyRunsIntoRecord:
        return phrase(
            N_("A record line does not start where the key line's key ends, so it would be checked with another key."),
            {});
    case LayoutProblem::RecordTooLong:
        return phrase(N_("A record line is longer than the verifier reads in one piece."), {});
    case LayoutProblem::NulInKeyLine:
        return phrase(
            N_("The log's key line holds a NUL byte, which ends the line for the verifier: it checks other text "
               "than the rows show, or none."),
            {});
    case LayoutProblem::KeyNotAsRead:
        return phrase(N_("The log's key line holds more than the key the verifier reads from it."), {});
    case LayoutProblem::EventNotWhole:
        return phrase(N_("An event line does not hold exactly one whole event (date, number, code, text), so the "
                         "signature does not show that the signed events begin and end where the rows show them."),
                      {});
    case LayoutProblem::OtherRecordChecked:
        return phrase(N_("The verifier's result is not about exactly the record the rows show."), {});
    case LayoutProblem::TextOutsideRecord:
        break;
    }
    return phrase(N_("The log holds text outside the signed record."), {});
}

} // namespace logcheck
