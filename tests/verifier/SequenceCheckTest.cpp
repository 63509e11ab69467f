// Sequence numbers: which token holds them, gaps, repetitions and numbers out of range.
#include "VerifierHarness.h"

#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace logcheck;

using namespace testsupport;
using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

const TestKey &p256() {
    return testKey(KeyKind::Secp256r1);
}

// Signs the records one at a time with the same P-256 key and keeps their order, so a record's
// place in the vector is its place in the log.
std::string signedFile(const std::vector<std::string> &records) {
    std::vector<std::string> lines;
    for (const std::string &record : records)
        lines.push_back(p256().recordLine(record));
    return asInputFile(lines);
}

std::string transactions(const std::vector<std::string> &sequences) {
    std::vector<std::string> records;
    for (const std::string &s : sequences)
        records.push_back(transactionRecord(s));
    return signedFile(records);
}

// One ending goes on every record, which suits logs whose lines all pass or all fail. A log with
// mixed results has to be put together by the test itself.
std::string resultLines(const std::vector<std::string> &sequences, const std::string &ending = ",OK") {
    std::string text;
    for (const std::string &s : sequences)
        text += transactionRecord(s) + ending + "\n";
    return text;
}

} // namespace

TEST(SequenceCheck, TransactionGapsAreListedAndCounted) {
    const struct {
        std::vector<std::string> sequences;
        std::string missingLines;
        int result;
        std::string report;
    } cases[] = {
        {{"1", "2", "4"}, "///////3/,MISSING SEQUENCE\n", -102, "\nsequence2 error at line 4Found 1 error(s) !!\n"},
        {{"5", "6", "8"}, "///////7/,MISSING SEQUENCE\n", -102, "\nsequence2 error at line 4Found 1 error(s) !!\n"},
        {{"1", "4"},
         "///////2/,MISSING SEQUENCE\n///////3/,MISSING SEQUENCE\n",
         -102,
         "\nsequence2 error at line 3\nsequence2 error at line 3Found 2 error(s) !!\n"},
        {{"3", "1", "2"}, "", 0, "\nVerification of 3 lines finished successful! (0 errors)\n"},
        {{"1", "2", "2", "3"}, "", 0, "\nVerification of 4 lines finished successful! (0 errors)\n"},
        {{"7"}, "", 0, "\nVerification of 1 lines finished successful! (0 errors)\n"},
        {{"799998", "799999"}, "", 0, "\nVerification of 2 lines finished successful! (0 errors)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.sequences));
        const VerifierOutcome run = runVerifierInProcess(transactions(c.sequences));
        EXPECT_EQ(run.result, c.result);
        // Result lines come first in input order, and the missing numbers follow after the last of
        // them.
        EXPECT_EQ(run.outLog, resultLines(c.sequences) + c.missingLines);
        // The subtraction below is unsigned: a console text shorter than the report would wrap
        // round and make substr throw. ASSERT stops the test before that.
        ASSERT_GE(run.console.size(), c.report.size());
        EXPECT_EQ(run.console.substr(run.console.size() - c.report.size()), c.report);
    }
}

// With -evl the number is looked for after the first slash, missing numbers are written as /11//
// and the console says sequence1 where transactions give sequence2. The result for a gap stays
// -102.
TEST(SequenceCheck, EventModeReadsTheSecondToken) {
    const VerifierOutcome run = runVerifierInProcess(signedFile({eventRecord("10"), eventRecord("13")}), {"-evl"});
    EXPECT_EQ(run.result, -102);
    EXPECT_EQ(run.outLog, eventRecord("10") + ",OK\n" + eventRecord("13") +
                              ",OK\n/11//,MISSING SEQUENCE\n/12//,MISSING SEQUENCE\n");
    EXPECT_NE(run.console.find("\nsequence1 error at line 3\nsequence1 error at line 3Found 2 error(s) !!\n"),
              std::string::npos);

    // A record without a slash has no second token, so its line ends in ERROR. As the sole record
    // it still leaves the result at 0.
    const VerifierOutcome noSlash = runVerifierInProcess(signedFile({"no slash at all"}), {"-evl"});
    EXPECT_EQ(noSlash.outLog, "no slash at all,ERROR\n");
    EXPECT_EQ(noSlash.result, 0);
}

// Numbers that are 0, missing, or do not fit the bitmap give an error line and record nothing.
TEST(SequenceCheck, UnusableNumbersGiveErrorLinesWithoutCounting) {
    // The number counts when it is the 8th token: with 1000Wh//5 that token is empty and the 5 is
    // not used. 800000 is refused here because the log starts at 1; as a first number it could be
    // tracked.
    const struct {
        const char *name;
        std::string record;
    } cases[] = {
        {"zero", transactionRecord("0")},
        {"empty", transactionRecord("")},
        {"letters", transactionRecord("ABC")},
        {"ends after 7 tokens with a slash", "1/D/U/1/I/T/1000Wh/"},
        {"number is the 9th token", "1/D/U/1/I/T/1000Wh//5"},
        {"800000", transactionRecord("800000")},
        {"4294967295", transactionRecord("4294967295")},
        {"overlong", transactionRecord("123456789012345678901234567890")},
        {"negative", transactionRecord("-1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Between 1 and 3: a number that slipped into the bitmap would close or open a gap.
        const VerifierOutcome run =
            runVerifierInProcess(signedFile({transactionRecord("1"), c.record, transactionRecord("3")}));
        EXPECT_EQ(run.outLog, transactionRecord("1") + ",OK\n" + c.record + ",ERROR\n" + transactionRecord("3") +
                                  ",OK\n///////2/,MISSING SEQUENCE\n");
        EXPECT_EQ(run.result, -102);
        // The one error counted is the missing 2, so the refused line adds nothing to the total.
        EXPECT_NE(run.console.find("Found 1 error(s) !!\n"), std::string::npos);
    }
}

// A charger counts its records over its life: a log that starts beyond the bitmap's room is tracked around its
// first number, half the room below it and half above, and what lies outside is refused as before.
TEST(SequenceCheck, ALogNumberedHighIsTrackedAroundItsFirstNumber) {
    // With 812345 first, the window runs from 412345 to 1212344, 400000 numbers on either side of
    // its start. So 412345 passes while 412344 and 1212345 are refused. Near 4294967295 the upper
    // half would run past 32 bits, and the last number must still be accepted.
    const struct {
        const char *name;
        std::vector<std::string> sequences;
        std::vector<std::string> endings;
        std::string missingLines;
        int result;
    } cases[] = {
        {"a gap", {"812345", "812346", "812348"}, {",OK", ",OK", ",OK"}, "///////812347/,MISSING SEQUENCE\n", -102},
        {"near the top of the numbers", {"4294967293", "4294967295"}, {",OK", ",OK"},
         "///////4294967294/,MISSING SEQUENCE\n", -102},
        {"far below the first", {"812345", "5", "812346"}, {",OK", ",ERROR", ",OK"}, "", 0},
        {"just below the window", {"812345", "412344", "412345"}, {",OK", ",ERROR", ",OK"}, "", -102},
        // One number tracked of two records checked: nothing spans a range.
        {"just above the window", {"812345", "1212345"}, {",OK", ",ERROR"}, "", -102},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifierOutcome run = runVerifierInProcess(transactions(c.sequences));
        std::string expected;
        for (std::size_t i = 0; i < c.sequences.size(); ++i)
            expected += transactionRecord(c.sequences[i]) + c.endings[i] + "\n";
        // This row is picked by its name, because its missing numbers are too many for the table.
        // Under another name it would be compared with its empty missingLines and fail.
        if (std::string(c.name) == "just below the window") {
            // 412345 to 812345 is the window's lower half: every number between is missing.
            ASSERT_EQ(run.outLog.substr(0, expected.size()), expected);
            // Three record lines plus 399999 missing ones, 412346 to 812344.
            EXPECT_EQ(std::count(run.outLog.begin(), run.outLog.end(), '\n'), 3 + (812345 - 412345 - 1));
            EXPECT_NE(run.outLog.find("///////412346/,MISSING SEQUENCE\n"), std::string::npos);
            // A refused number must not stretch the range downwards, so the list starts just above
            // 412345.
            EXPECT_EQ(run.outLog.find("///////412344/,MISSING SEQUENCE\n"), std::string::npos);
        } else {
            EXPECT_EQ(run.outLog, expected + c.missingLines);
        }
        EXPECT_EQ(run.result, c.result);
    }

    // Event numbers get the same window: 900000 is accepted as the first number, and a single
    // record needs no range.
    const VerifierOutcome events = runVerifierInProcess(signedFile({eventRecord("900000")}), {"-evl"});
    EXPECT_EQ(events.outLog, eventRecord("900000") + ",OK\n");
    EXPECT_EQ(events.result, 0);
}

// Two records that leave fewer than two different numbers tracked give -102, whether their lines
// passed or not. A lone record, such as the 7 above, gives 0.
TEST(SequenceCheck, NoRangeFromSeveralRecordsIsTheSequence3Condition) {
    const struct {
        const char *name;
        std::vector<std::string> sequences;
    } cases[] = {
        {"the same number twice", {"4", "4"}},
        {"no usable number", {"0", "x"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifierOutcome run = runVerifierInProcess(transactions(c.sequences));
        EXPECT_EQ(run.result, -102);
        // Both records of a row end alike, so the first one settles the ending for the two.
        const std::string ending = c.sequences[0] == "4" ? ",OK" : ",ERROR";
        EXPECT_EQ(run.outLog, resultLines(c.sequences, ending)); // no result line for the condition
        EXPECT_NE(run.console.find("\nsequence3 error at line 3Found 1 error(s) !!\n"), std::string::npos);
    }
}
