// The property fuzz target's seeds, replayed on every build with the real verifier in-process: the good logs
// come out green and keep the promise (so the oracle has something to judge), every forgery comes out red.
// A forgery the fuzzer finds joins the seed folder as a template named "forged-..." and is checked here too.

#include "GreenPromise.h"
#include "InProcessView.h"
#include "PropertyRun.h"
#include "SignedLogTemplate.h"
#include "TestSupport.h"
#include "decode/LogKind.h"
#include "files/LineList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

std::vector<std::string> seedNames() {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(SEAL_GREEN_SEED_DIR))
        if (entry.path().extension() == ".tmpl")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GreenPromiseSeed : public ::testing::TestWithParam<std::string> {};

TEST_P(GreenPromiseSeed, GreenOnlyWhenSigned) {
    static const LogTemplateSigner signer;
    const std::string name = GetParam();
    const std::string logTemplate = testsupport::readFile(std::string(SEAL_GREEN_SEED_DIR) + "/" + name + ".tmpl");

    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir(dir.path());
    // Long lines on: the record line padded past the verifier's line limit is one of the forgeries.
    const PropertyOutcome outcome = runPropertyInput(signer, logTemplate, true);

    ASSERT_FALSE(outcome.refused);
    EXPECT_FALSE(outcome.broken) << *outcome.broken;
    EXPECT_GT(outcome.rows, 0);
    if (name.starts_with("forged-"))
        EXPECT_FALSE(outcome.green) << "a forgery passed";
    else
        EXPECT_TRUE(outcome.green) << "a signed log failed";
}

std::string testName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GreenPromiseSeed, ::testing::ValuesIn(seedNames()), testName);

} // namespace

namespace {

// The oracle's other half: a log signed as a charger writes it must be green. The genuine seeds are such logs,
// so a red outcome for them is reported; a log changed after signing is not held to it.
TEST(GreenPromiseOracle, CleanLogThatIsNotGreenIsReported) {
    static const LogTemplateSigner signer;
    for (const char *name : {"transactions", "transactions-crlf", "events"}) {
        SCOPED_TRACE(name);
        const std::string logTemplate = testsupport::readFile(std::string(SEAL_GREEN_SEED_DIR) + "/" + name + ".tmpl");
        const SignedLog log = signer.expand(logTemplate, false);
        const std::vector<std::string> lines = splitLines(log.bytes);
        const LogKind kind = logKind(lines);
        const SignedFacts facts{{signer.logKeyBase64(), &log.signedWithLogKey, &log.signedLinesWithLogKey},
                                {signer.forgerKeyBase64(), &log.signedWithForgerKey, &log.signedLinesWithForgerKey}};
        CheckOutcome red;
        red.caption = errorCountCaption(1);
        EXPECT_TRUE(cleanLogNotGreen(ShownCheck(red), kind, lines, facts, false));
        // Any forger's signature in the template, or one changed byte, and the log is no longer the charger's.
        EXPECT_FALSE(cleanLogNotGreen(ShownCheck(red), kind, lines, facts, true));
        std::vector<std::string> changed = lines;
        changed[2].back() ^= 1;
        EXPECT_FALSE(cleanLogNotGreen(ShownCheck(red), kind, changed, facts, false));
    }
}

} // namespace
