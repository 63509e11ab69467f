// An event log as a whole: the sequence check over the rows, the signed record written to in.log, and
// the result label after the verifier ran.
#include "decode/EventLog.h"

#include "InLogLines.h"
#include "ShownCaption.h"
#include "files/LineList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

// An event log whose event lines carry these sequence fields; an empty entry stands for a blank line.
std::vector<std::string> eventLog(const std::vector<std::string> &sequences) {
    // Header, key line and signature line frame the events. Only the lines between them become
    // rows, so sequences[i] lands in row i + 1.
    std::vector<std::string> lines = {"EventLog2", "K,"};
    // The sequence goes in as raw text between the date and the code 60, so a case can give "002"
    // or "A" as easily as a plain number.
    for (const std::string &sequence : sequences)
        lines.push_back(sequence.empty() ? "  " : "2018-01-29T14:30:00Z/" + sequence + "/60/t");
    lines.push_back(",S");
    return lines;
}

// Rows count from 1, so element 0 of the result belongs to row 1. A row without a verdict stays
// nullopt and is thereby kept apart from a row that passed with 0.
std::vector<std::optional<std::uint8_t>> verdictsOf(const DecodedRows &rows) {
    std::vector<std::optional<std::uint8_t>> verdicts;
    for (int row = 1; row <= rows.lastRow(); ++row)
        verdicts.push_back(rows.verdict(row));
    return verdicts;
}

constexpr std::nullopt_t none = std::nullopt;

} // namespace

// Each number is held against its own row number, not against the number before it. With 1, 2, 9,
// 4 only row 3 fails, because row 4 does carry 4. With 1, 2, 4, 5 a single lost event fails both
// rows after the gap, so the count is 2.
TEST(EventLog, RowIMustCarrySequenceNumberI) {
    const struct {
        const char *name;
        std::vector<std::string> sequences;
        std::vector<std::optional<std::uint8_t>> verdicts;
        std::int32_t errorCount;
    } cases[] = {
        {"in order", {"1", "2", "3"}, {0, 0, 0}, 0},
        {"one missing", {"1", "2", "4", "5"}, {0, 0, 1, 1}, 2},
        {"one wrong", {"1", "2", "9", "4"}, {0, 0, 1, 0}, 1},
        {"a blank line takes a row number", {"1", "", "2"}, {0, none, 1}, 1},
        {"first event numbered 5", {"5", "6", "7"}, {1, 1, 1}, 3},
        {"leading zeros", {"01", "002"}, {0, 0}, 0},
        {"no number", {"A", ""}, {1, none}, 1},
        {"no event line", {}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EventResults results = decodeEventLog(eventLog(c.sequences));
        // The four columns are there even when the log has no event line, as in the last case.
        EXPECT_EQ(results.rows.colCount(), 4);
        EXPECT_EQ(verdictsOf(results.rows), c.verdicts);
        // The count is the number of rows with verdict 1. Blank rows have no verdict and add
        // nothing, though they use up a row number.
        EXPECT_EQ(results.errorCount, c.errorCount);
    }
}

TEST(EventLog, RowsShowTheRaisedCopyWhileTheRecordKeepsTheLineAsRead) {
    const std::vector<std::string> loaded = {"eventlog2", "K,", " d1/1/62/lower case ", "", ",S"};
    const EventResults results = decodeEventLog(loaded);
    ASSERT_EQ(results.rows.lastRow(), 2);
    // The columns are in another order than the fields of the line: sequence, date, type name,
    // text, against date/sequence/code/text in the log.
    EXPECT_EQ(results.rows.cell(0, 1), "1");
    EXPECT_EQ(results.rows.cell(1, 1), "D1");
    EXPECT_EQ(results.rows.cell(2, 1), "Temperature log");
    EXPECT_EQ(results.rows.cell(3, 1), "LOWER CASE");
    // The empty line keeps its place as row 2, with four empty cells, so later events would still
    // be numbered by their line.
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(results.rows.cell(col, 2), "");
    // The record drops the header line and joins the rest without separators. Case and the blanks
    // around the event must survive here, since a signature over the bytes would not match a
    // trimmed or raised copy.
    EXPECT_EQ(joinEventRecord(loaded), "K, d1/1/62/lower case ,S");
}

TEST(EventLog, EmptyLineAfterTheSignatureMakesTheSignatureLineARow) {
    const std::vector<std::string> loaded = {"eventlog2", "K,", "D/1/60/T", ",s", ""};
    const EventResults results = decodeEventLog(loaded);
    // The signature line is found by position, as the last line, not by its comma. The empty line
    // takes that place here, so ",s" is read as the second event.
    ASSERT_EQ(results.rows.lastRow(), 2);
    EXPECT_EQ(results.rows.cell(0, 2), "-1");
    EXPECT_EQ(results.rows.cell(1, 2), ",S");
    EXPECT_EQ(results.rows.cell(2, 2), "Unknown event");
    // Row 2 has no sequence field, which reads as -1 and not as 2: that is the one error. The
    // record itself is the same as without the extra empty line.
    EXPECT_EQ(results.errorCount, 1);
    EXPECT_EQ(joinEventRecord(loaded), "K,D/1/60/T,s");
}

TEST(EventLog, TooShortLogEndsAtOnce) {
    const struct {
        std::vector<std::string> loaded;
        bool empty;
    } cases[] = {
        {{"eventlog2"}, true},
        {{"eventlog2", "K,"}, true},
        {{"eventlog2", "K,", ",S"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.loaded.size());
        // Fewer than three lines cannot hold header, key and signature, and the run ends with this
        // caption. Three lines are enough to go on, even though they give no row either.
        EXPECT_EQ(eventStartCaption(c.loaded),
                  c.empty ? std::optional<ShownCaption>({"Log is empty!", CaptionColour::Red}) : std::nullopt);
        EXPECT_EQ(decodeEventLog(c.loaded).rows.lastRow(), 0);
    }
}

TEST(EventLog, InLogHoldsTheJoinedRecordAndOneLineFeed) {
    const std::vector<std::string> loaded = {"EventLog2", "K,", "D1/1/60/T1", "D2/2/61/T2", ",S"};
    const std::string bytes = joinLines(eventInLogLines(loaded));
    EXPECT_EQ(bytes, "K,D1/1/60/T1D2/2/61/T2,S\n");
    // 2 bytes for "K,", twice 10 for the events, 2 for ",S" and 1 for the line feed make 25. A
    // line feed kept between the events would show up here.
    EXPECT_EQ(bytes.size(), 25u);

    // Every line after the header empty: nothing to sign, and in.log is an empty file.
    EXPECT_EQ(eventInLogLines({"EventLog2", "", "", " "}), std::vector<std::string>{" "});
    EXPECT_EQ(eventInLogLines({"EventLog2", "", "", ""}), std::vector<std::string>{});
    // A line that holds only its line end counts as empty. With no record the list has no element
    // at all, so not even a line feed is written.
    EXPECT_EQ(joinLines(eventInLogLines({"EventLog2", "", "\r\n", ""})), "");
}

TEST(EventLog, LineEndsMakeNoDifference) {
    const std::string withLf = "EventLog2\nK,\nD1/1/60/T1\nD2/2/61/T2\n,S\n";
    const std::string expected = "K,D1/1/60/T1D2/2/61/T2,S";
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"LF", withLf},
        {"CR LF", "EventLog2\r\nK,\r\nD1/1/60/T1\r\nD2/2/61/T2\r\n,S\r\n"},
        {"lone CR", "EventLog2\rK,\rD1/1/60/T1\rD2/2/61/T2\r,S"},
    };
    const EventResults reference = decodeEventLog(splitLines(withLf));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> loaded = splitLines(c.bytes);
        EXPECT_EQ(eventInLogLines(loaded), std::vector<std::string>{expected});
        const EventResults results = decodeEventLog(loaded);
        // Two rows also show that the closing line end does not make an extra empty line.
        // Otherwise ",S" would no longer be last and would become row 3.
        ASSERT_EQ(results.rows.lastRow(), 2);
        for (int row = 1; row <= 2; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(results.rows.cell(col, row), reference.rows.cell(col, row));
        EXPECT_EQ(results.errorCount, 0);
    }

    // Lines that still hold their line ends give the same record.
    EXPECT_EQ(joinEventRecord({"EventLog2\r\n", "K,\r\n", "D1/1/60/T1\r", "\n", "D2/2/61/T2\r\n", ",S"}), expected);
}

TEST(EventLog, RejectedRecordFlagsEveryRow) {
    EventResults results = decodeEventLog(eventLog({"1", "", "3"}));
    // Exit status 0 leaves the verdicts of the sequence check as they are, the missing one of the
    // blank row included.
    applyVerifierVerdict(results.rows, 0);
    EXPECT_EQ(verdictsOf(results.rows), (std::vector<std::optional<std::uint8_t>>{0, none, 0}));
    // One signature covers the whole record, so a failure cannot be pinned to a row. Every verdict
    // is overwritten, even that of the blank row, which had none.
    applyVerifierVerdict(results.rows, 154);
    EXPECT_EQ(verdictsOf(results.rows), (std::vector<std::optional<std::uint8_t>>{1, 1, 1}));
}

TEST(EventLog, CaptionFirstMatchWins) {
    const struct {
        int exitStatus;
        std::int32_t errorCount;
        bool recordEmpty;
        ShownCaption caption;
    } cases[] = {
        {154, 2, false, {"Result: Digital signature verification failed [154]", CaptionColour::Red}},
        {1, 0, false, {"Result: Digital signature verification failed [1]", CaptionColour::Red}},
        {-1, 0, true, {"Result: Digital signature verification failed [-1]", CaptionColour::Red}},
        {0, 2, false, {"Result: 2 Errors", CaptionColour::Red}},
        {0, 0, true, {"Log is empty!", CaptionColour::Red}},
        {0, 0, false, {"Result: OK!", CaptionColour::Green}},
    };
    // A nonzero exit status comes first: it hides the 2 errors of the first case and the empty
    // record of the third. "Result: OK!" is left for a run with status 0, no error and a record
    // that is not empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.text);
        EXPECT_EQ(eventCaption(c.exitStatus, c.errorCount, c.recordEmpty), c.caption);
    }
}
