// What one Process run returns: the file it names, the kind, the key, every row's cells, verdict and typed facts
// side by side, the caption and the counts, for signer-made logs whole and damaged.
#include "process/CheckOutcome.h"
#include "files/FileDigest.h"
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "present/VerdictText.h"
#include "process/ProcessRun.h"

#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace logcheck;

using namespace testsupport;

namespace {

struct Case {
    const char *name;
    bool eventLog;
    std::vector<std::size_t> flip; // records changed after signing
    const char *caption;
    int filled;
    int passed;
};

const Case cases[] = {
    {"TransactionLogAsSigned", false, {}, "Result: OK!", 3, 3},
    // The changed record fails, and the verifier then misses its number: one row more, failed too.
    {"TransactionLogOneRecordChanged", false, {1}, "Result: 2 Errors", 4, 2},
    {"EventLogAsSigned", true, {}, "Result: OK!", 3, 3},
    {"EventLogOneEventChanged", true, {1}, "", 3, 0},
};

class CheckOutcomeOfRun : public testing::TestWithParam<Case> {};

TEST_P(CheckOutcomeOfRun, HoldsWhatTheRunFound) {
    const Case &c = GetParam();
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    sealsign::LogOptions options;
    options.damage.flip = c.flip;
    const std::string log = c.eventLog ? sealsign::eventLog(key, sealsign::sampleEvents(3), options)
                                       : sealsign::transactionLog(key, sealsign::sampleTransactionRecords(3), options);
    TempDir dir;
    writeFile(dir.file("charger.log"), log);
    setOwnExecutablePathForTesting(binDir() + "/sealview");
    FileDigest digest;
    LineStore lines = loadLogFile(dir.file("charger.log"), &digest);
    ProcessView quiet;
    const CheckOutcome outcome = processLoadedLog(lines, quiet, dir.path(), {"charger.log", digest});
    setOwnExecutablePathForTesting(std::nullopt);

    EXPECT_EQ(outcome.file.name, "charger.log");
    ASSERT_TRUE(outcome.file.digest);
    EXPECT_EQ(outcome.file.digest->size, log.size());
    EXPECT_EQ(outcome.kind, c.eventLog ? LogKind::Events : LogKind::Transactions);
    ASSERT_TRUE(outcome.keyLine);
    EXPECT_NE(outcome.keyLine->find(key.publicKeyBase64()), std::string::npos);
    ASSERT_TRUE(outcome.key);
    EXPECT_EQ(outcome.key->kind, "EC secp256r1");
    if (*c.caption != '\0') {
        EXPECT_EQ(outcome.caption.text(), c.caption);
    }
    EXPECT_FALSE(outcome.incomplete());
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.counts.rows, c.filled);
    EXPECT_EQ(outcome.counts.passed, c.passed);

    // The typed facts stand beside the cells, one per row, and say what the cells show.
    const int rows = outcome.cells.rowCount() - 1;
    if (c.eventLog) {
        ASSERT_EQ(outcome.eventFacts.size(), static_cast<std::size_t>(rows));
        EXPECT_TRUE(outcome.transactionFacts.empty());
        for (int row = 1; row <= rows; ++row)
            EXPECT_EQ(std::to_string(outcome.eventFacts[row - 1].sequence), outcome.cells.cell(0, row));
    } else {
        ASSERT_EQ(outcome.transactionFacts.size(), static_cast<std::size_t>(rows));
        EXPECT_TRUE(outcome.eventFacts.empty());
        EXPECT_FALSE(outcome.transactions.empty());
        for (int row = 1; row <= rows; ++row) {
            const TransactionFacts &facts = outcome.transactionFacts[row - 1];
            EXPECT_EQ(facts.signatureVerified, outcome.flags.get(row) == 0) << "row " << row;
            EXPECT_EQ(std::to_string(facts.sequence), outcome.cells.cell(8, row)) << "row " << row;
        }
    }
    // Every failed row says why.
    for (int row = 1; row <= rows; ++row)
        EXPECT_EQ(outcome.reasons.of(row).empty(), outcome.flags.get(row) == 0) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Logs, CheckOutcomeOfRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// An empty log ends before any key or row, and says so.
TEST(CheckOutcome, EmptyLogHasNoKeyAndNoRows) {
    TempDir dir;
    writeFile(dir.file("empty.log"), "");
    LineStore lines = loadLogFile(dir.file("empty.log"));
    ProcessView quiet;
    const CheckOutcome outcome =
        processLoadedLog(lines, quiet, dir.path(), {"empty.log", std::nullopt});

    EXPECT_EQ(outcome.kind, LogKind::Empty);
    EXPECT_EQ(outcome.caption, emptyLogCaption());
    EXPECT_FALSE(outcome.keyLine);
    EXPECT_FALSE(outcome.key);
    EXPECT_EQ(outcome.cells.rowCount(), 1);
    EXPECT_EQ(outcome.counts.rows, 0);
    EXPECT_TRUE(outcome.transactionFacts.empty());
    EXPECT_TRUE(outcome.eventFacts.empty());
    EXPECT_EQ(outcome.caption.colour(), CaptionColour::Red);
}

// The key the person enters decides with the caption and the findings, in one place, for every output: a green log
// whose key line names no key leaves nothing to compare, and is as untrusted as one whose key differs.
TEST(CheckOutcome, EnteredKeyDecidesTheVerdictOnce) {
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    const sealsign::TestKey other = sealsign::TestKey::load(sealsign::KeyKind::Secp384r1);
    const std::string keyLine = key.publicKeyBase64() + ",";
    const struct {
        const char *name;
        std::optional<std::string> keyLine;
        std::optional<std::string> entry;
        std::optional<KeyMatch> keyCheck;
        bool confirmation;
        const char *verdict;
    } cases[] = {
        {"nothing entered", keyLine, std::nullopt, std::nullopt, false, "PASSED"},
        {"the log's key", keyLine, key.publicKeyBase64(), KeyMatch::Same, true, "PASSED"},
        {"another key", keyLine, other.publicKeyBase64(), KeyMatch::Different, true, "NOT TRUSTED"},
        {"no key or fingerprint", keyLine, std::string("hello"), KeyMatch::Unreadable, true, "PASSED"},
        {"key line names no key", std::string("no key here,"), key.publicKeyBase64(), KeyMatch::Different, false,
         "NOT TRUSTED"},
        {"no key line", std::nullopt, key.publicKeyBase64(), std::nullopt, false, "PASSED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CheckOutcome outcome;
        outcome.caption = okCaption();
        outcome.keyLine = c.keyLine;
        outcome.key = c.keyLine ? describeKeyLine(*c.keyLine) : std::nullopt;
        confirmEnteredKey(outcome, c.entry);
        EXPECT_EQ(outcome.keyEntry, c.entry);
        EXPECT_EQ(outcome.keyCheck, c.keyCheck);
        EXPECT_EQ(outcome.keyConfirmation.has_value(), c.confirmation);
        EXPECT_EQ(verdictHeadlineText(outcome.verdict, Wording::English), c.verdict);
        // Taking the entry back takes its verdict back.
        confirmEnteredKey(outcome, std::nullopt);
        EXPECT_EQ(verdictHeadlineText(outcome.verdict, Wording::English), "PASSED");
        EXPECT_FALSE(outcome.keyCheck);
    }
}

// A register's word joins the entered key's in the same decision: a register that denies the key is as untrusted
// as an entered key that differs, one that trusts it never outweighs an entered key that differs, and the problem it
// finds counts as every problem does.
TEST(CheckOutcome, KeyRegistersJoinTheOneVerdict) {
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    const sealsign::TestKey other = sealsign::TestKey::load(sealsign::KeyKind::Secp384r1);
    const Finding outsideValidity{Finding::Kind::Problem, "dated outside", {2}, 1, "key-validity", "dated outside"};
    const struct {
        const char *name;
        std::optional<std::string> entry;
        RegisterJudgement judgement;
        std::optional<Finding> finding;
        const char *verdict;
    } cases[] = {
        {"denied", std::nullopt, RegisterJudgement::Denies, std::nullopt, "NOT TRUSTED"},
        {"denied, entry the same", key.publicKeyBase64(), RegisterJudgement::Denies, std::nullopt, "NOT TRUSTED"},
        {"trusted", std::nullopt, RegisterJudgement::Trusts, std::nullopt, "PASSED"},
        {"trusted, entry another key", other.publicKeyBase64(), RegisterJudgement::Trusts, std::nullopt,
         "NOT TRUSTED"},
        {"not listed", std::nullopt, RegisterJudgement::NotListed, std::nullopt, "PASSED"},
        {"trusted, records outside validity", std::nullopt, RegisterJudgement::Trusts, outsideValidity,
         "PASSED WITH PROBLEMS (1 problem to review)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CheckOutcome outcome;
        outcome.caption = okCaption();
        outcome.keyLine = key.publicKeyBase64() + ",";
        outcome.key = describeKeyLine(*outcome.keyLine);
        confirmEnteredKey(outcome, c.entry);
        judgeByKeyRegisters(outcome, c.judgement, c.finding);
        EXPECT_EQ(verdictHeadlineText(outcome.verdict, Wording::English), c.verdict);
        // The entry's own check, which the JSON reports, stays the entry's.
        EXPECT_EQ(outcome.keyCheck.has_value(), c.entry.has_value());
        // Confirming later keeps the registers' word.
        confirmEnteredKey(outcome, c.entry);
        EXPECT_EQ(verdictHeadlineText(outcome.verdict, Wording::English), c.verdict);
    }
}

} // namespace
