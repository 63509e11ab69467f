// A transaction log as a whole: the lines of in.log, the rows of out.log and the result label.
#include "decode/TransactionLog.h"

#include "InLogLines.h"
#include "ShownCaption.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace logcheck;

// Checks how a transaction log is handled as a whole, on its way in and on its way out. The first
// test turns loaded lines into the lines of in.log. The others decode result lines into a grid
// with its error and line counts, or hand bare counts to the caption, so the caption is tested
// both with and without decoding.
TEST(TransactionLog, InLogPutsTheKeyLineInFrontOfEveryRecordLine) {
    const struct {
        const char *name;
        std::vector<std::string> loaded;
        std::vector<std::string> inLog;
    } cases[] = {
        {"key line ending in a comma", {"Transactions", "KEY,", "1/a,S1", "2/b,S2"}, {"KEY,1/a,S1", "KEY,2/b,S2"}},
        {"comma carried by the record lines", {"Transactions", "KEY", ",1/a,S1"}, {"KEY,1/a,S1"}},
        {"record lines unchanged, blank ones too", {"x", "K,", " lower ", ""}, {"K, lower ", "K,"}},
        {"no record line", {"Transactions", "KEY,"}, {}},
        {"no key line", {"Transactions"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transactionInLogLines(c.loaded), c.inLog);
    }
}

TEST(TransactionLog, RowsCarryTheirVerdictsAndTheStartReading) {
    // The first line sets the start reading of 1000 Wh that the rows after it are measured
    // against. In the fourth line the seven slashes leave seven fields empty, so the 3 lands in
    // the sequence field.
    const std::vector<std::string> outLog = {
        "1/d/u/c/i/t/1000Wh/1/0,OK", "  ", "2/d/u/c/i/t/1500Wh/2/0,ERROR", "///////3/,MISSING SEQUENCE",
        "3/d/u/c/i/t/3250Wh/4/0,OK",
    };
    const TransactionResults results = decodeTransactionResults(outLog);
    ASSERT_EQ(results.rows.lastRow(), 5);
    EXPECT_EQ(results.rows.colCount(), 11);
    // The ERROR line and the MISSING SEQUENCE line count as errors; the blank line does not,
    // though it still counts as a result line and takes a grid row.
    EXPECT_EQ(results.errorCount, 2);
    EXPECT_EQ(results.resultLines, 5u);

    // The blank line has no verdict at all, which is not the same as 0, the verdict of a row that
    // passed.
    const std::optional<std::uint8_t> verdicts[] = {0, std::nullopt, 5, 6, 0};
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(results.rows.verdict(row), verdicts[row - 1]);
        EXPECT_EQ(results.rows.cell(0, row), std::to_string(row));
    }
    EXPECT_EQ(results.rows.cell(1, 2), "");
    EXPECT_EQ(results.rows.cell(10, 2), "");
    EXPECT_EQ(results.rows.cell(7, 3), "0.50 kWh");
    // 3250 - 1000 = 2250 Wh: neither the status row nor the missing-sequence row in between moves
    // the start.
    EXPECT_EQ(results.rows.cell(7, 5), "2.25 kWh");
    EXPECT_EQ(results.rows.cell(10, 5), "Yes");
    EXPECT_EQ(transactionCaption(results), (ShownCaption{"Result: 2 Errors", CaptionColour::Red}));
}

TEST(TransactionLog, CaptionFollowsTheErrorCount) {
    const struct {
        std::size_t resultLines;
        std::int32_t errorCount;
        ShownCaption caption;
    } cases[] = {
        {0, 0, {"Log is empty!", CaptionColour::Red}},
        {1, 0, {"Result: OK!", CaptionColour::Green}},
        {3, 3, {"Result: 3 Errors", CaptionColour::Red}},
        {5, 1, {"Result: 1 Errors", CaptionColour::Red}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.text);
        EXPECT_EQ(transactionCaption(c.resultLines, c.errorCount), c.caption);
    }
}

TEST(TransactionLog, EmptyOutLogFillsNoRow) {
    const TransactionResults results = decodeTransactionResults({});
    EXPECT_EQ(results.rows.lastRow(), 0);
    EXPECT_EQ(transactionCaption(results), (ShownCaption{"Log is empty!", CaptionColour::Red}));
}
