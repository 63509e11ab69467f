#include "SignedLayout.h"

#include "VerifierSpace.h"

#include <iterator>
#include <string_view>

namespace {

bool holdsNoKeyText(std::string_view key) {
    return trimVerifierSpace(key).empty();
}

} // namespace

std::optional<LayoutProblem> transactionLayoutProblem(LineSpan loadedLines) {
    if (loadedLines.size() < 2)
        return std::nullopt;
    const std::string_view keyLine = loadedLines[1];
    const std::size_t comma = keyLine.find(',');
    if (holdsNoKeyText(keyLine.substr(0, comma)))
        return LayoutProblem::NoKey;
    if (comma != std::string_view::npos && !trimVerifierSpace(keyLine.substr(comma + 1)).empty())
        return LayoutProblem::TextAfterKey;

    for (auto line = std::next(loadedLines.begin(), 2); line != loadedLines.end(); ++line) {
        if (keyLine.size() + line->size() > verifierLineLimit)
            return LayoutProblem::RecordTooLong;
        // Without the key line's comma the record's own comma must end the key; a blank line has no record.
        const std::string_view record = trimVerifierSpace(*line);
        if (comma == std::string_view::npos && !record.empty() && record.front() != ',')
            return LayoutProblem::KeyRunsIntoRecord;
    }
    return std::nullopt;
}

std::optional<LayoutProblem> eventLayoutProblem(LineSpan loadedLines) {
    if (loadedLines.size() < 3)
        return std::nullopt;
    const std::string_view keyLine = loadedLines[1];
    if (keyLine.empty() || keyLine.back() != ',' || keyLine.find(',') != keyLine.size() - 1 ||
        holdsNoKeyText(keyLine.substr(0, keyLine.size() - 1)))
        return LayoutProblem::TextOutsideRecord;

    const auto signatureLine = std::prev(loadedLines.end());
    for (auto line = std::next(loadedLines.begin(), 2); line != signatureLine; ++line)
        if (line->find_first_of(std::string_view(",\0", 2)) != std::string_view::npos)
            return LayoutProblem::TextOutsideRecord;

    const std::string_view signature = *signatureLine;
    if (signature.empty() || signature.front() != ',')
        return LayoutProblem::TextOutsideRecord;
    std::string_view hex = signature.substr(1);
    while (!hex.empty() && isVerifierSpace(hex.back()))
        hex.remove_suffix(1);
    if (hex.empty())
        return LayoutProblem::TextOutsideRecord;
    for (const char c : hex)
        if (isVerifierSpace(c) || c == ',' || c == '\0')
            return LayoutProblem::TextOutsideRecord;
    return std::nullopt;
}

ResultCaption layoutCaption(LayoutProblem problem) {
    switch (problem) {
    case LayoutProblem::NoKey:
        return {"Result: Key line holds no key", CaptionColour::Red};
    case LayoutProblem::TextAfterKey:
        return {"Result: Key line holds text after the key", CaptionColour::Red};
    case LayoutProblem::KeyRunsIntoRecord:
        return {"Result: Record not separated from the key line's key", CaptionColour::Red};
    case LayoutProblem::RecordTooLong:
        return {"Result: Record line too long to be checked as one", CaptionColour::Red};
    case LayoutProblem::TextOutsideRecord:
        break;
    }
    return {"Result: Log holds text outside the signed record", CaptionColour::Red};
}

std::string layoutReason(LayoutProblem problem) {
    switch (problem) {
    case LayoutProblem::NoKey:
        return "The log's key line holds no key, so each record could bring a key of its own.";
    case LayoutProblem::TextAfterKey:
        return "The log's key line holds text after the key, so every record would be checked as that text.";
    case LayoutProblem::KeyRunsIntoRecord:
        return "A record line does not start where the key line's key ends, so it would be checked with another key.";
    case LayoutProblem::RecordTooLong:
        return "A record line is longer than the verifier reads in one piece.";
    case LayoutProblem::TextOutsideRecord:
        break;
    }
    return "The log holds text outside the signed record.";
}
