#include "GreenPromise.h"

#include "decode/FieldNumber.h"
#include "decode/LineFields.h"
#include "decode/TransactionRow.h"
#include "sequence_token.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>

using namespace logcheck;

namespace {

// The cast matters: isspace is undefined for a negative char, which a byte from 0x80 up can be.
// The result is a view into the caller's text.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Without a comma, find gives npos and substr keeps the whole line; " AB ,x" gives "AB".
std::string_view keyOfKeyLine(std::string_view keyLine) {
    return trimmed(keyLine.substr(0, keyLine.find(',')));
}

// Column 0 does not count and colCount is exclusive: 11 looks at columns 1 to 10, 4 at columns 1
// to 3.
bool showsText(const ShownCheck &view, int row, int colCount) {
    for (int col = 1; col < colCount; ++col)
        if (!view.cell(col, row).empty())
            return true;
    return false;
}

std::string rowText(int row) {
    return "row " + std::to_string(row);
}

// The energy a record's cell must show: 0.00 kWh for a start, else its reading less the reading of the latest
// start above it that shows a signed text of the same transaction ID; none when there is no such
// start or a reading is no plain number of Wh.
struct TransactionStart {
    std::int64_t wattHours;
};

// A reading as a charger writes one: digits and "Wh" in any case, with blanks, tabs or a "+" before them and the
// bytes the row trims around it; none for anything else, whose energy this check leaves alone.
std::optional<std::int64_t> plainWattHours(std::string_view field) {
    while (!field.empty() && static_cast<unsigned char>(field.front()) <= 0x20)
        field.remove_prefix(1);
    while (!field.empty() && static_cast<unsigned char>(field.back()) <= 0x20)
        field.remove_suffix(1);
    if (field.size() < 3 || (field[field.size() - 2] != 'W' && field[field.size() - 2] != 'w') ||
        (field.back() != 'H' && field.back() != 'h'))
        return std::nullopt;
    field.remove_suffix(2);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty() || field.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string energyText(std::int64_t wattHours) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f kWh", static_cast<double>(wattHours) / 1000.0);
    return text;
}

std::optional<std::string> brokenTransactionPromise(const ShownCheck &view, LineSpan outLogLines,
                                                    const std::multiset<std::string> &signedTexts) {
    std::map<std::string, int> shownTexts;
    std::map<std::string, int> shownSequences;
    std::map<std::string, TransactionStart> starts; // by transaction ID
    for (int row = 1; row <= view.rowCount(); ++row) {
        if (!showsText(view, row, 11))
            continue;
        if (static_cast<std::size_t>(row) > outLogLines.size())
            return rowText(row) + " has no result line in out.log";
        const std::string_view line = outLogLines[static_cast<std::size_t>(row) - 1];
        constexpr std::string_view ok = ",OK";
        if (line.size() < ok.size() || line.substr(line.size() - ok.size()) != ok)
            return rowText(row) + " passed on a result line that is not DATA,OK: " + std::string(line.substr(0, 200));
        const std::string data(line.substr(0, line.size() - ok.size()));
        if (signedTexts.count(data) == 0)
            return rowText(row) + " shows a text that no signature with the log key covers: " + data.substr(0, 200);
        if (++shownTexts[data] > static_cast<int>(signedTexts.count(data)))
            return rowText(row) + " shows a text signed once on another row too: " + data.substr(0, 200);

        // The row shows that text: its cells are the ones the text makes on its own (the energy column
        // depends on the rows before it).
        TransactionRowDecoder decoder;
        const TransactionRow &own = decoder.decode(row, data + ",OK");
        for (int col : {1, 2, 3, 4, 5, 6, 8, 9})
            if (view.cell(col, row) != own.cells.cell(col))
                return rowText(row) + " column " + std::to_string(col) + " shows \"" +
                       view.cell(col, row).substr(0, 100) + "\", not what the signed text makes of it";

        // The energy follows from signed readings of this transaction alone: a start row of another transaction,
        // or one nobody signed, must not set what this row shows.
        {
            std::array<std::string_view, 9> fields{};
            std::string_view rest = trimControlBytes(data);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const std::size_t slash = rest.find('/');
                fields[k] = rest.substr(0, slash);
                rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            }
            const std::int32_t number = fieldInt32Or(fields[0], -1);
            const std::string type = number >= 1 && number <= 3 ? std::to_string(number) : std::string();
            const std::string transaction(trimmed(fields[5]));
            const std::optional<std::int64_t> reading = plainWattHours(upToComma(fields[6]));
            std::optional<std::string> expected;
            bool judged = reading.has_value();
            if (type == "1" && reading) {
                starts[transaction] = {*reading};
                expected = energyText(0);
            } else if (type == "1") {
                starts.erase(transaction);
            } else if ((type == "2" || type == "3") && reading) {
                if (const auto start = starts.find(transaction); start != starts.end())
                    expected = energyText(*reading - start->second.wattHours);
            } else {
                judged = false;
            }
            if (judged && (!expected || view.cell(7, row) != *expected) && !view.problemNames(row))
                return rowText(row) + " shows the energy \"" + view.cell(7, row) + "\", not " +
                       (expected ? "\"" + *expected + "\""
                                 : "one that follows from a signed start of its transaction") +
                       ", and no problem names the row";
        }

        // The number as the verifier read and recorded it: two fields a cell shows alike ("1x" and "2 " both
        // show 0) are still two numbers.
        const std::string sequence =
            std::to_string(exchange::sequence_number(data, exchange::transaction_sequence_token));
        if (const auto [first, added] = shownSequences.emplace(sequence, row); !added)
            return rowText(row) + " carries sequence number " + sequence + " of " + rowText(first->second) +
                   ", and each record was signed once";
    }
    return std::nullopt;
}

// Where an event begins, read with a regular expression and the calendar, apart from the run's own reader: a
// date in one of the charger's forms, "/", a number (blanks and tabs, a sign, digits) and "/". The end of that
// beginning, or none when no event begins at text[at].
std::optional<std::size_t> eventBeginningEnd(std::string_view text, std::size_t at) {
    static const std::regex iso(R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2})(?::(\d{2}))?(?:[.,](\d+))?)"
                                R"((?:[Zz]|[+-](\d{2})(?::?(\d{2}))?)?/[ \t]*[+-]?\d+/)");
    static const std::regex dayFirst(R"(^(\d{2})\.(\d{2})\.(\d{4}) (\d{2}):(\d{2})(?::(\d{2}))?/[ \t]*[+-]?\d+/)");
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    // A beginning is short unless its number has a long run of blanks: enough of the text for any of them.
    const std::string part(text.substr(at, 4096));
    std::smatch match;
    const auto number = [&](int group) { return match[group].matched ? std::stoi(match[group].str()) : 0; };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, zoneHours = 0, zoneMinutes = 0;
    bool fractionZero = true;
    if (std::regex_search(part, match, iso)) {
        year = number(1), month = number(2), day = number(3), hour = number(4), minute = number(5);
        second = number(6), zoneHours = number(8), zoneMinutes = number(9);
        fractionZero = match[7].str().find_first_not_of('0') == std::string::npos;
    } else if (std::regex_search(part, match, dayFirst)) {
        day = number(1), month = number(2), year = number(3), hour = number(4), minute = number(5);
        second = number(6);
    } else {
        return std::nullopt;
    }
    if (month < 1 || month > 12 ||
        !std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
             .ok() ||
        hour > 24 || minute > 59 || second > 60 || zoneHours > 23 || zoneMinutes > 59 ||
        (hour == 24 && (minute != 0 || second != 0 || !fractionZero)))
        return std::nullopt;
    return at + static_cast<std::size_t>(match.length(0));
}

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && isBlankOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

// The events of a signer's lines, as the signed bytes read under the event line's shape: a line that does not begin
// with an event continues the one before (a line break before a text that is no event is no event's end), a line
// in whose code or text an event begins holds two, and lines of blanks hold none. Each without its outer blanks.
std::vector<std::string> signersEvents(const std::vector<std::string> &lines) {
    std::vector<std::string> joinedEvents;
    for (const std::string &line : lines) {
        const std::string_view text = line;
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos && !joinedEvents.empty()) {
            joinedEvents.back() += line;
            continue;
        }
        if (joinedEvents.empty() || (first != std::string_view::npos && eventBeginningEnd(text, first)))
            joinedEvents.push_back(line);
        else
            joinedEvents.back() += line;
    }
    std::vector<std::string> events;
    for (const std::string &event : joinedEvents) {
        const std::string_view text = event;
        std::size_t start = 0;
        std::size_t scan = 0;
        if (const auto first = text.find_first_not_of(" \t"); first != std::string_view::npos)
            if (const auto end = eventBeginningEnd(text, first))
                scan = *end;
        for (std::size_t at = scan; at < text.size(); ++at) {
            const auto end = eventBeginningEnd(text, at);
            if (!end)
                continue;
            events.emplace_back(withoutBlanks(text.substr(start, at - start)));
            start = at;
            at = *end - 1;
        }
        if (!withoutBlanks(text.substr(start)).empty())
            events.emplace_back(withoutBlanks(text.substr(start)));
    }
    return events;
}

// The row shows its line as the grid shows it: the date before the first "/", the text everything after the third
// (a "/" in it included), nothing trimmed away but blanks and tabs.
std::optional<std::string> hiddenBytes(const ShownCheck &view, int row, std::string_view line) {
    const std::string_view text = withoutBlanks(line);
    if (text.empty())
        return std::nullopt;
    if (static_cast<unsigned char>(text.front()) <= 0x20 || static_cast<unsigned char>(text.back()) <= 0x20)
        return "bytes the row trims away";
    std::string shown(text);
    for (char &c : shown)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::size_t slash = shown.find('/');
    if (view.cell(1, row) != shown.substr(0, slash))
        return "a date cell that is not the line's date";
    for (int more = 0; more < 2 && slash != std::string::npos; ++more)
        slash = shown.find('/', slash + 1);
    if (view.cell(3, row) != (slash == std::string::npos ? std::string() : shown.substr(slash + 1)))
        return "a text cell that is not all of the line after its third \"/\"";
    return std::nullopt;
}

std::optional<std::string> brokenEventPromise(const ShownCheck &view, LineSpan logLines, LineSpan outLogLines,
                                              const SignedTexts &signer) {
    const std::size_t rows = static_cast<std::size_t>(view.rowCount());
    if (rows == 0)
        return std::nullopt;
    if (logLines.size() < rows + 2)
        return "the grid shows more event rows than the log has lines";
    std::string joined;
    std::vector<std::string> shownLines;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string_view line = logLines[i + 2];
        joined += line;
        if (const std::optional<std::string> hidden = hiddenBytes(view, static_cast<int>(i) + 1, line))
            return rowText(static_cast<int>(i) + 1) + " does not show all of its line (" + *hidden +
                   "): " + std::string(line.substr(0, 200));
        if (!withoutBlanks(line).empty())
            shownLines.emplace_back(withoutBlanks(line));
    }
    const std::vector<std::string> &texts = *signer.texts;
    const auto signedText = std::find(texts.begin(), texts.end(), joined);
    if (signedText == texts.end())
        return "the event rows, joined, are not a text signed with the key line's key: " + joined.substr(0, 200);
    // One signed text may have been signed as several templates broke it; the rows must be one of them, as its
    // bytes read as events.
    bool sameLines = false;
    for (std::size_t k = 0; k < texts.size(); ++k)
        sameLines = sameLines || (texts[k] == joined && signersEvents((*signer.lines)[k]) == shownLines);
    if (!sameLines)
        return "the event rows are the signed text broken into other lines than the signer's (an event hidden on "
               "the line before, or a line break moved): " +
               joined.substr(0, 200);

    // The verifier's one result line is about exactly the joined rows; an exit status of 0 alone is also what
    // a verifier gives that skipped the line.
    if (outLogLines.size() != 1 || (outLogLines[0] != joined + ",OK" && outLogLines[0] != joined + ",ERROR"))
        return "out.log does not hold one result line about the joined event rows (" +
               std::to_string(outLogLines.size()) + " lines)";
    return std::nullopt;
}

} // namespace

std::optional<std::string> brokenGreenPromise(const ShownCheck &view, LogKind kind, LineSpan logLines,
                                              LineSpan outLogLines, const SignedFacts &signedFacts) {
    if (!view.green() || view.rowCount() == 0)
        return std::nullopt;
    if (logLines.size() < 2)
        return "a green run of a log without a key line";
    // The promise is about the key the key line holds: the log key, or the forger's, whose own log it then is.
    const std::string_view keyLineKey = keyOfKeyLine(logLines[1]);
    const SignedTexts *signer = keyLineKey == signedFacts.logKey.keyBase64      ? &signedFacts.logKey
                                : keyLineKey == signedFacts.forgerKey.keyBase64 ? &signedFacts.forgerKey
                                                                                : nullptr;
    if (!signer)
        for (int row = 1; row <= view.rowCount(); ++row)
            if (showsText(view, row, kind == LogKind::Events ? 4 : 11))
                return rowText(row) + " shows text, and the key line's key is not a key that signed: " +
                       std::string(logLines[1].substr(0, 200));
    if (!signer)
        return std::nullopt;
    const std::multiset<std::string> signedTexts(signer->texts->begin(), signer->texts->end());
    if (kind == LogKind::Transactions)
        return brokenTransactionPromise(view, outLogLines, signedTexts);
    if (kind == LogKind::Events)
        return brokenEventPromise(view, logLines, outLogLines, *signer);
    return "a green run of a log of neither kind";
}

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool isHexSignatureLine(std::string_view line, bool leadingComma) {
    if (leadingComma) {
        if (line.empty() || line.front() != ',')
            return false;
        line.remove_prefix(1);
    }
    return !line.empty() && line.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A record as a charger writes it: nine fields, the type 1 to 3, the reading digits and "Wh", the sequence number
// given, only printable ASCII and no comma.
bool isCleanRecord(std::string_view data, std::size_t sequence) {
    static const std::regex record(R"(^[123]/\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z/[A-Za-z0-9-]+/\d+/[0-9A-F]+/)"
                                   R"([A-Za-z0-9]+/\d+Wh/([1-9]\d*)/\d+$)");
    std::match_results<std::string_view::const_iterator> match;
    return std::regex_match(data.begin(), data.end(), match, record) && match[1].str() == std::to_string(sequence);
}

// An event line as a charger writes it: its beginning reads, its number is the row's, no event begins in its
// text, and it holds only printable ASCII, no comma.
bool isCleanEvent(std::string_view line, std::size_t sequence) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e || c == ',')
            return false;
    const std::optional<std::size_t> end = eventBeginningEnd(line, 0);
    if (!end || line.empty() || line.back() == ' ')
        return false;
    for (std::size_t at = *end; at < line.size(); ++at)
        if (eventBeginningEnd(line, at))
            return false;
    const std::size_t first = line.find('/');
    const std::size_t second = line.find('/', first + 1);
    return line.substr(first + 1, second - first - 1) == std::to_string(sequence);
}

} // namespace

std::optional<std::string> cleanLogNotGreen(const ShownCheck &view, LogKind kind, LineSpan logLines,
                                            const SignedFacts &signedFacts, bool forgerSignedAnything) {
    if (view.green() || forgerSignedAnything || logLines.size() < 3 ||
        logLines[1] != std::string(signedFacts.logKey.keyBase64) + ",")
        return std::nullopt;
    const std::vector<std::string> &texts = *signedFacts.logKey.texts;
    const std::string header = lowerCase(logLines[0]);
    if (kind == LogKind::Transactions) {
        if (header != "kerva transactions export" || texts.size() != logLines.size() - 2)
            return std::nullopt;
        for (std::size_t i = 2; i < logLines.size(); ++i) {
            const std::string &data = texts[i - 2];
            const std::string_view line = logLines[i];
            if (!line.starts_with(data) || line.size() <= data.size() + 1 || line[data.size()] != ',' ||
                !isHexSignatureLine(line.substr(data.size() + 1), false) || !isCleanRecord(data, i - 1))
                return std::nullopt;
        }
        return "a transaction log signed record by record, as a charger writes it, is not green";
    }
    if (kind == LogKind::Events) {
        if (header != "kerva eventlog2 export" || texts.size() != 1 || logLines.size() < 4 ||
            !isHexSignatureLine(logLines.back(), true))
            return std::nullopt;
        const std::vector<std::string> &lines = signedFacts.logKey.lines->front();
        if (lines.size() != logLines.size() - 3)
            return std::nullopt;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (logLines[i + 2] != lines[i] || !isCleanEvent(lines[i], i + 1))
                return std::nullopt;
        return "an event log signed as a charger writes it is not green";
    }
    return std::nullopt;
}
