// Checks across the whole log, on result lines as the verifier writes them and event lines as the charger
// writes them: the finding's text and rows, one table per kind; row verdicts stay as the rows decide them.
#include "findings/Findings.h"
#include "decode/RowReason.h"
#include "findings/Timestamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;

namespace {

// A verified result line: type/date/unit/channel/id/transaction/reading/sequence/error.
std::string ok(int type, const std::string &date, int channel, const std::string &transaction, int wattHours,
               int sequence) {
    // Unit U1, ID "ID" and error 0 stay the same in each line, so the cases differ only in what
    // the checks judge. ok(1, t0, 1, "T1", 1000, 1) gives
    // "1/2026-11-30T08:00:00Z/U1/1/ID/T1/1000Wh/1/0,OK". Type 1 is a start, 2 a status update and
    // 3 a commit.
    return std::to_string(type) + "/" + date + "/U1/" + std::to_string(channel) + "/ID/" + transaction + "/" +
           std::to_string(wattHours) + "Wh/" + std::to_string(sequence) + "/0,OK";
}

// The part of a Finding that the tables below compare. Its code and count are left out, so a
// change in those does not show here.
struct Expected {
    Finding::Kind kind;
    std::string text;
    // Rows count from 1 and are the ones the finding points at, not the whole range its text may
    // name: a transaction over rows 1 to 3 lists {1, 3}. A finding on the log as a whole has none.
    std::vector<int> rows;
};

// Compares in order, so the order in which findings are reported is part of what the tables fix.
void expectFindings(const std::vector<Finding> &found, const std::vector<Expected> &expected) {
    // Stops here when the sizes differ, since the loop indexes both lists with one i. The
    // assertion leaves only this function; the caller goes on with its next case.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Names the finding in the failure message, as a wrong row list alone would not tell which
        // one it belongs to.
        SCOPED_TRACE(found[i].text);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].text, expected[i].text);
        EXPECT_EQ(found[i].rows, expected[i].rows);
    }
}

// Three times a quarter of an hour apart, in rising order. A case that is not about the clock must
// use them in this order, or it gets a clock finding as well.
const std::string t0 = "2026-11-30T08:00:00Z";
const std::string t1 = "2026-11-30T08:15:00Z";
const std::string t2 = "2026-11-30T08:30:00Z";
// Expected in each case whose lowest recorded number is 1 and highest is 3. It is a note on the
// whole log and appears even when nothing is wrong.
const std::string limits1to3 =
    "Records cut off before number 1 or after number 3 cannot be detected: the numbers only show gaps between them";

} // namespace

// Each case is a whole output log, so a finding that one check sets off by mistake fails the cases
// written for the others too.
TEST(Findings, Transactions) {
    using K = Finding::Kind;
    // Energy is the commit's reading less the start's: 3250 - 1000 = 2250 Wh, told as 2.25 kWh. A
    // dip to 900 Wh in between is a problem of its own and leaves that sum as it is. Readings are
    // compared per channel, across transactions too, so T2 starting at 1500 Wh after T1 ended at
    // 2000 Wh on the same channel is told.
    const struct {
        const char *name;
        // Numbers come from the start of the cell: "16x" counts as 16 and "18 " as 18, so with a
        // line for 17 missing the limits are 16 and 18. The verifier's MISSING SEQUENCE lines are
        // rows too, and a finding on missing numbers points at them.
        std::vector<std::string> outLog;
        // Findings on record numbers come first, then the note on the limits, then readings and
        // transactions, then time stamps. Transactions still open are told after those that ended:
        // T1 committed at row 3 comes before T2 started at row 2.
        std::vector<Expected> findings;
    } cases[] = {
        {"one clean transaction, its energy",
         {ok(1, t0, 1, "T1", 1000, 1), ok(2, t1, 1, "T1", 1500, 2), ok(3, t2, 1, "T1", 3250, 3)},
         {{K::Note, limits1to3, {}}, {K::Note, "Transaction T1 on channel 1: 2.25 kWh (rows 1\u20133)", {1, 3}}}},
        {"a reading that goes down within a transaction",
         {ok(1, t0, 1, "T1", 1000, 1), ok(2, t1, 1, "T1", 900, 2), ok(3, t2, 1, "T1", 3250, 3)},
         {{K::Note, limits1to3, {}},
          {K::Problem, "The meter reading on channel 1 goes down from 1000 Wh (row 1) to 900 Wh (row 2)", {1, 2}},
          {K::Note, "Transaction T1 on channel 1: 2.25 kWh (rows 1\u20133)", {1, 3}}}},
        {"a reading that goes down from one transaction to the next",
         {ok(1, t0, 1, "T1", 1000, 1), ok(3, t1, 1, "T1", 2000, 2), ok(1, t2, 1, "T2", 1500, 3)},
         {{K::Note, limits1to3, {}},
          {K::Note, "Transaction T1 on channel 1: 1.00 kWh (rows 1\u20132)", {1, 2}},
          {K::Problem, "The meter reading on channel 1 goes down from 2000 Wh (row 2) to 1500 Wh (row 3)", {2, 3}},
          {K::Problem, "Transaction T2 has no commit (start at row 3)", {3}}}},
        {"other channels keep their own register",
         {ok(1, t0, 1, "T1", 5000, 1), ok(1, t1, 2, "T2", 100, 2), ok(3, t2, 1, "T1", 6000, 3)},
         {{K::Note, limits1to3, {}},
          {K::Note, "Transaction T1 on channel 1: 1.00 kWh (rows 1\u20133)", {1, 3}},
          {K::Problem, "Transaction T2 has no commit (start at row 2)", {2}}}},
        {"no start, status outside, an ID used twice",
         {ok(2, t0, 1, "T9", 1000, 1), ok(3, t0, 1, "T8", 1000, 2), ok(1, t1, 1, "T7", 1000, 3),
          ok(3, t1, 1, "T7", 1000, 4), ok(1, t2, 1, "T7", 1000, 5), ok(3, t2, 1, "T7", 1000, 6)},
         {{K::Note,
           "Records cut off before number 1 or after number 6 cannot be detected: the numbers only show gaps between "
           "them",
           {}},
          {K::Problem, "Status update of transaction T9 outside a transaction (row 1)", {1}},
          {K::Problem, "Transaction T8 has no start (commit at row 2)", {2}},
          {K::Note, "Transaction T7 on channel 1: 0.00 kWh (rows 3\u20134)", {3, 4}},
          {K::Problem, "Transaction ID T7 is used twice (starts at rows 3 and 5)", {3, 5}},
          {K::Note, "Transaction T7 on channel 1: 0.00 kWh (rows 5\u20136)", {5, 6}}}},
        {"numbers missing, copied and out of order",
         {ok(1, t0, 1, "T1", 1000, 1), ok(2, t1, 1, "T1", 1100, 5), ok(2, t1, 1, "T1", 1100, 5),
          ok(2, t2, 1, "T1", 1200, 4), "///////2/,MISSING SEQUENCE", "///////3/,MISSING SEQUENCE"},
         {{K::Problem, "Record number 5 appears more than once (rows 2 and 3)", {2, 3}},
          {K::Problem, "Record number 4 (row 4) comes after number 5 (row 3)", {3, 4}},
          {K::Problem, "Record numbers missing: 2\u20133 (2)", {5, 6}},
          {K::Note,
           "Records cut off before number 1 or after number 5 cannot be detected: the numbers only show gaps between "
           "them",
           {}},
          {K::Problem, "Transaction T1 has no commit (start at row 1)", {1}}}},
        {"numbers told by what the verifier recorded, not by the cell",
         {"1/" + t0 + "/U1/1/ID/T1/1000Wh/16x/0,OK", "3/" + t1 + "/U1/1/ID/T1/1500Wh/18 /0,OK",
          "///////17/,MISSING SEQUENCE"},
         {{K::Problem, "Record numbers missing: 17 (1)", {3}},
          {K::Note,
           "Records cut off before number 16 or after number 18 cannot be detected: the numbers only show gaps "
           "between them",
           {}},
          {K::Note, "Transaction T1 on channel 1: 0.50 kWh (rows 1\u20132)", {1, 2}}}},
        {"a clock set back, a time stamp that does not parse",
         {ok(1, t1, 1, "T1", 1000, 1), ok(2, t0, 1, "T1", 1100, 2), ok(3, "yesterday", 1, "T1", 1200, 3)},
         {{K::Note, limits1to3, {}},
          {K::Note, "Transaction T1 on channel 1: 0.20 kWh (rows 1\u20133)", {1, 3}},
          {K::Problem, "The clock goes back from 2026-11-30T08:15:00Z (row 1) to 2026-11-30T08:00:00Z (row 2)", {1, 2}},
          {K::Problem, "The time stamp \"YESTERDAY\" of row 3 does not parse", {3}}}},
        {"rows that failed set off nothing",
         {ok(1, t0, 1, "T1", 1000, 1), "2/" + t1 + "/U1/1/ID/T1/10Wh/2/0,ERROR", ok(3, t2, 1, "T1", 3000, 3)},
         {{K::Note, limits1to3, {}}, {K::Note, "Transaction T1 on channel 1: 2.00 kWh (rows 1\u20133)", {1, 3}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding gives the rows their verdicts first. In the last case the failed row's 10 Wh is
        // no fall from 1000 Wh, yet its number 2 is not reported missing.
        const TransactionResults results = decodeTransactionResults(c.outLog);
        expectFindings(transactionFindings(results), c.findings);
    }
}

// Runs event logs through decoding and the checks, then one log whose signature was rejected,
// where the checks must stay silent.
TEST(Findings, Events) {
    using K = Finding::Kind;
    // These two lines are not rows: row 1 in the findings is the first event line after them.
    const std::vector<std::string> header = {"eventlog2", "KEY,"};
    // Puts the events between the header and the closing signature line, so a case lists only what
    // it is about. The events are taken by value, the header by reference.
    const auto log = [&](std::vector<std::string> events) {
        std::vector<std::string> lines = header;
        lines.insert(lines.end(), events.begin(), events.end());
        // The one signature line ends the log and covers all events; it is no row in the findings
        // either.
        lines.push_back(",SIG");
        return lines;
    };
    // An event line reads date, number, event code, text. Codes 3, 84, 81 and 1 each set off a
    // finding of their own, while code 60 sets off none, which is why the cases on numbers and
    // clock use it. An event log has no lines for missing numbers, so the gap is told at the row
    // where they jump: from 1 to 4 at row 2.
    const struct {
        const char *name;
        std::vector<std::string> lines;
        std::vector<Expected> findings;
    } cases[] = {
        {"events that matter for trust are problems, a start a note",
         log({t0 + "/1/3/clock", t1 + "/2/84/param", t2 + "/3/60/start", t2 + "/4/81/power", t2 + "/5/1/boot"}),
         {{K::Problem, "Row 1, Timeset: the clock was set; time stamps before and after may not compare", {1}},
          {K::Problem,
           "Row 2, PTB parameter change detected: a metrological parameter changed; readings before and after may not "
           "compare",
           {2}},
          {K::Problem, "Row 4, Powerfail occurred: a transaction running at the time may have been cut", {4}},
          {K::Note,
           "Row 5, Application start: the charger's software started; readings before and after belong to different "
           "runs",
           {5}}}},
        {"numbers missing, twice and out of order",
         log({t0 + "/1/60/a", t0 + "/4/60/b", t0 + "/4/60/c", t0 + "/2/60/d"}),
         {{K::Problem, "Event number 4 appears more than once (rows 2 and 3)", {2, 3}},
          {K::Problem, "Event number 2 (row 4) comes after number 4 (row 3)", {3, 4}},
          {K::Problem, "Event numbers missing: 2\u20133 (2)", {2}}}},
        {"a clock set back",
         log({t1 + "/1/60/a", t0 + "/2/60/b"}),
         {{K::Problem,
           "The clock goes back from 2026-11-30T08:15:00Z (row 1) to 2026-11-30T08:00:00Z (row 2)",
           {1, 2}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EventResults results = decodeEventLog(c.lines);
        expectFindings(eventFindings(results), c.findings);
    }

    // A rejected signature leaves nothing the rows show to judge; the verifier's status is said in words.
    EventResults rejected = decodeEventLog(log({t1 + "/1/3/a", "", t0 + "/3/60/b"}));
    // Must come before the checks, as it is what marks the rows as rejected. Without it this log
    // would give a Timeset problem, a clock going back from t1 to t0 and a gap between numbers 1
    // and 3.
    applyVerifierVerdict(rejected, 154);
    EXPECT_TRUE(eventFindings(rejected).empty());
    // The row's reason is a full sentence with its own full stop; the finding below starts with
    // the same words but goes on after a colon.
    EXPECT_EQ(rejected.reasons.of(1),
              "The log's one signature was rejected (verifier status 154: the signature does not verify with the "
              "log's key).");
    // This finding is made apart from eventFindings, which returned nothing above. It names each
    // row, the empty line at row 2 included.
    expectFindings({rejectedSignatureFinding(154, rejected)},
                   {{K::Problem,
                     "The log's one signature was rejected (verifier status 154: the signature does not verify with "
                     "the log's key): the key line was likely replaced, or the events were signed by another key or "
                     "changed since",
                     {1, 2, 3}}});
}

// Statuses 158 and 1 share their wording but keep their own number in front, so a user can still
// report which one it was.
TEST(Findings, VerifierStatusInWords) {
    const struct {
        int status;
        const char *text;
    } cases[] = {
        {154, "154: the signature does not verify with the log's key"},
        {155, "155: the verifier could not read in.log or write out.log"},
        {157, "157: the verifier was started with a wrong command line"},
        {158, "158: the log's key does not parse"},
        {1, "1: the log's key does not parse"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verifierStatusText(c.status).english(), c.text);
}

// Not one signature verifying is said once, first, naming the rows; a log in which some verify is damaged here
// and there, and a key that does not parse says so in every row. Records whose numbers the verifier cannot use
// fail however well they are signed, so they never make it look as if the key line were replaced. A number the
// verifier cannot track is one outside the window its first recorded number placed: before that, any number but
// 0 would have been tracked, so its ",ERROR" is the signature's.
TEST(Findings, NoRecordVerifies) {
    // Both records have usable numbers, 1 and 2, so their ",ERROR" can only come from the
    // signature.
    const std::string bad1 = "1/" + t0 + "/U1/1/ID/T1/1000Wh/1/0,ERROR";
    const std::string bad2 = "3/" + t1 + "/U1/1/ID/T1/2000Wh/2/0,ERROR";
    const std::vector<Finding> none = transactionFindings(decodeTransactionResults(std::vector<std::string>{bad1, bad2}));
    // Guards front() below, which must not be called on an empty list.
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(none.front().kind, Finding::Kind::Problem);
    EXPECT_EQ(none.front().text, "No record's signature verifies with the key on the log's key line (2 records): the "
                                 "key line was likely replaced, or the records were signed by another key");
    EXPECT_EQ(none.front().rows, (std::vector<int>{1, 2}));

    // These lines end in ",ERROR" like the ones above, but 0 and x are numbers the verifier cannot
    // use, so the error says nothing about the key.
    const std::string numberZero = "1/" + t0 + "/U1/1/ID/T1/1000Wh/0/0,ERROR";
    const std::string noNumber = "2/" + t1 + "/U1/1/ID/T1/1500Wh/x/0,ERROR";
    const std::string high = "3/" + t1 + "/U1/1/ID/T1/2000Wh/812346/0,ERROR";
    const std::vector<Finding> some =
        transactionFindings(decodeTransactionResults(std::vector<std::string>{bad1, numberZero, bad2}));
    // The record numbered 0 stands between the two bad ones and is passed over: the text still
    // says 2 records, and the rows are 1 and 3.
    ASSERT_FALSE(some.empty());
    EXPECT_EQ(some.front().text, "No record's signature verifies with the key on the log's key line (2 records): the "
                                 "key line was likely replaced, or the records were signed by another key");
    EXPECT_EQ(some.front().rows, (std::vector<int>{1, 3}));
    // A high number with nothing tracked yet would have been tracked: its signature failed.
    const std::vector<Finding> highFirst =
        transactionFindings(decodeTransactionResults(std::vector<std::string>{high, bad1}));
    ASSERT_FALSE(highFirst.empty());
    EXPECT_EQ(highFirst.front().rows, (std::vector<int>{1, 2}));

    // Four logs that must not blame the key line: one record verifies; the key does not parse; and
    // twice no record has a usable number, so no failed signature is left to count.
    for (const std::vector<std::string> &outLog :
         {std::vector<std::string>{bad1, ok(3, t1, 1, "T1", 2000, 2)},
          std::vector<std::string>{"1/" + t0 + "/U1/1/ID/T1/1000Wh/1/0, PUBKEY ERROR"},
          std::vector<std::string>{numberZero, noNumber},
          std::vector<std::string>{noNumber, numberZero, noNumber}}) {
        // Looks at each finding and not just the first, so the sentence may not turn up further
        // down either. Only its beginning is matched, as the number of records in it varies.
        for (const Finding &finding : transactionFindings(decodeTransactionResults(outLog)))
            EXPECT_FALSE(finding.text.starts_with("No record's signature")) << finding.text;
    }
}

// Checks the cap through transactionFindings, with the 1000 written out, so that a changed limit
// shows up here.
TEST(Findings, ManyOfOneKindAreSummedUp) {
    std::vector<std::string> outLog;
    // Starts without a commit. The IDs differ, the numbers run on without a gap, and reading and
    // time stay equal, so that no other check adds findings and upsets the count.
    for (int i = 0; i < 1003; ++i)
        outLog.push_back(ok(1, t0, 1, "T" + std::to_string(i), 1000, i + 1));
    const std::vector<Finding> findings = transactionFindings(decodeTransactionResults(outLog));
    // The note on the limits, 1000 transactions listed one by one, and one line for the remaining
    // three.
    ASSERT_EQ(findings.size(), 1 + 1000 + 1u);
    EXPECT_EQ(findings.back().text, "3 more transactions without commit (rows 1001\u20131003)");
    EXPECT_EQ(findings.back().rows, (std::vector<int>{1001, 1002, 1003}));
    // It stands for three problems, as the verdict counts them.
    EXPECT_EQ(findings.back().count, 3u);
}

TEST(Findings, Timestamps) {
    // 1796026500 is 2026-11-30 08:15 UTC in seconds since 1970. A zone offset is taken off, so
    // 09:15+01:00 gives the same value, and so does 07:15-01:00. Fractions of a second are
    // dropped. 24:00 on the 29th is 8 h 15 min, or 29700 s, earlier: 1795996800.
    const struct {
        const char *text;
        // Empty when the text does not parse. That is kept apart from 0, which is a valid time, as
        // the first case shows.
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-11-30T08:15:00Z", 1796026500},
        {"2026-11-30T09:15:00+01:00", 1796026500},
        {"2026-11-30 08:15:00.250Z", 1796026500},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2026-02-29T00:00:00Z", std::nullopt},
        // Every form an event line's date may take reads, so the clock check sees every row it shows.
        {"2026-11-30t08:15z", 1796026500},
        {"2026-11-30T09:15:00+0100", 1796026500},
        {"2026-11-30T09:15+01", 1796026500},
        {"2026-11-30T07:15:00,5-01:00", 1796026500},
        {"30.11.2026 08:15", 1796026500},
        {"30.11.2026 08:15:00", 1796026500},
        // No zone: read as UTC, so that a log written without one still compares with itself.
        {"2026-11-30T08:15:00", 1796026500},
        // The end of the day is the next day's start.
        {"2026-11-29T24:00:00Z", 1795996800},
        {"2026-11-30T24:00:01Z", std::nullopt},
        {"2026-11-30T24:30Z", std::nullopt},
        {"2026-11-30T08:60Z", std::nullopt},
        {"2026-11-30T08:15+01:0", std::nullopt},
        {"31.11.2026 08:15", std::nullopt},
        {"30.11.2026T08:15", std::nullopt},
        {"2026-11-30", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the optionals themselves, so a text that should not parse fails the test if it
        // yields a number at all.
        EXPECT_EQ(parseTimestamp(c.text), c.seconds);
    }
}

// Neighbouring rows join into a range; a single row stands alone.
TEST(Findings, RowRanges) {
    EXPECT_EQ(rowRangesText({3}), "3");
    EXPECT_EQ(rowRangesText({3, 4, 5, 9}), "3\u20135, 9");
    // The second argument limits how many ranges are written out. The number in brackets is that
    // of all rows, 4, not of the 2 left out.
    EXPECT_EQ(rowRangesText({1, 3, 5, 7}, 2), "1, 3, \u2026 (4 rows)");
}
