// One grid row per result line of a transaction log: the cells, the validity code and its precedence,
// and the start reading that status and commit rows are measured against.
#include "decode/TransactionRow.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

// A result line as the verifier writes it: the record data, then its status marker.
std::string resultLine(const std::string &type, const std::string &reading, const std::string &sequence = "5",
                       const std::string &errorCode = "0", const std::string &marker = ",OK") {
    // With the defaults, type "1" and reading "10Wh" give
    // "1/2018-01-29t14:30:00z/unit7/1/id-a1/tx9/10Wh/5/0,OK". The fixed fields are in lower case,
    // so a cell in capitals shows that the decoder raised the line.
    return type + "/2018-01-29t14:30:00z/unit7/1/id-a1/tx9/" + reading + "/" + sequence + "/" + errorCode + marker;
}

std::vector<std::string> cellsOf(const TransactionRow &row) {
    // Copied into strings, a row compares with a plain list in one step, and a wrong number of
    // cells fails as well as a wrong text.
    std::vector<std::string> cells;
    for (int col = 0; col < row.cells.count(); ++col)
        cells.emplace_back(row.cells.cell(col));
    return cells;
}

} // namespace

TEST(TransactionRow, FillsElevenColumnsFromTheRaisedLine) {
    TransactionRowDecoder decoder;
    // The blanks in front and the trailing " \r" must not reach the first and last fields. As a
    // start row it is measured against its own reading, 1000 - 1000, hence 0.00 kWh in the
    // expected cells.
    const TransactionRow &row = decoder.decode(12, "  " + resultLine("1", "1000wh") + " \r");
    EXPECT_FALSE(row.empty);
    EXPECT_EQ(row.validity, 0);
    EXPECT_EQ(cellsOf(row), (std::vector<std::string>{"12", "Start transaction", "2018-01-29T14:30:00Z", "UNIT7", "1",
                                                      "ID-A1", "TX9", "0.00 kWh", "5", "0", "Yes"}));
}

TEST(TransactionRow, JudgesEachLineByItsOwnText) {
    // Numbers are cut to 32 bits: sequence -1 shows as 4294967295 (2^32 - 1), and 4294967297 (2^32
    // + 1) becomes 1, which makes a type code of that value a start transaction. Text that is no
    // number, such as ABC, gives 0.
    const struct {
        const char *name;
        std::string line;
        std::array<const char *, 10> columns; // 1 to 10
        int validity;
    } cases[] = {
        {"status marker ERROR",
         resultLine("3", "2000Wh", "6", "17", ",ERROR"),
         {"Commit transaction", "2018-01-29T14:30:00Z", "UNIT7", "1", "ID-A1", "TX9", "2.00 kWh", "6", "17", "No(5)"},
         5},
        {"pubkey error",
         resultLine("2", "1000Wh", "6", "17", ", PUBKEY ERROR"),
         {"Status update", "2018-01-29T14:30:00Z", "UNIT7", "1", "ID-A1", "TX9", "1.00 kWh", "6", "17", "No(4)"},
         4},
        {"missing-sequence line",
         "///////7/,MISSING SEQUENCE",
         {"Invalid transaction code", "", "", "", "", "", "Invalid", "7", "0", "No(6)"},
         6},
        {"type 7 shows the absolute reading",
         resultLine("7", "2500Wh"),
         {"Invalid transaction code", "2018-01-29T14:30:00Z", "UNIT7", "1", "ID-A1", "TX9", "2.50 kWh", "5", "0",
          "No(1)"},
         1},
        {"reading above 2^31 Wh",
         resultLine("7", "3000000000Wh"),
         {"Invalid transaction code", "2018-01-29T14:30:00Z", "UNIT7", "1", "ID-A1", "TX9", "3000000.00 kWh", "5", "0",
          "No(1)"},
         1},
        {"sequence -1 and error code ABC",
         resultLine("1", "1Wh", "-1", "ABC"),
         {"Start transaction", "2018-01-29T14:30:00Z", "UNIT7", "1", "ID-A1", "TX9", "0.00 kWh", "4294967295", "0",
          "Yes"},
         0},
        {"sequence ABC",
         resultLine("1", "1Wh", "ABC", "4294967297"),
         {"Start transaction", "2018-01-29T14:30:00Z", "UNIT7", "1", "ID-A1", "TX9", "0.00 kWh", "0", "1", "Yes"},
         0},
        {"type code wraps to 32 bits",
         resultLine("4294967297", "1Wh"),
         {"Start transaction", "2018-01-29T14:30:00Z", "UNIT7", "1", "ID-A1", "TX9", "0.00 kWh", "5", "0", "Yes"},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new decoder for each case keeps one case's start reading out of the next. The status
        // and commit lines here have no start row before them, so they are measured against -1:
        // 2000 Wh counts as 2001 and still shows as 2.00 kWh.
        TransactionRowDecoder decoder;
        const TransactionRow &row = decoder.decode(1, c.line);
        // The loop below reads columns up to 10, so a shorter row has to end the test here.
        ASSERT_EQ(row.cells.count(), 11);
        // Column 0 holds the grid row number and is left out, which is why column 1 is compared
        // with columns[0].
        for (int col = 1; col <= 10; ++col)
            EXPECT_EQ(row.cells.cell(col), c.columns[static_cast<std::size_t>(col - 1)]) << "column " << col;
        EXPECT_EQ(row.validity, c.validity);
    }
}

TEST(TransactionRow, MeterReadingNeedsItsUnitRightAfterTheDigits) {
    // Type 7 keeps the start reading out of the way: the cell shows w / 1000.
    const struct {
        const char *reading;
        const char *shown;
        // Type 7 is itself an invalid code, so 1 is the best result a reading can get here. 2
        // means that the last two characters were not the unit, 3 that what is left without them
        // is no valid number. "12340XY" leaves 12340 and gets 2; "1WH00" leaves "1WH" and gets 3.
        int validity;
    } cases[] = {
        {"1000Wh", "1.00 kWh", 1},
        {"1000wh", "1.00 kWh", 1},
        {" 1000WH ", "1.00 kWh", 1},
        {"1000Wh,rest", "1.00 kWh", 1}, // the reading ends at a comma
        {"1000 Wh", "Invalid", 3},
        {"12kWh", "Invalid", 3},
        {"-5Wh", "Invalid", 3},
        {"1000", "0.01 kWh", 2}, // no unit: the last two digits are dropped all the same
        {"12340XY", "12.34 kWh", 2},
        {"1WH00", "Invalid", 3},
        {"W", "Invalid", 3},
        {"", "Invalid", 3},
        {"99999999999999999999Wh", "Invalid", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reading);
        TransactionRowDecoder decoder;
        const TransactionRow &row = decoder.decode(1, resultLine("7", c.reading));
        EXPECT_EQ(row.cells.cell(7), c.shown);
        EXPECT_EQ(row.validity, c.validity);
    }
}

TEST(TransactionRow, ValidityPrecedence) {
    // Several faults can meet in one line, and one code wins. Type 0 alone gives 1, a missing unit
    // beats it with 2, and an unreadable reading beats that with 3. A marker outranks all of
    // these: type 0 with "-5" and ",ERROR" gives 5. Among the markers, PUBKEY ERROR wins over OK,
    // and MISSING SEQUENCE wins over PUBKEY ERROR.
    const struct {
        std::string line;
        int validity;
    } cases[] = {
        {resultLine("1", "10Wh"), 0},
        {resultLine("0", "10Wh"), 1},
        {resultLine("0", "1000"), 2},
        {resultLine("0", "-5"), 3},
        {resultLine("0", "-5", "5", "0", ",ERROR"), 5},
        {resultLine("0", "-5", "5", "0", ", PUBKEY ERROR"), 4},
        {resultLine("1", "10Wh", "5", "0", ",OK, PUBKEY ERROR"), 4},
        {resultLine("1", "10Wh", "5", "0", ", PUBKEY ERROR,MISSING SEQUENCE"), 6},
        {resultLine("1", "10Wh", "5", "0", ",ok"), 0}, // letters are raised before the markers are searched
    };
    for (const auto &c : cases) {
        // The cases carry no name, so the line itself identifies a failing one.
        SCOPED_TRACE(c.line);
        TransactionRowDecoder decoder;
        EXPECT_EQ(decoder.decode(1, c.line).validity, c.validity);
    }
}

TEST(TransactionRow, StatusAndCommitRowsAreMeasuredAgainstTheLatestStart) {
    // The shown value is the reading minus the start, in kWh. With no start row yet, 1499 - (-1) =
    // 1500 Wh gives 1.50 kWh. After a start of 2000, a reading of 1500 gives -0.50 kWh, while the
    // type 7 row shows its own 500 Wh and leaves the start alone. The largest reading is 2^63 - 1,
    // and taking -1 from it gives 2^63, which no longer fits a signed 64-bit integer, so the
    // difference must not be formed in one.
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> rows; // type and reading
        std::vector<std::string> shown;
    } cases[] = {
        {"one transaction", {{"1", "1000Wh"}, {"2", "1500Wh"}, {"3", "3250Wh"}}, {"0.00 kWh", "0.50 kWh", "2.25 kWh"}},
        {"before any start row: against -1", {{"2", "1499Wh"}, {"3", "0Wh"}}, {"1.50 kWh", "0.00 kWh"}},
        {"an invalid start reading leaves the start as it was",
         {{"1", "1000Wh"}, {"1", "-5Wh"}, {"3", "4000Wh"}},
         {"0.00 kWh", "Invalid", "3.00 kWh"}},
        {"a later start row replaces the start",
         {{"1", "1000Wh"}, {"1", "2000Wh"}, {"2", "1500Wh"}, {"7", "500Wh"}, {"3", "2500Wh"}},
         {"0.00 kWh", "0.00 kWh", "-0.50 kWh", "0.50 kWh", "0.50 kWh"}},
        {"readings beyond 32 bits", {{"1", "5000000000Wh"}, {"2", "5000001500Wh"}}, {"0.00 kWh", "1.50 kWh"}},
        {"the largest reading before any start row", {{"2", "9223372036854775807Wh"}}, {"9223372036854776.00 kWh"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One decoder serves all rows of a case, in order, because the start reading is state that
        // passes from one decode call to the next.
        TransactionRowDecoder decoder;
        std::vector<std::string> shown;
        int gridRow = 0;
        for (const auto &[type, reading] : c.rows)
            shown.emplace_back(decoder.decode(++gridRow, resultLine(type, reading)).cells.cell(7));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(TransactionRow, EmptyOrBlankLineShowsOnlyItsNumber) {
    // The last text mixes a tab, line ends and the control character 0x01, which counts as blank
    // too.
    for (const char *line : {"", "   ", " \t\r\n\x01 "}) {
        // PrintToString escapes the control characters, so a failing case can be told apart in the
        // output.
        SCOPED_TRACE(testing::PrintToString(line));
        TransactionRowDecoder decoder;
        const TransactionRow &row = decoder.decode(4, line);
        // Validity is 0 for a blank line as for a passed one, so a caller has to look at the empty
        // flag to tell them apart.
        EXPECT_TRUE(row.empty);
        EXPECT_EQ(row.validity, 0);
        // The row has a single cell, not eleven with ten blank ones, so code that reads columns by
        // number must check the count first.
        EXPECT_EQ(cellsOf(row), std::vector<std::string>{"4"});
    }
}

TEST(TransactionRow, TextFieldsRunOnAcrossCommasAndKeepOtherBytes) {
    TransactionRowDecoder decoder;
    // Only "/" separates fields, so the commas stay in the text. Raising changes ASCII letters
    // alone: the two bytes C3 A9 come through as they are.
    const TransactionRow &row = decoder.decode(1, "1/d,t/caf\xC3\xA9/ch 1/id,x/t//10Wh/1/0,OK");
    EXPECT_EQ(row.cells.cell(2), "D,T");
    EXPECT_EQ(row.cells.cell(3), "CAF\xC3\xA9");
    EXPECT_EQ(row.cells.cell(4), "CH 1");
    EXPECT_EQ(row.cells.cell(5), "ID,X");
    EXPECT_EQ(row.cells.cell(6), "T");
    // Every "/" counts: the doubled one shifts the reading into field 8.
    EXPECT_EQ(row.cells.cell(7), "Invalid");
    // The sequence is now read from "10WH". Digits with text after them do not count as a number,
    // so the cell shows 0 and not 10.
    EXPECT_EQ(row.cells.cell(8), "0");
    // The 1 written as the sequence has moved into the error code's place.
    EXPECT_EQ(row.cells.cell(9), "1");
}

// The verifier adds a missing-number line for the number of a record whose signature did not verify, since it
// records numbers of verified records only: the line's reason names that record's row rather than call a number
// missing that the grid shows. A number no row shows is missing indeed.
TEST(TransactionRow, MissingNumberOfAnUnverifiedRecordSaysWhy) {
    const struct {
        const char *name;
        std::string missingNumber;
        std::string reason;
    } cases[] = {
        {"shown by a row that did not verify", "3",
         "Record 3 (row 3) did not verify, so its number counts as missing."},
        {"shown by no row", "7", "Record number 7 is missing."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder has to see the earlier rows of the log first: the reason for a missing
        // number depends on the sequence numbers it has already decoded.
        TransactionRowDecoder decoder;
        decoder.decode(1, resultLine("1", "1000Wh", "1"));
        decoder.decode(2, resultLine("2", "1200Wh", "2"));
        // Record 3 is on the grid but failed with ERROR, which makes its number the one that can
        // be both shown and reported as missing.
        decoder.decode(3, resultLine("2", "1300Wh", "3", "0", ",ERROR"));
        decoder.decode(4, resultLine("3", "1400Wh", "4"));
        // Both cases get validity 6 from the marker; only the reason differs. Number 3 matches the
        // failed row 3, while 7 matches none of the sequences 1 to 4.
        const TransactionRow &missing = decoder.decode(5, "///////" + c.missingNumber + "/,MISSING SEQUENCE");
        EXPECT_EQ(missing.validity, 6);
        EXPECT_EQ(missing.reason.english(), c.reason);
    }
}
