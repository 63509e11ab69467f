// The exchange files of a Process run in a working folder where someone planted symbolic links named in.log
// and out.log: the run removes the links and makes its own files, so whatever a link leads to, or would
// create, stays as it was, and the log's bytes land nowhere else.
#include "ProgramPath.h"
#include "ProcessRun.h"
#include "TableView.h"

#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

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
    WorkingDirectory cwd(dir.path());
    // The verifier beside the programs, as the window runs it.
    setOwnExecutablePathForTesting(binDir() + "/sealview");
    const std::string inTarget = dir.file("target-of-in");
    const std::string outTarget = dir.file("target-of-out");
    std::filesystem::create_symlink(inTarget, "in.log");
    std::filesystem::create_symlink(outTarget, "out.log");
    if (planted.targetsExist) {
        writeFile(inTarget, "the user's file\n");
        writeFile(outTarget, "another file of the user's\n");
    }

    writeFile(dir.file("charger.log"), log);
    TableView view;
    processLogFile(dir.file("charger.log"), view);
    setOwnExecutablePathForTesting(std::nullopt);

    EXPECT_EQ(view.caption()->text, "Result: OK!");
    EXPECT_FALSE(isLink("in.log"));
    EXPECT_FALSE(isLink("out.log"));
    EXPECT_NE(readFile("in.log").find(key.publicKeyBase64()), std::string::npos);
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
