/*
 * Judges a finished check from outside: it compares the cells shown, the log and out.log with what
 * was really signed and looks for a contradiction to a green result. Control enters at
 * brokenGreenPromise, which settles the key line first and then hands over to one check for
 * transaction rows or one for event rows. Each check stops at the first breach and returns it as
 * text; an empty optional means none was found. Nothing is kept between calls.
 */
#include "GreenPromise.h"

#include "decode/TransactionRow.h"
#include "sequence_token.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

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

std::optional<std::string> brokenTransactionPromise(const ShownCheck &view, LineSpan outLogLines,
                                                    const std::multiset<std::string> &signedTexts) {
    std::map<std::string, int> shownTexts;
    std::map<std::string, int> shownSequences;
    for (int row = 1; row <= view.rowCount(); ++row) {
        // A row without text enters neither map but still takes up its number, so row 3 is paired
        // with outLogLines[2] whatever the rows before it show.
        if (!showsText(view, row, 11))
            continue;
        if (static_cast<std::size_t>(row) > outLogLines.size())
            return rowText(row) + " has no result line in out.log";
        const std::string_view line = outLogLines[static_cast<std::size_t>(row) - 1];
        constexpr std::string_view ok = ",OK";
        // The length is compared first because the subtraction would wrap around for a line
        // shorter than the marker.
        if (line.size() < ok.size() || line.substr(line.size() - ok.size()) != ok)
            return rowText(row) + " passed on a result line that is not DATA,OK: " + std::string(line.substr(0, 200));
        const std::string data(line.substr(0, line.size() - ok.size()));
        if (signedTexts.count(data) == 0)
            return rowText(row) + " shows a text that no signature with the log key covers: " + data.substr(0, 200);
        // A text signed twice may fill two rows; on a third the count is 3 > 2 and the row is
        // reported.
        if (++shownTexts[data] > static_cast<int>(signedTexts.count(data)))
            return rowText(row) + " shows a text signed once on another row too: " + data.substr(0, 200);

        // The row shows that text: its cells are the ones the text makes on its own (the energy column
        // depends on the rows before it).
        TransactionRowDecoder decoder;
        const TransactionRow &own = decoder.decode(row, data + ",OK");
        // Columns 7 and 10 stay out of the comparison. The decoder is new for each row, so it
        // cannot reproduce a value that builds on earlier rows.
        for (int col : {1, 2, 3, 4, 5, 6, 8, 9})
            if (view.cell(col, row) != own.cells.cell(col))
                return rowText(row) + " column " + std::to_string(col) + " shows \"" +
                       view.cell(col, row).substr(0, 100) + "\", not what the signed text makes of it";

        // The number as the verifier read and recorded it: two fields a cell shows alike ("1x" and "2 " both
        // show 0) are still two numbers.
        const std::string sequence =
            std::to_string(exchange::sequence_number(data, exchange::transaction_sequence_token));
        // emplace leaves an existing entry alone, so first->second is the earlier row with this
        // number.
        if (const auto [first, added] = shownSequences.emplace(sequence, row); !added)
            return rowText(row) + " carries sequence number " + sequence + " of " + rowText(first->second) +
                   ", and each record was signed once";
    }
    return std::nullopt;
}

// The row shows all of its line: the event text runs to the line's end, and no byte is trimmed away.
std::optional<std::string> hiddenBytes(std::string_view line) {
    if (line.empty())
        return std::nullopt;
    // Stricter than isspace: any byte up to 0x20 at either end counts, control characters
    // included.
    if (static_cast<unsigned char>(line.front()) <= 0x20 || static_cast<unsigned char>(line.back()) <= 0x20)
        return "bytes the row trims away";
    if (std::count(line.begin(), line.end(), '/') != 3)
        return "not exactly four fields";
    return std::nullopt;
}

// The result line may end in ",OK" or ",ERROR" here, because only the text it is about is
// compared; the verdict was already taken from view.green().
std::optional<std::string> brokenEventPromise(const ShownCheck &view, LineSpan logLines, LineSpan outLogLines,
                                              const SignedFacts &signedFacts) {
    const std::size_t rows = static_cast<std::size_t>(view.rowCount());
    if (rows == 0)
        return std::nullopt;
    // Event rows start at the third log line, so 3 rows need 5 lines; this also keeps logLines[i +
    // 2] in range.
    if (logLines.size() < rows + 2)
        return "the grid shows more event rows than the log has lines";
    std::string joined;
    std::vector<std::string> shownLines;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string_view line = logLines[i + 2];
        // Joined without a separator, so "ab", "c" and "a", "bc" give the same text; only the
        // comparison of lines below tells them apart.
        joined += line;
        if (const std::optional<std::string> hidden = hiddenBytes(line))
            return rowText(static_cast<int>(i) + 1) + " does not show all of its line (" + *hidden +
                   "): " + std::string(line.substr(0, 200));
        if (!line.empty())
            shownLines.emplace_back(line);
    }
    const std::vector<std::string> &texts = *signedFacts.signedWithLogKey;
    const auto signedText = std::find(texts.begin(), texts.end(), joined);
    if (signedText == texts.end())
        return "the event rows, joined, are not a text signed with the log key: " + joined.substr(0, 200);
    // One signed text may have been signed as several templates broke it; the rows must be one of them.
    bool sameLines = false;
    // Index k ties the two lists together: signedLinesWithLogKey needs an entry for each signed
    // text, in the same order and without empty lines, which shownLines leaves out.
    for (std::size_t k = 0; k < texts.size(); ++k)
        sameLines = sameLines || (texts[k] == joined && (*signedFacts.signedLinesWithLogKey)[k] == shownLines);
    if (!sameLines)
        return "the event rows are the signed text broken into other lines than the signer's (an event hidden on "
               "the line before, or a line break moved): " + joined.substr(0, 200);

    // The verifier's one result line is about exactly the joined rows; an exit status of 0 alone is also what
    // a verifier gives that skipped the line.
    if (outLogLines.size() != 1 ||
        (outLogLines[0] != joined + ",OK" && outLogLines[0] != joined + ",ERROR"))
        return "out.log does not hold one result line about the joined event rows (" +
               std::to_string(outLogLines.size()) + " lines)";
    return std::nullopt;
}

} // namespace

std::optional<std::string> brokenGreenPromise(const ShownCheck &view, LogKind kind, LineSpan logLines,
                                              LineSpan outLogLines, const SignedFacts &signedFacts) {
    if (!view.green() || view.rowCount() == 0)
        return std::nullopt;
    // A multiset keeps duplicates, so count() is the number of signatures made over a text.
    const std::multiset<std::string> signedTexts(signedFacts.signedWithLogKey->begin(),
                                                 signedFacts.signedWithLogKey->end());
    if (logLines.size() < 2)
        return "a green run of a log without a key line";
    // With another key, rows without text are no breach yet, and the run goes on to the check for
    // its kind.
    if (keyOfKeyLine(logLines[1]) != signedFacts.logKeyBase64)
        for (int row = 1; row <= view.rowCount(); ++row)
            if (showsText(view, row, kind == LogKind::Events ? 4 : 11))
                return rowText(row) + " shows text, and the key line's key is not the key that signed: " +
                       std::string(logLines[1].substr(0, 200));
    if (kind == LogKind::Transactions)
        return brokenTransactionPromise(view, outLogLines, signedTexts);
    if (kind == LogKind::Events)
        return brokenEventPromise(view, logLines, outLogLines, signedFacts);
    return "a green run of a log of neither kind";
}
