// sealreport --summary over a folder of signer-made logs: one line per regular file in name order, links never
// followed, the worst verdict as exit status; and the same audit spread by GNU parallel over one call per log,
// whose JSON Lines merged in order are the single call's.
#include "SignerKey.h"
#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using sealsign::KeyKind;
using sealsign::TestKey;
using testsupport::ProgramResult;
using testsupport::TempDir;

namespace fs = std::filesystem;

namespace {

std::string logOf(const TestKey &key, const std::string &unit, const sealsign::LogOptions &options = {}) {
    std::vector<std::string> records = sealsign::sampleTransactionRecords(6);
    for (std::string &record : records)
        record.replace(record.find("KV42-0017"), 9, unit);
    return sealsign::transactionLog(key, records, options);
}

// A fleet's folder: good logs of two units, one with a changed record, one signed by a key the register gives
// another unit, an event log, a file that is no log, in nested folders; a link to a failed log beside them.
struct Fleet {
    TempDir dir;
    Fleet() {
        fs::create_directories(dir.file("fleet/north/old"));
        fs::create_directories(dir.file("fleet/south"));
        sealsign::LogOptions flipped;
        flipped.damage.flip = {2};
        testsupport::writeFile(dir.file("fleet/north/0017-a.log"), logOf(p256(), "KV42-0017"));
        testsupport::writeFile(dir.file("fleet/north/0017-b.log"), logOf(p256(), "KV42-0017", flipped));
        testsupport::writeFile(dir.file("fleet/north/old/0018.log"), logOf(p384(), "KV42-0018"));
        testsupport::writeFile(dir.file("fleet/south/0019;stolen.log"), logOf(p256(), "KV42-0019"));
        testsupport::writeFile(dir.file("fleet/south/events.log"),
                               sealsign::eventLog(p384(), sealsign::sampleEvents(4)));
        testsupport::writeFile(dir.file("fleet/south/README"), "not a log\n");
        fs::create_symlink("../north/0017-b.log", dir.file("fleet/south/link.log"));
        testsupport::writeFile(dir.file("fleet.csv"), "label;key\nKV42-0017;" + p256().publicKeyBase64() +
                                                          "\nKV42-0018;" + p384().publicKeyBase64() + "\n");
    }
};

std::string sealreport() {
    return testsupport::binDir() + "/sealreport";
}

} // namespace

TEST(FolderAudit, OneLinePerRegularFileInNameOrder) {
    const Fleet fleet;
    const ProgramResult run = testsupport::runProgram(
        sealreport(), {"--keys", "fleet.csv", "--summary", "summary.csv", "--json", "summary.jsonl", "fleet"},
        fleet.dir.path());
    // The changed record fails, the stolen key is not trusted: the worst is 2.
    EXPECT_EQ(run.exitStatus, 2) << run.standardError;
    EXPECT_NE(run.standardError.find("1 symbolic links"), std::string::npos) << run.standardError;

    const std::vector<std::string> csv = testsupport::splitLines(testsupport::readFile(fleet.dir.file("summary.csv")));
    ASSERT_EQ(csv.size(), 7u);
    EXPECT_EQ(csv[0], "file;kind;unit_ids;key_fingerprint;key_standing;key_label;verdict;rows_passed;rows_failed;"
                      "problems;first_problem");
    struct Expected {
        std::string start; // the line's first fields, quoted as the CSV must
        std::string verdictFields;
    };
    // By the names' bytes, as `LC_ALL=C sort` has them: digits before capitals before small letters.
    const std::vector<Expected> expected = {
        {"fleet/north/0017-a.log;transactions;KV42-0017;", ";confirmed;KV42-0017;PASSED;6;0;0;"},
        {"fleet/north/0017-b.log;transactions;KV42-0017;", ";confirmed;KV42-0017;FAILED;5;2;"},
        {"fleet/north/old/0018.log;transactions;KV42-0018;", ";confirmed;KV42-0018;PASSED;6;0;0;"},
        {"\"fleet/south/0019;stolen.log\";transactions;KV42-0019;",
         ";key-of-other-unit;KV42-0017;NOT TRUSTED;6;0;0;NOT TRUSTED: the key register fleet.csv"},
        {"fleet/south/README;", ";NOTHING CHECKED;0;0;0;"},
        {"fleet/south/events.log;events;;", ";confirmed;KV42-0018;PASSED;4;0;0;"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string &line = csv[i + 1];
        EXPECT_EQ(line.rfind(expected[i].start, 0), 0u) << line;
        EXPECT_NE(line.find(expected[i].verdictFields), std::string::npos) << line;
    }

    const std::vector<std::string> jsonLines =
        testsupport::splitLines(testsupport::readFile(fleet.dir.file("summary.jsonl")));
    ASSERT_EQ(jsonLines.size(), 6u);
    const nlohmann::json stolen = nlohmann::json::parse(jsonLines[3]);
    EXPECT_EQ(stolen["file"], "fleet/south/0019;stolen.log");
    EXPECT_EQ(stolen["verdict"], "NOT TRUSTED");
    EXPECT_EQ(stolen["status"], 2);
}

// The audit as a map over files on an existing engine: GNU parallel, one sealreport call per log, JSON Lines to
// standard output kept in order. Merged, they are the single call's lines byte for byte.
TEST(FolderAudit, GnuParallelMergesToTheSingleCall) {
    const Fleet fleet;
    const ProgramResult single = testsupport::runProgram(
        sealreport(), {"--keys", "fleet.csv", "--summary", "/dev/null", "--json", "-", "fleet"}, fleet.dir.path());
    ASSERT_EQ(single.exitStatus, 2) << single.standardError;
    const ProgramResult spread = testsupport::runProgram(
        "/bin/sh",
        {"-c",
         "find fleet -type f -print0 | LC_ALL=C sort -z | parallel -0 --will-cite --keep-order -j 4 \"$0\" --keys "
         "fleet.csv --summary /dev/null --json - {}",
         sealreport()},
        fleet.dir.path());
    // parallel's exit status counts the calls that did not end with 0: the failed log, the untrusted one and the
    // file that is no log.
    EXPECT_EQ(spread.exitStatus, 3) << spread.standardError;
    EXPECT_EQ(testsupport::splitLines(spread.standardOutput).size(), 6u);
    EXPECT_EQ(spread.standardOutput, single.standardOutput);
}

TEST(FolderAudit, RefusesWhatItCannotTake) {
    const Fleet fleet;
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"--summary", "s.csv", "--pdf", "r.pdf", "fleet"},
                                               {"--summary", "s.csv", "-"},
                                               {"--summary", "s.csv", "--keys", "fleet/south/README", "fleet"}}) {
        const ProgramResult run = testsupport::runProgram(sealreport(), args, fleet.dir.path());
        EXPECT_EQ(run.exitStatus, 1) << args[2];
        EXPECT_FALSE(testsupport::fileExists(fleet.dir.file("s.csv")));
    }
    // Links given by name are not followed either; nothing left is nothing checked.
    const ProgramResult link =
        testsupport::runProgram(sealreport(), {"--summary", "s.csv", "fleet/south/link.log"}, fleet.dir.path());
    EXPECT_EQ(link.exitStatus, 3);
    EXPECT_NE(link.standardError.find("is a symbolic link and is not followed"), std::string::npos);
}

// A folder audit ended by SIGTERM while its verifiers run: they are ended, every exchange folder is removed, and
// sealreport ends by the signal itself. The stand-in verifier writes its lines slowly and its process id into its
// exchange folder, by which the script knows that the audit is under way before it sends the signal.
TEST(FolderAudit, AStopLeavesNoExchangeFolder) {
    const Fleet fleet;
    const std::string programs = fleet.dir.file("programs");
    const std::string temporary = fleet.dir.file("tmp");
    fs::create_directories(programs);
    fs::create_directories(temporary);
    fs::copy_file(sealreport(), programs + "/sealreport");
    fs::copy_file(STANDIN_PROGRAM, programs + "/sealcheck_file");
    const ProgramResult run = testsupport::runProgram(
        "/bin/sh",
        {"-c",
         "TMPDIR=\"$1\" STANDIN_PLAN=lines:100000:100:exit:0 \"$0\" --summary summary.csv fleet & audit=$!\n"
         "tries=0\n"
         "until find \"$1\" -name standin.pid | grep -q . || [ $tries -ge 600 ]; do sleep 0.1; tries=$((tries+1)); "
         "done\n"
         "kill -TERM $audit\n"
         "wait $audit\n"
         "echo \"status $?\"\n"
         "ls -A \"$1\"",
         programs + "/sealreport", temporary},
        fleet.dir.path());
    EXPECT_EQ(run.standardOutput, "status 143\n") << run.standardError;
    EXPECT_TRUE(fs::is_empty(temporary));
    // The lines written before the stop stay: at least the header.
    EXPECT_EQ(testsupport::readFile(fleet.dir.file("summary.csv")).rfind("file;kind;", 0), 0u);
}
