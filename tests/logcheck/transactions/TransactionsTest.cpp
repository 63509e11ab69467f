// One summary per transaction, and the findings on values no charger can measure, from signer-made logs run
// through Process with the real verifier: the values must be the ones the signer wrote.
#include "transactions/Transactions.h"
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "process/ProcessRun.h"

#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

using namespace logcheck;

using namespace testsupport;

namespace {

// type/date/unit/channel/identification/transaction/reading/sequence/error, as the charger writes it.
std::string record(int type, const std::string &time, int channel, const std::string &id, long long wattHours,
                   int sequence) {
    // Only the arguments vary; day, unit, card and error code are fixed. record(1, "08:00:00", 1,
    // "T1", 1000, 1) gives "1/2026-11-30T08:00:00Z/U1/1/card7/T1/1000Wh/1/0". A record on another
    // day has to be written out in full, as in the case of more than two days.
    return std::to_string(type) + "/2026-11-30T" + time + "Z/U1/" + std::to_string(channel) + "/card7/" + id + "/" +
           std::to_string(wattHours) + "Wh/" + std::to_string(sequence) + "/0";
}

struct Expected {
    std::string id;
    // Counted from 1 over the records that are in the file: a damaged record keeps its number and
    // leaves a gap (1, 3), a dropped one takes no number (1, 2).
    std::vector<int> rows;
    std::optional<long long> startWh;
    long long endWh;
    // Empty when the transaction has no start reading of its own, even if a start was borrowed
    // from an earlier row.
    std::optional<long long> energyWh;
    std::optional<long long> seconds;
    bool complete;
    // Empty when the start is the transaction's own. Otherwise the row of the earlier start it
    // counts from, or 0 when there is none above it.
    std::optional<int> borrowedStartRow = std::nullopt;
};

struct Case {
    const char *name;
    std::vector<std::string> records;
    // Record indexes in here count from 0, so a flip of 1 hits the second record, which is row 2.
    sealsign::LogDamage damage;
    PlausibilityLimits limits;
    std::vector<Expected> transactions;
    std::vector<std::string> problemCodes; // of every problem found, in order
};

// Lets GoogleTest print a case by its name in place of its raw bytes.
std::ostream &operator<<(std::ostream &out, const Case &c) {
    return out << c.name;
}

class Transactions : public testing::TestWithParam<Case> {};

// T1 takes 4000 Wh in its first half hour and 7000 Wh in its second, which is 8 kW and then 14 kW,
// or 11 kW over the hour. T2 takes 20000 Wh in one hour, 20 kW.
const std::vector<std::string> twoSessions = {
    record(1, "08:00:00", 1, "T1", 1000, 1),  record(2, "08:30:00", 1, "T1", 5000, 2),
    record(3, "09:00:00", 1, "T1", 12000, 3), record(1, "09:10:00", 2, "T2", 500, 4),
    record(3, "10:10:00", 2, "T2", 20500, 5),
};

// Empty limits mean the defaults of PlausibilityLimits. With 11,000 W over twoSessions, T1's
// second half at 14 kW and T2 at 20 kW are both above the limit, but T1's 11,000 Wh in one hour
// only reaches it, so two power problems and a single energy problem are expected. Codes are
// listed in the order the findings come out, not grouped by transaction.
const Case cases[] = {
    {"two sessions",
     twoSessions,
     {},
     {},
     {{"T1", {1, 2, 3}, 1000, 12000, 11000, 3600, true}, {"T2", {4, 5}, 500, 20500, 20000, 3600, true}},
     {}},
    {"a lower maximum power",
     twoSessions,
     {},
     {11'000.0, 48 * 3600},
     {{"T1", {1, 2, 3}, 1000, 12000, 11000, 3600, true}, {"T2", {4, 5}, 500, 20500, 20000, 3600, true}},
     {"power-too-high", "power-too-high", "energy-too-high"}},
    {"a session without its start counts from the one before",
     {record(1, "08:00:00", 1, "T1", 1000, 1), record(3, "08:30:00", 1, "T1", 3000, 2),
      record(2, "09:00:00", 1, "T2", 3500, 3), record(3, "09:30:00", 1, "T2", 4000, 4)},
     {},
     {},
     {{"T1", {1, 2}, 1000, 3000, 2000, 1800, true}, {"T2", {3, 4}, std::nullopt, 4000, std::nullopt, 1800, false, 1}},
     {"status-outside-transaction", "commit-without-start", "energy-from-other-start"}},
    {"a commit with no start above it at all",
     {record(3, "08:30:00", 1, "T9", 3000, 1)},
     {},
     {},
     {{"T9", {1}, std::nullopt, 3000, std::nullopt, 0, false, 0}},
     {"commit-without-start", "energy-from-other-start"}},
    {"9,988 kWh in 41 minutes",
     {record(1, "08:00:00", 1, "T1", 1000, 1), record(3, "08:41:00", 1, "T1", 9'989'000, 2)},
     {},
     {},
     {{"T1", {1, 2}, 1000, 9'989'000, 9'988'000, 2460, true}},
     {"power-too-high", "energy-too-high"}},
    {"a reading that goes down",
     {record(1, "08:00:00", 1, "T1", 5000, 1), record(2, "08:30:00", 1, "T1", 4000, 2),
      record(3, "09:00:00", 1, "T1", 4500, 3)},
     {},
     {},
     {{"T1", {1, 2, 3}, 5000, 4500, -500, 3600, true}},
     {"reading-down", "energy-negative"}},
    {"a session of more than two days",
     {record(1, "08:00:00", 1, "T1", 1000, 1), "3/2026-12-02T08:00:01Z/U1/1/card7/T1/90000Wh/2/0"},
     {},
     {},
     {{"T1", {1, 2}, 1000, 90000, 89000, 48 * 3600 + 1, true}},
     {"transaction-too-long"}},
    {"a damaged record inside leaves it incomplete",
     {record(1, "08:00:00", 1, "T1", 1000, 1), record(2, "08:30:00", 1, "T1", 2000, 2),
      record(3, "09:00:00", 1, "T1", 3000, 3)},
     {{1}, {}, std::nullopt},
     {},
     {{"T1", {1, 3}, 1000, 3000, 2000, 3600, false}},
     {"missing-numbers"}},
    {"a record missing inside leaves it incomplete",
     {record(1, "08:00:00", 1, "T1", 1000, 1), record(2, "08:30:00", 1, "T1", 2000, 2),
      record(3, "09:00:00", 1, "T1", 3000, 3), record(1, "09:10:00", 1, "T2", 3000, 4)},
     {{}, {1}, std::nullopt},
     {},
     {{"T1", {1, 2}, 1000, 3000, 2000, 3600, false}, {"T2", {3}, 3000, 3000, 0, 0, false}},
     {"missing-numbers", "commit-missing"}},
};

TEST_P(Transactions, AsTheSignerWroteThem) {
    const Case &c = GetParam();
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    sealsign::LogOptions options;
    options.damage = c.damage;
    TempDir dir;
    // Has to be in place before the log is processed, as the test program itself is not the one
    // the run should take for its own executable.
    setOwnExecutablePathForTesting(binDir() + "/sealview");
    writeFile(dir.file("charger.log"), sealsign::transactionLog(key, c.records, options));
    ProcessView view;
    LineStore lines = loadLogFile(dir.file("charger.log"));
    const CheckOutcome outcome =
        processLoadedLog(lines, view, dir.path(), {}, RunOptions{.limits = c.limits, .keyEntry = std::nullopt});
    // Reset before the first assertion, since a failed ASSERT leaves the test at once and would
    // carry the path over into the next case.
    setOwnExecutablePathForTesting(std::nullopt);

    const std::vector<TransactionSummary> &found = outcome.transactions;
    // Stops the case on a different count, because the loop uses the same index into the expected
    // transactions.
    ASSERT_EQ(found.size(), c.transactions.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const TransactionSummary &t = found[i];
        const Expected &e = c.transactions[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(t.id, e.id);
        EXPECT_EQ(t.rows, e.rows);
        EXPECT_EQ(t.startReadingWh, e.startWh);
        EXPECT_EQ(t.endReadingWh, e.endWh);
        EXPECT_EQ(t.energyWh, e.energyWh);
        EXPECT_EQ(t.durationSeconds, e.seconds);
        EXPECT_EQ(t.complete, e.complete);
        EXPECT_EQ(t.borrowedStartRow, e.borrowedStartRow);
        // The records say "card7"; the summary is expected to give it in capitals.
        EXPECT_EQ(t.identification, "CARD7");
        // The power a bill implies, where energy and a duration are known.
        if (e.energyWh && e.seconds && *e.seconds > 0) {
            // Wh times 3600 over seconds is watts: 9,988,000 Wh in 2460 s is about 14.6 MW. A
            // falling reading gives a negative power, -500 W for -500 Wh in an hour.
            EXPECT_DOUBLE_EQ(t.averagePowerW.value(), static_cast<double>(*e.energyWh) * 3600.0 / *e.seconds);
        } else {
            // Unknown energy, or a duration of 0 as with a single record, leaves no average to
            // state.
            EXPECT_FALSE(t.averagePowerW);
        }
    }

    // Notes are left out, so they can come and go without touching the expected codes; the order
    // of the problems does count.
    std::vector<std::string> codes;
    for (const Finding &finding : outcome.findings)
        if (finding.kind == Finding::Kind::Problem)
            codes.push_back(finding.code);
    EXPECT_EQ(codes, c.problemCodes);
    // A finding never changes a row's verdict: the signer's undamaged records stay green.
    if (c.damage.flip.empty() && c.damage.drop.empty()) {
        EXPECT_EQ(outcome.counts.passed, outcome.counts.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(SignedLogs, Transactions, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so "9,988 kWh in 41 minutes" becomes
                             // "9_988_kWh_in_41_minutes". Two case names must not become equal
                             // this way.
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
