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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// count digits at text[at], a number from min to max; at moves past them.
bool readDigits(std::string_view text, std::size_t &at, std::size_t count, int min, int max) {
    if (at + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isDigit(text[at + i]))
            return false;
        value = value * 10 + (text[at + i] - '0');
    }
    at += count;
    return value >= min && value <= max;
}

bool readChar(std::string_view text, std::size_t &at, char c) {
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

bool isEventDate(std::string_view date) {
    std::size_t at = 0;
    if (!(readDigits(date, at, 4, 0, 9999) && readChar(date, at, '-') && readDigits(date, at, 2, 1, 12) &&
          readChar(date, at, '-') && readDigits(date, at, 2, 1, 31) && readChar(date, at, 'T') &&
          readDigits(date, at, 2, 0, 23) && readChar(date, at, ':') && readDigits(date, at, 2, 0, 59) &&
          readChar(date, at, ':') && readDigits(date, at, 2, 0, 60)))
        return false;
    if (readChar(date, at, '.')) {
        const std::size_t digits = at;
        while (at < date.size() && isDigit(date[at]))
            ++at;
        if (at == digits)
            return false;
    }
    if (at == date.size())
        return true;
    if (readChar(date, at, 'Z'))
        return at == date.size();
    if (!readChar(date, at, '+') && !readChar(date, at, '-'))
        return false;
    if (!readDigits(date, at, 2, 0, 23))
        return false;
    readChar(date, at, ':');
    return readDigits(date, at, 2, 0, 59) && at == date.size();
}

bool isDigits(std::string_view field) {
    if (field.empty())
        return false;
    for (const char c : field)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace

bool isWholeEventLine(std::string_view line) {
    if (line.empty())
        return true;
    const auto trimmedByRow = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    if (trimmedByRow(line.front()) || trimmedByRow(line.back()))
        return false;
    std::size_t slashes[3];
    std::size_t from = 0;
    for (std::size_t &slash : slashes) {
        slash = line.find('/', from);
        if (slash == std::string_view::npos)
            return false;
        from = slash + 1;
    }
    if (line.find('/', from) != std::string_view::npos)
        return false;
    return isEventDate(line.substr(0, slashes[0])) &&
           isDigits(line.substr(slashes[0] + 1, slashes[1] - slashes[0] - 1)) &&
           isDigits(line.substr(slashes[1] + 1, slashes[2] - slashes[1] - 1));
}

std::optional<LayoutProblem> transactionLayoutProblem(LineSpan loadedLines) {
    if (loadedLines.size() < 2)
        return std::nullopt;
    const std::string_view keyLine = loadedLines[1];
    if (holdsNul(keyLine))
        return LayoutProblem::NulInKeyLine;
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
    if (holdsNul(keyLine))
        return LayoutProblem::NulInKeyLine;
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

    // Where one event ends and the next begins is not signed; only lines that each hold one whole event
    // leave the joined text one way to be cut.
    for (auto line = std::next(loadedLines.begin(), 2); line != signatureLine; ++line)
        if (!isWholeEventLine(*line))
            return LayoutProblem::EventNotWhole;
    return std::nullopt;
}

Phrase layoutReason(LayoutProblem problem) {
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
        return phrase(N_("An event line does not hold exactly one whole event (date, number, code, text), so where the "
                         "signed events begin and end is not what the rows show."),
                      {});
    case LayoutProblem::OtherRecordChecked:
        return phrase(N_("The verifier's result is not about exactly the record the rows show."), {});
    case LayoutProblem::TextOutsideRecord:
        break;
    }
    return phrase(N_("The log holds text outside the signed record."), {});
}

} // namespace logcheck
