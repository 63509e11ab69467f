// sealreport end to end: the same log gives the same grid bytes, caption and counts as the library's Process
// run, which the window's Export writes too; the exit status sums the run up, and nothing is left in the caller's
// folder or the temporary folder, also when the input is hostile or the program is ended by a signal.

#include "ReportFixture.h"

#include "files/FileDigest.h"
#include "files/LineList.h"
#include "files/LogFile.h"
#include "table/GridExport.h"

#include "sealsign/SampleLogs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace logcheck;
using namespace testsupport;

using nlohmann::json;
using sealsign::KeyKind;

namespace {

// The index counts from zero. flipped(1) damages the second record: with three records the report
// shows No(5) in the second row and adds a fourth row for the missing record number 2, which makes
// two failures from one flip.
sealsign::LogOptions flipped(std::size_t index) {
    sealsign::LogOptions options;
    options.damage.flip = {index};
    return options;
}

std::vector<std::string> nonEmptyLines(const std::string &text) {
    std::vector<std::string> lines;
    for (const std::string &line : splitLines(text))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A log and what the run says of it: its caption first, the counts last, with "No records to export" after them
// when the grid holds no row.
struct Logged {
    std::string name;
    std::string log;
    std::string summary;
};

std::string testName(const testing::TestParamInfo<Logged> &info) {
    std::string name;
    for (const char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class ReportAgainstProcessRun : public ReportFixture {
protected:
    // sealreport and the library's Process run on the same log: the same bytes, the exit status, the caption and
    // the counts.
    void compareWithProcessRun(const std::string &log, int status, const std::string &summary) {
        const std::vector<std::string> expected = nonEmptyLines(summary);
        write("charger.log", log);

        const CheckOutcome outcome = processRun(log);
        EXPECT_EQ(outcome.caption.text(), expected.front());
        if (expected.size() > 1 && expected[1].starts_with("rows: 0 passed")) {
            for (int row = 1; row < outcome.cells.rowCount(); ++row)
                EXPECT_NE(outcome.flags.get(row), 0) << "row " << row << " passed";
        }
        const std::string exported = outcome.cells.rowCount() < 2 ? "" : joinLines(gridExportLines(outcome.cells));

        const Run run = report({"charger.log"});
        EXPECT_EQ(run.status, status);
        EXPECT_EQ(run.out, exported);
        // The caption first, the counts last but for the note on an empty grid; the key's lines between them.
        // The findings follow the counts; they are checked on their own.
        std::vector<std::string> err;
        for (const std::string &line : nonEmptyLines(run.err))
            if (!line.starts_with("finding: ") && !line.starts_with("note: "))
                err.push_back(line);
        ASSERT_GE(err.size(), expected.size()) << run.err;
        EXPECT_EQ(err.front(), expected.front());
        EXPECT_EQ(std::vector<std::string>(err.end() - static_cast<std::ptrdiff_t>(expected.size() - 1), err.end()),
                  std::vector<std::string>(expected.begin() + 1, expected.end()));
        // A caption about the key line leaves open whether that line still reads as a key.
        if (expected.front().find("Key") == std::string::npos && expected.front().find("key") == std::string::npos) {
            EXPECT_EQ(run.err.find("\nkey: EC secp256r1, SHA-256 ") != std::string::npos, status != 3);
        }

        // Nothing left behind: no exchange files in the caller's folder, no private folder in TMPDIR.
        EXPECT_FALSE(fileExists(path("in.log")));
        EXPECT_FALSE(fileExists(path("out.log")));
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
    }
};

// Logs of every kind and end: the grid as the Process run made it.
class SameBytesAsTheProcessRun : public ReportAgainstProcessRun,
                                 public testing::WithParamInterface<std::pair<Logged, int>> {};

std::vector<std::pair<Logged, int>> sameBytesCases() {
    const std::vector<std::string> records = sealsign::sampleTransactionRecords(5);
    const std::vector<std::string> events = sealsign::sampleEvents(4);
    // Text after a record's signature is not shown: the row shows the signed data the verifier repeats.
    sealsign::LogOptions tail;
    tail.forgery.lastLineTail = ",not signed";
    return {
        {{"clean transactions", sealsign::transactionLog(p256(), records), "Result: OK!\nrows: 5 passed, 0 failed\n"},
         0},
        {{"damaged transactions", sealsign::transactionLog(p256(), records, flipped(1)),
          "Result: 2 Errors\nrows: 4 passed, 2 failed\n"},
         2},
        {{"clean events", sealsign::eventLog(p256(), events), "Result: OK!\nrows: 4 passed, 0 failed\n"}, 0},
        {{"damaged events", sealsign::eventLog(p256(), events, flipped(2)),
          "Result: Digital signature verification failed [154]\nrows: 0 passed, 4 failed\n"},
         2},
        {{"empty", "Kerva transactions export\n", "Log is empty!\nrows: 0 passed, 0 failed\nNo records to export\n"},
         3},
        {{"text after the last signature", sealsign::transactionLog(p256(), records, tail),
          "Result: OK!\nrows: 5 passed, 0 failed\n"},
         0},
        {{"unknown", "a list\nof things\n",
          "Result: File format unknown\nrows: 0 passed, 0 failed\nNo records to export\n"},
         3},
    };
}

TEST_P(SameBytesAsTheProcessRun, GridCaptionAndCounts) {
    const auto &[logged, status] = GetParam();
    compareWithProcessRun(logged.log, status, logged.summary);
}

INSTANTIATE_TEST_SUITE_P(Logs, SameBytesAsTheProcessRun, testing::ValuesIn(sameBytesCases()),
                         [](const testing::TestParamInfo<std::pair<Logged, int>> &info) {
                             return testName({info.param.first, info.index});
                         });

// Forms a charger never writes, in which a valid signature stands beside text it does not cover: whatever
// the verifier says of the signature, no row passes, and the caption says why.
class UnsignedTextNeverPasses : public ReportAgainstProcessRun, public testing::WithParamInterface<Logged> {};

std::vector<Logged> unsignedTextCases() {
    const std::vector<std::string> records = sealsign::sampleTransactionRecords(4);
    const std::vector<std::string> events = sealsign::sampleEvents(3);
    const auto forged = [](auto &&change) {
        sealsign::LogOptions options;
        change(options);
        return options;
    };
    const auto eventsAppended = [](std::string tail, sealsign::LineEnd lineEnd) {
        return [tail, lineEnd](sealsign::LogOptions &options) {
            options.lineEnd = lineEnd;
            options.forgery.lastLineTail = tail;
            options.forgery.appendedLines = {"2026-12-01T09:00:00Z/5/60/Forged start", "2026-12-01T09:01:00Z/6/61/x",
                                             ""};
        };
    };
    const auto tx = [&](auto &&change) { return sealsign::transactionLog(p256(), records, forged(change)); };
    const auto ev = [&](auto &&change) { return sealsign::eventLog(p256(), events, forged(change)); };
    const std::string outside = "Result: Log holds text outside the signed record\n";
    const auto garbage = [](sealsign::LogOptions &options) {
        options.forgery.recordOnKeyLine = true;
        options.forgery.appendedLines = {"any text", "more text"};
    };
    const auto keyOnEveryRecord = [](sealsign::LogOptions &options) { options.forgery.keyOnEveryRecord = true; };
    // The key line holds a comma and blanks only: the records still bring their own keys.
    std::string commaOnly = tx(keyOnEveryRecord);
    replaceAll(commaOnly, "export\n\n", "export\n , \n");
    // The key line holds the first part of the key, every record line the rest of it.
    const std::string key = p256().publicKeyBase64();
    std::string splitKey = tx(keyOnEveryRecord);
    replaceAll(splitKey, "\n" + key.substr(0, 20), "\n");
    replaceAll(splitKey, "export\n\n", "export\n" + key.substr(0, 20) + "\n");
    // A NUL byte before the key: the verifier sees empty lines, checks nothing and exits 0.
    const auto nulBeforeKey = [](sealsign::LogOptions &options) {
        options.forgery.keyLinePrefix = std::string(1, '\0');
    };
    // Where the event lines break is not signed.
    const std::string notWhole = "Result: Event lines do not each hold one whole event\n";
    // mbed TLS reads the forger's key and stops at the PEM footer after it.
    const auto footerKey = [](sealsign::LogOptions &options) {
        options.damage.wrongKey = KeyKind::Secp256k1;
        options.forgery.footerKey = true;
    };
    const std::string notAsRead = "Result: Key line is not exactly the key the verifier reads\n";
    return {
        {"events, rows appended after the signature", ev(eventsAppended(",", sealsign::LineEnd::Lf)),
         outside + "rows: 0 passed, 6 failed\n"},
        {"events, blanks after the final comma", ev(eventsAppended(", \t", sealsign::LineEnd::Lf)),
         outside + "rows: 0 passed, 6 failed\n"},
        {"events, rows appended, CR LF", ev(eventsAppended(",", sealsign::LineEnd::CrLf)),
         outside + "rows: 0 passed, 6 failed\n"},
        {"events, every row forged after a record on the key line", ev([](sealsign::LogOptions &options) {
             options.forgery.recordOnKeyLine = true;
             options.forgery.appendedLines = {"2026-12-01T09:00:00Z/1/60/Forged", "2026-12-01T09:01:00Z/2/61/x", ""};
         }),
         outside + "rows: 0 passed, 2 failed\n"},
        {"events, empty line after the signature",
         ev([](sealsign::LogOptions &options) { options.forgery.appendedLines = {""}; }),
         outside + "rows: 0 passed, 4 failed\n"},
        {"transactions, a record on the key line", tx(garbage),
         "Result: Key line holds text after the key\nrows: 0 passed, 6 failed\n"},
        {"transactions, a record on the key line, CR LF", tx([&](sealsign::LogOptions &options) {
             garbage(options);
             options.lineEnd = sealsign::LineEnd::CrLf;
         }),
         "Result: Key line holds text after the key\nrows: 0 passed, 6 failed\n"},
        {"transactions, no key line, a key on every record", tx(keyOnEveryRecord),
         "Result: Key line holds no key\nrows: 0 passed, 4 failed\n"},
        {"transactions, key line of a comma and blanks, a key on every record", commaOnly,
         "Result: Key line holds no key\nrows: 0 passed, 4 failed\n"},
        {"transactions, key line without its comma, key finished by every record", splitKey,
         "Result: Record not separated from the key line's key\nrows: 0 passed, 4 failed\n"},
        {"events, NUL before the key", ev(nulBeforeKey),
         "Result: Key line holds a NUL byte\nrows: 0 passed, 3 failed\n"},
        {"transactions, NUL before the key", tx(nulBeforeKey),
         "Result: Key line holds a NUL byte\nrows: 0 passed, 0 failed\nNo records to export\n"},
        {"events, the last event hidden on the line before", ev([](sealsign::LogOptions &options) {
             options.forgery.merge = {{2, false}};
         }),
         notWhole + "rows: 0 passed, 2 failed\n"},
        {"events, a middle event hidden, an empty line left", ev([](sealsign::LogOptions &options) {
             options.forgery.merge = {{1, true}};
         }),
         notWhole + "rows: 0 passed, 2 failed\n"},
        {"events, a line break moved", ev([](sealsign::LogOptions &options) {
             options.forgery.moveBreak = {{0, 4}};
         }),
         notWhole + "rows: 0 passed, 3 failed\n"},
        {"transactions, the forger's key before a PEM footer", tx(footerKey), notAsRead + "rows: 0 passed, 4 failed\n"},
        {"events, the forger's key before a PEM footer", ev(footerKey), notAsRead + "rows: 0 passed, 3 failed\n"},
        {"transactions, a record copied", tx([](sealsign::LogOptions &options) { options.forgery.copy = {1}; }),
         "Result: 1 Errors\nrows: 4 passed, 1 failed\n"},
        {"transactions, two records copied", tx([](sealsign::LogOptions &options) {
             options.forgery.copy = {3, 0};
         }),
         "Result: 2 Errors\nrows: 4 passed, 2 failed\n"},
    };
}

TEST_P(UnsignedTextNeverPasses, NoRowPassesAndTheCaptionSaysWhy) {
    compareWithProcessRun(GetParam().log, 2, GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Forgeries, UnsignedTextNeverPasses, testing::ValuesIn(unsignedTextCases()), testName);

// Logs signed as the charger would sign them, whose every row passes, while a check across the whole log
// finds something: the verdicts and the export stay as the Process run made them, and the finding is told.
struct WithFinding {
    Logged logged;
    std::string finding;
};

class FindingsOnSignedLogs : public ReportAgainstProcessRun, public testing::WithParamInterface<WithFinding> {};

std::vector<WithFinding> findingCases() {
    // Three records of one transaction: readings 1000, 1900 and 3250 Wh at 08:00, 08:15 and 08:30.
    const auto tx = [](std::vector<sealsign::FieldEdit> edits) {
        sealsign::LogOptions options;
        options.edits = std::move(edits);
        return sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3), options);
    };
    sealsign::LogOptions clockSet;
    clockSet.edits = {{1, 3, "3"}};
    const std::string allPassed = "Result: OK!\nrows: 3 passed, 0 failed\n";
    return {
        {{"a reading that goes down", tx({{1, 7, "900Wh"}}), allPassed},
         "finding: The meter reading on channel 1 goes down from 1000 Wh (row 1) to 900 Wh (row 2)"},
        {{"a transaction without commit", tx({{2, 1, "2"}}), allPassed},
         "finding: Transaction T000101 has no commit (start at row 1)"},
        {{"a clock set back", tx({{1, 2, "2026-11-30T07:45:00Z"}}), allPassed},
         "finding: The clock goes back from 2026-11-30T08:00:00Z (row 1) to 2026-11-30T07:45:00Z (row 2)"},
        {{"the energy of a transaction", tx({}), allPassed},
         "note: Transaction T000101 on channel 1: 2.25 kWh (rows 1\u20133)"},
        {{"an event that matters for trust", sealsign::eventLog(p256(), sealsign::sampleEvents(2), clockSet),
          "Result: OK!\nrows: 2 passed, 0 failed\n"},
         "finding: Row 2, Timeset: the clock was set; time stamps before and after may not compare"},
    };
}

TEST_P(FindingsOnSignedLogs, TheFindingIsToldBesideTheRows) {
    const WithFinding &c = GetParam();
    compareWithProcessRun(c.logged.log, 0, c.logged.summary);
    const Run run = report({"charger.log"});
    const std::vector<std::string> lines = splitLines(run.err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.finding), lines.end()) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Logs, FindingsOnSignedLogs, testing::ValuesIn(findingCases()),
                         [](const testing::TestParamInfo<WithFinding> &info) {
                             return testName({info.param.logged, info.index});
                         });

// --key compares the charger's key with the key the verifier checked the records with; a log whose key line
// names no such key is not confirmed either.
struct KeyCase {
    std::string name;
    std::string log;
    std::string keyLine;
    std::string keyCheck;
};

class KeyCheckIsOfTheKeyTheVerifierUsed : public ReportFixture, public testing::WithParamInterface<KeyCase> {};

std::vector<KeyCase> keyCases() {
    const std::vector<std::string> records = sealsign::sampleTransactionRecords(3);
    const sealsign::TestKey forger = sealsign::TestKey::load(KeyKind::Secp256k1);
    sealsign::LogOptions footer;
    footer.damage.wrongKey = KeyKind::Secp256k1;
    footer.forgery.footerKey = true;
    sealsign::LogOptions verticalTab;
    verticalTab.forgery.keyLinePrefix = "\v";
    sealsign::LogOptions nul;
    nul.forgery.keyLinePrefix = std::string(1, '\0');
    const std::string forgerKey = "key: EC secp256k1, SHA-256 F50A FDD8";
    const std::string differs = "key check: the key differs from the one you entered";
    return {
        {"the forger's key before a PEM footer", sealsign::transactionLog(p256(), records, footer), forgerKey, differs},
        {"the forger's key after a vertical tab", sealsign::transactionLog(forger, records, verticalTab), forgerKey,
         differs},
        {"NUL before the key", sealsign::transactionLog(p256(), records, nul), "key: not a readable public key",
         "key check: the log has no key to compare"},
    };
}

TEST_P(KeyCheckIsOfTheKeyTheVerifierUsed, AndSaysSo) {
    const KeyCase &c = GetParam();
    write("charger.log", c.log);
    write("charger.key", p256().publicKeyBase64() + "\n");
    const Run run = report({"--key", "charger.key", "charger.log"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.keyLine), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.keyCheck + "\n"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCheckIsOfTheKeyTheVerifierUsed, testing::ValuesIn(keyCases()),
                         [](const testing::TestParamInfo<KeyCase> &info) {
                             return testName({{info.param.name, "", ""}, info.index});
                         });

using Report = ReportFixture;

// The JSON report, parsed back: the file, the key, the caption and counts, every row with its verdict and
// the reason of a failed one, and the findings with their rows.
TEST_F(Report, JsonReport) {
    const std::string clean = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3));
    write("clean.log", clean);
    write("damaged.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3), flipped(1)));
    EXPECT_EQ(report({"--json", "clean.json", "clean.log"}).status, 0);
    EXPECT_EQ(report({"--json", "damaged.json", "damaged.log"}).status, 2);

    const json good = json::parse(readFile(path("clean.json")));
    EXPECT_EQ(good["format"], "sealreport");
    EXPECT_EQ(good["version"], 2);
    EXPECT_EQ(good["file"]["name"], "clean.log");
    EXPECT_EQ(good["file"]["size"], clean.size());
    EXPECT_EQ(good["file"]["sha256"], digestFile(path("clean.log")).sha256);
    EXPECT_EQ(good["kind"], "transactions");
    EXPECT_EQ(good["key"]["kind"], "EC secp256r1");
    EXPECT_TRUE(good["key"]["fingerprint"].get<std::string>().starts_with("B2EF 0DE7"));
    EXPECT_EQ(good["caption"]["text"], "Result: OK!");
    EXPECT_EQ(good["counts"]["passed"], 3);
    EXPECT_EQ(good["rows"].size(), 3u);
    EXPECT_EQ(good["rows"][0]["verdict"], "Yes");
    EXPECT_FALSE(good["rows"][0].contains("reason"));
    EXPECT_EQ(good["findings"][1]["text"], "Transaction T000101 on channel 1: 2.25 kWh (rows 1\u20133)");
    EXPECT_EQ(good["findings"][1]["rows"], json::array({1, 3}));

    const json bad = json::parse(readFile(path("damaged.json")));
    EXPECT_EQ(bad["caption"]["text"], "Result: 2 Errors");
    EXPECT_EQ(bad["counts"]["failed"], 2);
    const json &second = bad["rows"][1];
    EXPECT_EQ(second["passed"], false);
    EXPECT_EQ(second["verdict"], "No(5)");
    EXPECT_EQ(second["reason"], "The signature does not verify with the log's key.");
    EXPECT_EQ(bad["rows"][3]["reason"], "Record 2 (row 2) did not verify, so its number counts as missing.");
    EXPECT_EQ(bad["findings"][0]["kind"], "problem");
    EXPECT_EQ(bad["findings"][0]["text"], "Record numbers missing: 2 (1)");
}

// A folder of logs in one command: one summary line each, the worst exit status, and one JSON document per log
// on standard output, each valid against the published schema, with the transactions as the signer wrote them.
TEST_F(Report, SeveralLogsAsJsonLines) {
    const auto record = [](int type, const char *time, const char *id, long long wattHours, int sequence) {
        return std::to_string(type) + "/2026-11-30T" + time + "Z/U1/1/CARD7/" + id + "/" + std::to_string(wattHours) +
               "Wh/" + std::to_string(sequence) + "/0";
    };
    write("fast.log", sealsign::transactionLog(
                          p256(), {record(1, "08:00:00", "T1", 1000, 1), record(3, "08:41:00", "T1", 9'989'000, 2)}));
    write("nostart.log",
          sealsign::transactionLog(p256(), {record(1, "08:00:00", "T1", 1000, 1), record(3, "08:30:00", "T1", 3000, 2),
                                            record(3, "09:00:00", "T2", 4000, 3)}));
    write("damaged.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3), flipped(1)));
    write("events.log", sealsign::eventLog(p256(), sealsign::sampleEvents(8)));

    const Run run = report({"--json", "-", "fast.log", "nostart.log", "damaged.log", "events.log"});
    EXPECT_EQ(run.status, 2); // the damaged log's, worse than the others' 0
    EXPECT_EQ(run.err, "fast.log: PASSED WITH PROBLEMS (2 problems to review); rows: 2 passed, 0 failed\n"
                       "nostart.log: PASSED WITH PROBLEMS (2 problems to review); rows: 3 passed, 0 failed\n"
                       "damaged.log: FAILED; rows: 2 passed, 2 failed\n"
                       "events.log: PASSED WITH PROBLEMS (1 problem to review); rows: 8 passed, 0 failed\n");
    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_TRUE(run.out.ends_with("\n"));

    // Each document against the schema, with Debian's python3-jsonschema.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string file = path("doc" + std::to_string(i) + ".json");
        writeFile(file, lines[i]);
        const ProgramResult check =
            runProgram("/usr/bin/python3",
                       {"-c",
                        "import json, sys, jsonschema\n"
                        "schema = json.load(open(sys.argv[1]))\n"
                        "jsonschema.Draft202012Validator.check_schema(schema)\n"
                        "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2])))\n",
                        SEAL_SCHEMA_FILE, file},
                       ProgramSetting{work.path(), {}, std::nullopt, {}});
        EXPECT_EQ(check.exitStatus, 0) << check.standardError;
    }

    const json fast = json::parse(lines[0]);
    const json &session = fast["transactions"][0];
    EXPECT_EQ(session["startReadingWh"], 1000);
    EXPECT_EQ(session["endReadingWh"], 9'989'000);
    EXPECT_EQ(session["energyWh"], 9'988'000);
    EXPECT_EQ(session["durationSeconds"], 2460);
    EXPECT_EQ(session["complete"], true);
    std::vector<std::string> codes;
    for (const json &finding : fast["findings"])
        if (finding["kind"] == "problem")
            codes.push_back(finding["code"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"power-too-high", "energy-too-high"}));
    EXPECT_EQ(fast["rows"][1]["fields"]["readingWh"], 9'989'000);
    EXPECT_EQ(fast["rows"][1]["fields"]["energyWh"], 9'988'000);

    const json unknown = json::parse(lines[1])["transactions"][1];
    EXPECT_EQ(unknown["id"], "T2");
    EXPECT_TRUE(unknown["energyWh"].is_null());
    EXPECT_EQ(unknown["energyFromOtherStart"], true);
}

// Many logs of every kind checked side by side give byte for byte what checking them one after the other gives:
// the lines on standard error in the order of the logs, the JSON lines on standard output or in a file, the
// worst status; a log read from standard input and a name that cannot be read take their places too.
TEST_F(Report, SeveralLogsSideBySideAsOneAfterTheOther) {
    const std::vector<std::string> records = sealsign::sampleTransactionRecords(4);
    const std::vector<std::string> events = sealsign::sampleEvents(5);
    sealsign::LogOptions damaged;
    damaged.damage.flip = {2};
    const std::string kinds[] = {
        sealsign::transactionLog(p256(), records),
        sealsign::transactionLog(p256(), records, damaged),
        sealsign::eventLog(p256(), events),
        sealsign::eventLog(p256(), events, damaged),
        "Kerva transactions export\n",
        "a list\nof things\n",
        // Long enough that its verifier starts workers while the small logs around it are checked.
        sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(120)),
    };
    std::vector<std::string> logs;
    for (int i = 0; i < 28; ++i) {
        const std::string name = "log" + std::to_string(10 + i) + ".log";
        write(name, kinds[i % std::size(kinds)]);
        logs.push_back(name);
        if (i == 9)
            logs.push_back("missing.log");
        if (i == 17)
            logs.push_back("-");
    }
    const std::string piped = kinds[1];
    // SEALCHECK_THREADS sets how many logs are checked at once; "" leaves it to the CPUs.
    const auto run = [&](const std::vector<std::string> &args, const std::string &atOnce) {
        std::vector<std::pair<std::string, std::string>> environment = {{"TMPDIR", tmp.path()}};
        if (!atOnce.empty())
            environment.emplace_back("SEALCHECK_THREADS", atOnce);
        const ProgramResult result = runProgram(sealreport(), args, {work.path(), environment, piped, {}});
        return Run{result.exitStatus, result.standardOutput, result.standardError};
    };

    for (const std::string jsonTarget : {"-", "lines.json"}) {
        SCOPED_TRACE(jsonTarget);
        std::vector<std::string> args = {"--json", jsonTarget};
        args.insert(args.end(), logs.begin(), logs.end());
        const Run inTurn = run(args, "1");
        const std::string inTurnJson = jsonTarget == "-" ? inTurn.out : readFile(path(jsonTarget));
        EXPECT_EQ(inTurn.status, 1); // the missing log's
        EXPECT_EQ(std::count(inTurn.err.begin(), inTurn.err.end(), '\n'), static_cast<long>(logs.size()));
        EXPECT_EQ(std::count(inTurnJson.begin(), inTurnJson.end(), '\n'), static_cast<long>(logs.size() - 1));
        for (const std::string atOnce : {"3", "8", ""}) {
            SCOPED_TRACE("at once: " + atOnce);
            const Run sideBySide = run(args, atOnce);
            EXPECT_EQ(sideBySide.status, inTurn.status);
            EXPECT_EQ(sideBySide.err, inTurn.err);
            EXPECT_EQ(sideBySide.out, inTurn.out);
            EXPECT_EQ(jsonTarget == "-" ? sideBySide.out : readFile(path(jsonTarget)), inTurnJson);
        }
    }
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
}

// Ended while several logs are checked side by side: every check under way ends its verifier and removes its
// folder, and sealreport ends by the same signal.
TEST_F(Report, SeveralLogsEndedBySignal) {
    TempDir programs;
    std::filesystem::copy_file(STANDIN_PROGRAM, programs.file("sealcheck_file"));
    std::filesystem::copy_file(sealreport(), programs.file("sealreport"));
    for (const char *name : {"sealcheck_file", "sealreport"})
        std::filesystem::permissions(programs.file(name),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::vector<std::string> logs;
    for (int i = 0; i < 6; ++i) {
        logs.push_back("charger" + std::to_string(i) + ".log");
        write(logs.back(), sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    }
    StartedProgram started(
        programs.file("sealreport"), logs,
        {work.path(),
         {{"TMPDIR", tmp.path()}, {"STANDIN_PLAN", "lines:100000:100:exit:0"}, {"SEALCHECK_THREADS", "3"}},
         std::nullopt,
         {}});
    // Each stand-in writes its process id into the folder it runs in; three run at once.
    const auto standIns = [this] {
        std::vector<pid_t> pids;
        for (const std::string &folder : entries(tmp.path())) {
            const std::string file = tmp.file(folder + "/standin.pid");
            if (fileExists(file) && !readFile(file).empty())
                pids.push_back(std::stoi(readFile(file)));
        }
        return pids;
    };
    for (int waited = 0; waited < 30000 && standIns().size() < 3; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<pid_t> running = standIns();
    ASSERT_EQ(running.size(), 3u);

    ASSERT_EQ(::kill(started.pid(), SIGTERM), 0);
    EXPECT_EQ(started.wait().exitStatus, -SIGTERM);
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
    for (const pid_t standIn : running)
        EXPECT_TRUE(::kill(standIn, 0) != 0 && errno == ESRCH);
}

TEST_F(Report, UnreadableFile) {
    const Run missing = report({"no such.log"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Unable to open file"), std::string::npos);
    EXPECT_EQ(missing.out, "");

    std::filesystem::create_directory(path("folder.log"));
    EXPECT_EQ(report({"folder.log"}).status, 1);
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
}

TEST_F(Report, OutputFileAndCommandLine) {
    write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)));
    const Run toFile = report({"-o", "report.csv", "charger.log"});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toFile.out, "");
    const Run toOut = report({"charger.log"});
    EXPECT_EQ(readFile(path("report.csv")), toOut.out);

    EXPECT_EQ(report({}).status, 1);
    const Run twoWithOneGrid = report({"-o", "x.csv", "a.log", "b.log"});
    EXPECT_EQ(twoWithOneGrid.status, 1);
    EXPECT_TRUE(twoWithOneGrid.err.starts_with("sealreport: -o and --pdf name one file and so take one log\n"));
    EXPECT_EQ(report({"--bogus", "a.log"}).status, 1);
    EXPECT_EQ(report({"charger.log", "-o"}).status, 1);
    const Run help = report({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(
        "usage: sealreport [-o FILE] [--json FILE] [--pdf FILE] [--paper a4|letter] [--key KEYFILE] [--strict]\n"
        "                  [--max-power KW] [--] LOGFILE"))
        << help.out;
    const Run wrongPaper = report({"--paper", "legal", "charger.log"});
    EXPECT_EQ(wrongPaper.status, 1);
    EXPECT_TRUE(wrongPaper.err.starts_with("sealreport: --paper needs a4 or letter\n"));
    const Run version = report({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("sealreport "));
}

// What a careless or hostile user may give: files that are not files, logs beyond the limits, names that
// look like options. Each gets a plain message and exit status 1, at once, or is read as it should be; and
// nothing stays in the temporary folder. "@" stands for the caller's folder.
struct Hostile {
    std::string name;
    std::vector<std::string> args;
    std::optional<std::string> piped; // standard input through a pipe
    std::string stdinFile;
    int status;
    std::string message;
};

class HostileInput : public ReportFixture, public testing::WithParamInterface<Hostile> {};

std::vector<Hostile> hostileCases() {
    const std::string lineEnds(logLineLimit + 1, '\n');
    const std::string tooManyLines = " has more than " + std::to_string(logLineLimit) + " lines; at most " +
                                     std::to_string(logLineLimit) + " lines and 512 MiB are checked";
    const std::string log = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3));
    return {
        {"only line ends, one more than a log may have",
         {"lines.log"},
         std::nullopt,
         "",
         1,
         "sealreport: Log too large: \"@/lines.log\"" + tooManyLines},
        {"only line ends on standard input",
         {"-"},
         lineEnds,
         "",
         1,
         "sealreport: Log too large: \"standard input\"" + tooManyLines},
        {"a long key line over many records",
         {"longkey.log"},
         std::nullopt,
         "",
         1,
         "sealreport: Log too large: its key line, once for each of its records, would take more than 2 GiB"},
        {"a device",
         {"/dev/zero"},
         std::nullopt,
         "",
         1,
         "sealreport: Unable to open file \"/dev/zero\": a device, not a file"},
        {"a FIFO with a writer",
         {"fifo.log"},
         std::nullopt,
         "",
         1,
         "sealreport: Unable to open file \"@/fifo.log\": a pipe, not a file"},
        {"a device on standard input",
         {"-"},
         std::nullopt,
         "/dev/zero",
         1,
         "sealreport: Unable to read standard input: a device, not a file or a pipe"},
        {"standard input, a pipe", {"-"}, log, "", 0, "Result: OK!"},
        {"standard input, a file", {"-"}, std::nullopt, "@/charger.log", 0, "Result: OK!"},
        {"a name starting with a dash, after --", {"--", "-x.log"}, std::nullopt, "", 0, "Result: OK!"},
        {"a name starting with a dash, without --",
         {"-x.log"},
         std::nullopt,
         "",
         1,
         "sealreport: unknown option -x.log (a log named so goes after --)"},
        {"two logs after --, the second missing: no grid, the worst status",
         {"--", "charger.log", "-y.log"},
         std::nullopt,
         "",
         1,
         "charger.log: PASSED; rows: 3 passed, 0 failed"},
        {"-o with an empty name", {"-o", "", "charger.log"}, std::nullopt, "", 1, "sealreport: -o needs one file name"},
        {"an empty log name", {""}, std::nullopt, "", 1, "sealreport: the log file name is empty"},
        // A key file is read and judged before the log, so a wrong one stops the run at once.
        {"a device as the key file",
         {"--key", "/dev/zero", "charger.log"},
         std::nullopt,
         "",
         1,
         "sealreport: /dev/zero is not a regular file"},
        {"a FIFO as the key file",
         {"--key", "fifo.log", "charger.log"},
         std::nullopt,
         "",
         1,
         "sealreport: fifo.log is not a regular file"},
        {"a key file over 64 KiB, though it holds a key",
         {"--key", "big.key", "charger.log"},
         std::nullopt,
         "",
         1,
         "sealreport: big.key is larger than 64 KiB: not a key file"},
        {"a key file of no key, judged before a log too large",
         {"--key", "charger.log", "lines.log"},
         std::nullopt,
         "",
         1,
         "sealreport: charger.log holds no public key or fingerprint"},
    };
}

TEST_P(HostileInput, PlainMessageAndNothingLeft) {
    const Hostile &c = GetParam();
    const std::string log = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3));
    write("charger.log", log);
    write("-x.log", log);
    write("lines.log", std::string(logLineLimit + 1, '\n'));
    write("big.key", p256().publicKeyBase64() + std::string(64 << 10, '\n'));
    // 2048 copies of a 1 MiB key line come to just over 2 GiB.
    write("longkey.log", "Kerva transactions export\n" + std::string(1 << 20, 'K') + ",\n" + std::string(2048, '\n'));
    // The test holds the FIFO open for reading and writing, so a reader would find a writer and data, and
    // would then wait for more for ever.
    ASSERT_EQ(::mkfifo(path("fifo.log").c_str(), 0600), 0);
    const int fifo = ::open(path("fifo.log").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    ASSERT_EQ(::write(fifo, log.data(), 100), 100);

    std::string stdinFile = c.stdinFile;
    replaceAll(stdinFile, "@", work.path());
    const Run run = report(c.args, c.piped, stdinFile);
    ::close(fifo);

    std::string message = c.message;
    replaceAll(message, "@", work.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), message);
    EXPECT_EQ(run.out, c.status == 0 ? report({"charger.log"}).out : "");
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInput, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<Hostile> &info) {
                             return testName({{info.param.name, "", ""}, info.index});
                         });

// Ended while the verifier runs (a stand-in that writes a result line every tenth of a second): the
// verifier is ended, the private folder goes, and sealreport ends by the same signal. Ended while it writes
// the evidence report: the report's temporary file beside the target goes too.
struct Ending {
    const char *name;
    int signal;
    bool duringReport;
};

class EndedBySignal : public ReportFixture, public testing::WithParamInterface<Ending> {
protected:
    // Waits up to half a minute for what is asked.
    template <class Condition> static bool waitFor(Condition condition) {
        for (int waited = 0; waited < 30000; ++waited) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    void whileTheVerifierRuns(int signal) {
        // sealreport beside the stand-in, which it runs as its verifier.
        TempDir programs;
        std::filesystem::copy_file(STANDIN_PROGRAM, programs.file("sealcheck_file"));
        std::filesystem::copy_file(sealreport(), programs.file("sealreport"));
        for (const char *name : {"sealcheck_file", "sealreport"})
            std::filesystem::permissions(programs.file(name),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));

        StartedProgram started(
            programs.file("sealreport"), {"charger.log"},
            {work.path(), {{"TMPDIR", tmp.path()}, {"STANDIN_PLAN", "lines:100000:100:exit:0"}}, std::nullopt, {}});
        // The stand-in writes its process id into the folder it runs in.
        const auto standInPidFile = [this] {
            const std::vector<std::string> folders = entries(tmp.path());
            return folders.size() == 1 ? tmp.file(folders.front() + "/standin.pid") : std::string();
        };
        ASSERT_TRUE(waitFor([&] {
            const std::string file = standInPidFile();
            return !file.empty() && fileExists(file) && !readFile(file).empty();
        }));
        const pid_t standIn = std::stoi(readFile(standInPidFile()));

        ASSERT_EQ(::kill(started.pid(), signal), 0);
        EXPECT_EQ(started.wait().exitStatus, -signal);
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
        EXPECT_TRUE(::kill(standIn, 0) != 0 && errno == ESRCH);
    }

    void whileTheReportIsWritten(int signal) {
        // Every event stands at the wrong row, so the report lists a thousand failed rows: long enough to be caught.
        write("charger.log", sealsign::eventLog(p256(), sealsign::sampleEvents(3000, 2)));
        StartedProgram started(sealreport(), {"--pdf", "report.pdf", "-o", "grid.csv", "charger.log"},
                               {work.path(), {{"TMPDIR", tmp.path()}}, std::nullopt, {}});
        ASSERT_TRUE(waitFor([&] { return !entries(work.path(), "report.pdf.").empty() || !started.running(); }));
        ASSERT_FALSE(entries(work.path(), "report.pdf.").empty())
            << "the report was never begun, or done before it was seen";

        ASSERT_EQ(::kill(started.pid(), signal), 0);
        EXPECT_EQ(started.wait().exitStatus, -signal);
        EXPECT_EQ(entries(work.path(), "report.pdf"), std::vector<std::string>{});
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
    }
};

TEST_P(EndedBySignal, LeavesNothingBehind) {
    if (GetParam().duringReport)
        whileTheReportIsWritten(GetParam().signal);
    else
        whileTheVerifierRuns(GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         testing::Values(Ending{"SIGINT", SIGINT, false}, Ending{"SIGTERM", SIGTERM, false},
                                         Ending{"SIGHUP", SIGHUP, false},
                                         Ending{"SIGINT_during_the_report", SIGINT, true},
                                         Ending{"SIGTERM_during_the_report", SIGTERM, true},
                                         Ending{"SIGHUP_during_the_report", SIGHUP, true}),
                         [](const testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

} // namespace

// The summary lists a log's problems before its notes: a transaction without commit at the log's end is not read
// after the notes of every transaction before it.
TEST_F(Report, ProblemsBeforeNotes) {
    write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(7)));
    const Run run = report({"charger.log"});
    const std::size_t problem = run.err.find("finding: Transaction T000103 has no commit");
    ASSERT_NE(problem, std::string::npos) << run.err;
    const std::size_t note = run.err.find("note: ");
    ASSERT_NE(note, std::string::npos) << run.err;
    EXPECT_LT(problem, note) << run.err;
}
