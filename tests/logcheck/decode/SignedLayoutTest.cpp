// Which logs put text outside what a signature covers, from their lines alone; and what such a log, or a
// record written twice, does to the transaction rows.
#include "SignedLayout.h"
#include "EventLog.h"
#include "TransactionLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

} // namespace

TEST(SignedLayout, TransactionKeyLine) {
    const struct {
        const char *name;
        Lines loaded;
        std::optional<LayoutProblem> problem;
    } cases[] = {
        {"key and comma", {"T", "KEY,", "1/a,S"}, std::nullopt},
        {"blanks around key and comma", {"T", " KEY , \t", "1/a,S"}, std::nullopt},
        {"comma carried by every record line", {"T", "KEY", ",1/a,S", "  ,2/b,S", ""}, std::nullopt},
        {"record text after its signature", {"T", "KEY,", "1/a,S,more"}, std::nullopt},
        {"no record line", {"T", "KEY,"}, std::nullopt},
        {"empty key line", {"T", "", "KEY,1/a,S"}, LayoutProblem::NoKey},
        {"blank key line", {"T", " \t ", "KEY,1/a,S"}, LayoutProblem::NoKey},
        {"comma alone", {"T", ",", "KEY,1/a,S"}, LayoutProblem::NoKey},
        {"nothing before the comma", {"T", " ,KEY", "1/a,S"}, LayoutProblem::NoKey},
        {"a record on the key line", {"T", "KEY,1/a,S,", "junk"}, LayoutProblem::TextAfterKey},
        {"a record without its comma", {"T", "KEY,1/a", ",S"}, LayoutProblem::TextAfterKey},
        {"key runs into the record", {"T", "KE", "Y,1/a,S"}, LayoutProblem::KeyRunsIntoRecord},
        {"one record of several", {"T", "KEY", ",1/a,S", "2/b,S"}, LayoutProblem::KeyRunsIntoRecord},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transactionLayoutProblem(c.loaded), c.problem);
    }
}

TEST(SignedLayout, TransactionRecordLongerThanTheVerifierReads) {
    Lines loaded = {"T", "KEY,", std::string(verifierLineLimit - 4, 'a')};
    EXPECT_EQ(transactionLayoutProblem(loaded), std::nullopt);
    loaded.back().push_back('a');
    EXPECT_EQ(transactionLayoutProblem(loaded), LayoutProblem::RecordTooLong);
}

TEST(SignedLayout, EventRowsAreExactlyTheSignedData) {
    const struct {
        const char *name;
        Lines loaded;
        bool passes;
    } cases[] = {
        {"key, events, signature", {"E", "KEY,", "d/1/1/a", "d/2/1/b", ",SIG"}, true},
        {"blank event line", {"E", "KEY,", "d/1/1/a", "", ",SIG"}, true},
        {"blanks after the signature", {"E", "KEY,", "d/1/1/a", ",SIG \t"}, true},
        {"no event line", {"E", "KEY,", ",SIG"}, true},
        {"key line without its comma", {"E", "KEY", "d/1/1/a", ",SIG"}, false},
        {"blank after the key line's comma", {"E", "KEY, ", "d/1/1/a", ",SIG"}, false},
        {"no key", {"E", ",", "d/1/1/a", ",SIG"}, false},
        {"record on the key line", {"E", "KEY,d/1/1/a,SIG,", "d/1/1/forged", ""}, false},
        {"comma after the signature, rows appended", {"E", "KEY,", "d/1/1/a", ",SIG,", "d/2/1/forged", ""}, false},
        {"blanks after that comma", {"E", "KEY,", "d/1/1/a", ",SIG, ", "d/2/1/forged", ""}, false},
        {"empty line after the signature", {"E", "KEY,", "d/1/1/a", ",SIG", ""}, false},
        {"comma in an event", {"E", "KEY,", "d/1/1/a,b", ",SIG"}, false},
        {"NUL in an event", {"E", "KEY,", std::string("d/1/1/a\0b", 9), ",SIG"}, false},
        {"blank inside the signature", {"E", "KEY,", "d/1/1/a", ",SI G"}, false},
        {"blank before the signature", {"E", "KEY,", "d/1/1/a", ", SIG"}, false},
        {"blank before the signature's comma", {"E", "KEY,", "d/1/1/a", " ,SIG"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventLayoutProblem(c.loaded),
                  c.passes ? std::nullopt : std::optional<LayoutProblem>(LayoutProblem::TextOutsideRecord));
    }
}

TEST(SignedLayout, EventRunFailsWholeUnlessTheSignatureFailedFirst) {
    DecodedRows rows(4);
    rows.addRow({}, 0);
    rows.addRow({}, 0);
    applyVerifierVerdict(rows, 0, LayoutProblem::TextOutsideRecord);
    EXPECT_EQ(rows.verdict(1), 1);
    EXPECT_EQ(rows.verdict(2), 1);

    const ResultCaption outside{"Result: Log holds text outside the signed record", CaptionColour::Red};
    EXPECT_EQ(eventCaption(0, 0, false, LayoutProblem::TextOutsideRecord), outside);
    EXPECT_EQ(eventCaption(0, 3, false, LayoutProblem::TextOutsideRecord), outside);
    EXPECT_EQ(eventCaption(154, 0, false, LayoutProblem::TextOutsideRecord).text,
              "Result: Digital signature verification failed [154]");
    EXPECT_EQ(eventCaption(0, 0, true, LayoutProblem::TextOutsideRecord).text, "Log is empty!");
}

TEST(SignedLayout, RecordWrittenTwiceFailsWithCodeSeven) {
    const std::vector<std::string> outLog = {
        "1/d/u/c/i/t/1000Wh/1/0,OK",    "2/d/u/c/i/t/1500Wh/2/0,OK",
        "2/d/u/c/i/t/1500Wh/2/0,OK",    // the same record again
        "2/d/u/c/i/t/1700Wh/3/0,ERROR", // unsigned: claims no number
        "2/d/u/c/i/t/1800Wh/3/0,OK",    // so the first signed 3 passes
        "2/d/u/c/i/t/1900WX/3/0,OK",    // its own code stays
        "3/d/u/c/i/t/2000Wh/1/0,OK",    // out of order, and 1 again
        "///////4/,MISSING SEQUENCE",
    };
    const TransactionResults results = decodeTransactionResults(outLog);
    const std::optional<std::uint8_t> verdicts[] = {0, 0, 7, 5, 0, 2, 7, 6};
    for (int row = 1; row <= 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(results.rows.verdict(row), verdicts[row - 1]);
    }
    EXPECT_EQ(results.rows.cell(10, 3), "No(7)");
    EXPECT_EQ(results.errorCount, 5);
    EXPECT_EQ(transactionCaption(results).text, "Result: 5 Errors");
}

TEST(SignedLayout, TransactionLayoutProblemPassesNoRow) {
    const std::vector<std::string> outLog = {"1/d/u/c/i/t/1000Wh/1/0,OK", "1/d/u/c/i/t/1000Wh/1/0,ERROR", " "};
    const TransactionResults results = decodeTransactionResults(outLog, LayoutProblem::NoKey);
    EXPECT_EQ(results.rows.verdict(1), 8);
    EXPECT_EQ(results.rows.cell(10, 1), "No(8)");
    EXPECT_EQ(results.rows.verdict(2), 5);
    EXPECT_EQ(results.rows.verdict(3), std::nullopt);
    EXPECT_EQ(transactionCaption(results), (ResultCaption{"Result: Key line holds no key", CaptionColour::Red}));
    EXPECT_EQ(transactionCaption(decodeTransactionResults({}, LayoutProblem::NoKey)).text, "Log is empty!");
}
