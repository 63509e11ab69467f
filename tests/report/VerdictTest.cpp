// One verdict per check, said the same in every output of sealreport: its standard error, its JSON and its
// evidence report read back with pdftotext, for signer-made logs of every outcome. --strict turns problems to
// review into exit 2. An event that matters for trust is a problem in the event log's report. That the window's
// verdict line says the same is a window test.
#include "ReportFixture.h"

#include "sealsign/SampleLogs.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace testsupport;

using nlohmann::json;
using sealsign::KeyKind;

namespace {

// Six records, two whole transactions, nothing to review.
std::vector<std::string> twoTransactions() {
    return sealsign::sampleTransactionRecords(6);
}

struct VerdictCase {
    std::string name;
    std::string log;
    std::string keyEntry; // the charger's key as the person enters it; empty for none
    std::string plan;     // the stand-in's plan; empty for the real verifier
    std::string headline;
    int problems; // of a pass
    int status;
    int strictStatus;
};

std::vector<VerdictCase> verdictCases() {
    const std::string ownKey = p256().publicKeyBase64();
    const std::string otherKey = sealsign::TestKey::load(KeyKind::Secp384r1).publicKeyBase64();
    const auto log = [](const sealsign::LogOptions &options) {
        return sealsign::transactionLog(p256(), twoTransactions(), options);
    };
    sealsign::LogOptions clean;
    sealsign::LogOptions readingDown;
    readingDown.edits = {{4, 7, "1500Wh"}};
    sealsign::LogOptions flipped;
    flipped.damage.flip = {2};
    return {
        {"clean", log(clean), "", "", "PASSED", 0, 0, 0},
        {"clean_key_confirmed", log(clean), ownKey, "", "PASSED", 0, 0, 0},
        // Record 5 reads less than the start of its transaction: that reading goes down.
        {"a_reading_that_goes_down", log(readingDown), "", "", "PASSED WITH PROBLEMS (1 problem to review)", 1, 0, 2},
        {"signed_but_not_with_the_key_entered", log(clean), otherKey, "", "NOT TRUSTED", 0, 2, 2},
        {"a_record_changed", log(flipped), "", "", "FAILED", 0, 2, 2},
        {"the_verifier_killed", "Kerva transactions export\nKEY,\nrecord 1,SIG\nrecord 2,SIG\nrecord 3,SIG\n", "",
         "lines:1:0:signal:9", "INCOMPLETE", 0, 1, 1},
        {"empty_file", "", "", "", "NOTHING CHECKED", 0, 3, 3},
    };
}

class SameVerdictEverywhere : public ReportFixture, public testing::WithParamInterface<VerdictCase> {
protected:
    // sealreport beside the real verifier, or beside the stand-in that ends as STANDIN_PLAN says.
    std::string preparedSealreport(bool standIn) {
        const std::string verifier = standIn ? std::string(STANDIN_PROGRAM) : binDir() + "/sealcheck_file";
        std::filesystem::copy_file(verifier, programs.file("sealcheck_file"));
        std::filesystem::copy_file(sealreport(), programs.file("sealreport"));
        for (const char *name : {"sealcheck_file", "sealreport"})
            std::filesystem::permissions(programs.file(name),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        return programs.file("sealreport");
    }

    TempDir programs;
};

TEST_P(SameVerdictEverywhere, OnStandardErrorInTheJsonAndThePdf) {
    const VerdictCase &c = GetParam();
    const std::string program = preparedSealreport(!c.plan.empty());
    write("charger.log", c.log);
    write("key.txt", c.keyEntry);
    const std::string word = c.headline.substr(0, c.headline.find(" ("));

    std::vector<std::string> args = {"--json", path("report.json"), "--pdf", path("report.pdf"),
                                     "-o",     path("grid.csv")};
    if (!c.keyEntry.empty())
        args.insert(args.end(), {"--key", path("key.txt")});
    ProgramSetting setting{work.path(), {{"TMPDIR", tmp.path()}}, std::nullopt, {}};
    if (!c.plan.empty())
        setting.environment.emplace_back("STANDIN_PLAN", c.plan);
    std::vector<std::string> once = args;
    once.push_back("charger.log");
    const ProgramResult made = runProgram(program, once, setting);
    EXPECT_EQ(made.exitStatus, c.status);
    EXPECT_NE(made.standardError.find("\nverdict: " + c.headline + "\n"), std::string::npos) << made.standardError;

    const json report = json::parse(readFile(path("report.json")));
    EXPECT_EQ(report["version"], 2);
    EXPECT_EQ(report["verdict"]["word"], word);
    EXPECT_EQ(report["verdict"]["headline"], c.headline);
    if (word.starts_with("PASSED")) {
        EXPECT_EQ(report["verdict"]["problems"], c.problems);
    }
    // The stand-in wrote a passing result line before it was killed: a script still reads no row as passed.
    if (word == "INCOMPLETE") {
        ASSERT_FALSE(report["rows"].empty());
        for (const json &row : report["rows"])
            EXPECT_FALSE(row["passed"].get<bool>()) << row.dump();
    }
    // The caption stays the first line, as before.
    EXPECT_EQ(made.standardError.substr(0, made.standardError.find('\n')), report["caption"]["text"]);

    const std::string firstPage =
        runProgram("/usr/bin/pdftotext", {"-layout", "-f", "1", "-l", "1", path("report.pdf"), "-"}, setting)
            .standardOutput;
    std::smatch pdfVerdict;
    ASSERT_TRUE(std::regex_search(firstPage, pdfVerdict,
                                  std::regex("Verdict\\s+([A-Z ]+(\\(\\d+ problems? to review\\))?)\\.")))
        << firstPage;
    EXPECT_EQ(pdfVerdict[1].str(), c.headline);

    std::vector<std::string> strict = args;
    strict.insert(strict.end(), {"--strict", "charger.log"});
    EXPECT_EQ(runProgram(program, strict, setting).exitStatus, c.strictStatus);
}

INSTANTIATE_TEST_SUITE_P(Logs, SameVerdictEverywhere, testing::ValuesIn(verdictCases()),
                         [](const testing::TestParamInfo<VerdictCase> &info) { return info.param.name; });

using Verdict = ReportFixture;

// A power failure in a signed event log: a problem before the notes in the report and on its first page, and
// listed with why it matters among the log's events.
TEST_F(Verdict, TrustEventIsAProblemInTheReport) {
    std::vector<std::string> events = sealsign::sampleEvents(5);
    events[3] = sealsign::withField(sealsign::withField(events[3], 3, "81"), 4, "Powerfail occurred on mains");
    write("events.log", sealsign::eventLog(p256(), events));

    const Run made = report({"--pdf", path("events.pdf"), "-o", path("grid.csv"), "events.log"});
    EXPECT_EQ(made.status, 0);
    EXPECT_NE(made.err.find("\nverdict: PASSED WITH PROBLEMS (1 problem to review)\n"), std::string::npos);
    const ProgramSetting setting{work.path(), {}, std::nullopt, {}};
    const std::string firstPage =
        runProgram("/usr/bin/pdftotext", {"-f", "1", "-l", "1", path("events.pdf"), "-"}, setting).standardOutput;
    const std::size_t problem = firstPage.find("Row 4, Powerfail occurred: a transaction running at the time");
    ASSERT_NE(problem, std::string::npos) << firstPage;
    EXPECT_GT(problem, firstPage.find("Problems to review")) << firstPage;
    const std::string text = runProgram("/usr/bin/pdftotext", {path("events.pdf"), "-"}, setting).standardOutput;
    const std::size_t listed = text.find("Events that matter for trust");
    ASSERT_NE(listed, std::string::npos) << text;
    EXPECT_GT(text.find("Notes", listed), listed) << text;
    // Its date, type, text and why, and below it every event of the short log.
    for (const char *shown :
         {"POWERFAIL OCCURRED ON MAINS", "a transaction running", "Every event", "CHARGING STARTED ON CHANNEL 1"}) {
        const std::size_t at = text.find(shown, listed);
        EXPECT_TRUE(at != std::string::npos && at > listed) << shown << "\n" << text;
    }
}

} // namespace
