// The exchange files of a Process run in an exchange folder where someone planted symbolic links named in.log
// and out.log: the run removes the links and makes its own files, so whatever a link leads to, or would
// create, stays as it was, and the log's bytes land nowhere else, the run's own working folder included.
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "process/ProcessRun.h"

#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

using namespace logcheck;

using namespace testsupport;

namespace {

struct Planted {
    const char *name;
    bool eventLog;
    bool targetsExist; // the links lead to files of the user's, or nowhere
};

class ExchangeFiles : public testing::TestWithParam<Planted> {};

bool isLink(const std::string &path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

TEST_P(ExchangeFiles, PlantedLinksAreReplacedNotFollowed) {
    const Planted &planted = GetParam();
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    const std::string log = planted.eventLog ? sealsign::eventLog(key, sealsign::sampleEvents(3))
                                             : sealsign::transactionLog(key, sealsign::sampleTransactionRecords(3));
    TempDir dir;
    TempDir elsewhere;
    WorkingDirectory cwd(elsewhere.path());
    // The verifier beside the programs, as the window runs it.
    setOwnExecutablePathForTesting(binDir() + "/sealview");
    const std::string inTarget = dir.file("target-of-in");
    const std::string outTarget = dir.file("target-of-out");
    std::filesystem::create_symlink(inTarget, dir.file("in.log"));
    std::filesystem::create_symlink(outTarget, dir.file("out.log"));
    if (planted.targetsExist) {
        writeFile(inTarget, "the user's file\n");
        writeFile(outTarget, "another file of the user's\n");
    }

    writeFile(dir.file("charger.log"), log);
    ProcessView view;
    LineStore lines = loadLogFile(dir.file("charger.log"));
    const CheckOutcome outcome = processLoadedLog(lines, view, dir.path());
    setOwnExecutablePathForTesting(std::nullopt);

    EXPECT_EQ(outcome.caption.text(), "Result: OK!");
    EXPECT_FALSE(isLink(dir.file("in.log")));
    EXPECT_FALSE(isLink(dir.file("out.log")));
    EXPECT_NE(readFile(dir.file("in.log")).find(key.publicKeyBase64()), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_EQ(testsupport::fileExists(inTarget), planted.targetsExist);
    EXPECT_EQ(testsupport::fileExists(outTarget), planted.targetsExist);
    if (planted.targetsExist) {
        EXPECT_EQ(readFile(inTarget), "the user's file\n");
        EXPECT_EQ(readFile(outTarget), "another file of the user's\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ExchangeFiles,
                         testing::Values(Planted{"TransactionLogDanglingLinks", false, false},
                                         Planted{"TransactionLogLinksToFiles", false, true},
                                         Planted{"EventLogDanglingLinks", true, false},
                                         Planted{"EventLogLinksToFiles", true, true}),
                         [](const testing::TestParamInfo<Planted> &info) { return std::string(info.param.name); });

} // namespace
