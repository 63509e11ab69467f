// The evidence report as a person reads it: sealreport --pdf, read back with pdftotext, gives the file's SHA-256,
// the key's fingerprint and standing, the caption and the counts, every failed row with its verdict under its
// reason, the passed rows as ranges, and on every page the file's name with the start of its SHA-256 and "page N
// of M". Fonts are embedded. That the window saves the same report is a window test.
#include "ReportFixture.h"

#include "files/FileDigest.h"
#include "keyinfo/KeyDescription.h"

#include "sealsign/SampleLogs.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace logcheck;
using namespace testsupport;

using nlohmann::json;
using sealsign::KeyKind;

namespace {

// What a reader of the PDF gets: its text, the page count pdfinfo reads, and whether every font is embedded.
struct PdfText {
    std::string text;
    int pages = 0;
    bool fontsEmbedded = false;
};

std::string toolOutput(const std::string &tool, const std::vector<std::string> &args) {
    return runProgram("/usr/bin/" + tool, args, ProgramSetting{}).standardOutput;
}

PdfText readPdf(const std::string &file) {
    PdfText pdf;
    pdf.text = toolOutput("pdftotext", {"-layout", file, "-"});
    std::smatch pages;
    const std::string info = toolOutput("pdfinfo", {file});
    if (std::regex_search(info, pages, std::regex("(^|\\n)Pages:\\s+(\\d+)\\n")))
        pdf.pages = std::stoi(pages[2]);
    // pdffonts: two heading lines, then one line per font whose "emb" column says yes or no.
    const std::vector<std::string> lines = splitLines(toolOutput("pdffonts", {file}));
    pdf.fontsEmbedded = lines.size() > 2;
    for (std::size_t i = 2; i < lines.size(); ++i)
        pdf.fontsEmbedded = pdf.fontsEmbedded &&
                            (lines[i].empty() || std::regex_search(lines[i], std::regex("\\syes\\s+yes\\s+yes\\s")));
    return pdf;
}

// Rows as the report lists them: "1–3, 5, 7–9".
std::string ranges(const std::vector<int> &rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(rows[i]);
        if (last > i)
            text += "\u2013" + std::to_string(rows[last]);
        i = last + 1;
    }
    return text;
}

// Runs of white space as one blank, as wrapped lines are read.
std::string simplified(const std::string &text) {
    std::string flat = std::regex_replace(text, std::regex("\\s+"), " ");
    const std::size_t start = flat.find_first_not_of(' ');
    const std::size_t end = flat.find_last_not_of(' ');
    return start == std::string::npos ? std::string() : flat.substr(start, end - start + 1);
}

std::size_t count(const std::string &text, const std::string &part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

std::string escaped(const std::string &text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

struct Checked {
    std::string name;
    std::string log;
    std::string kind;
};

class ReportNamesWhatWasChecked : public ReportFixture, public testing::WithParamInterface<Checked> {};

std::vector<Checked> checkedLogs() {
    const std::vector<std::string> records = sealsign::sampleTransactionRecords(150);
    // Every other record from 60 on fails: tables that go on over pages, and passed rows in many ranges.
    sealsign::LogOptions damaged;
    damaged.damage.flip = {3, 17};
    for (std::size_t index = 60; index < 150; index += 2)
        damaged.damage.flip.push_back(index);
    damaged.damage.drop = {40};
    // A field of bytes that are no text and a line end's worth of control characters still make a report.
    sealsign::LogOptions odd;
    odd.edits = {{5, 3, "KV\xff\xfe\x01\x02-\xc3"}};
    sealsign::LogOptions event;
    event.damage.flip = {1};
    return {
        {"clean_transactions", sealsign::transactionLog(p256(), records), "Transaction log"},
        {"damaged_transactions_flipped_and_missing_records", sealsign::transactionLog(p256(), records, damaged),
         "Transaction log"},
        {"signed_field_of_bytes_that_are_no_text", sealsign::transactionLog(p256(), records, odd), "Transaction log"},
        {"damaged_events", sealsign::eventLog(p256(), sealsign::sampleEvents(5), event), "Event log"},
        {"empty_log", "Kerva transactions export\n", "Empty log"},
        {"unknown_format", "a list\nof things\n", "Unknown format"},
    };
}

// Checked against the JSON report of the same run: every failed row with its reason and verdict, the passed
// rows, the counts.
TEST_P(ReportNamesWhatWasChecked, AsTheJsonReportOfTheSameRun) {
    write("charger.log", GetParam().log);
    const Run made = report({"-o", "grid.csv", "--json", "run.json", "--pdf", "report.pdf", "charger.log"});
    ASSERT_TRUE(made.status == 0 || made.status == 2 || made.status == 3) << made.err;

    const json report = json::parse(readFile(path("run.json")));
    const PdfText pdf = readPdf(path("report.pdf"));
    const std::string &text = pdf.text;
    EXPECT_TRUE(pdf.fontsEmbedded);
    ASSERT_GE(pdf.pages, 1);

    const FileDigest digest = digestFile(path("charger.log"));
    EXPECT_TRUE(contains(text, digest.sha256));
    EXPECT_TRUE(contains(text, GetParam().kind));
    if (!report["key"].is_null()) {
        EXPECT_TRUE(contains(text, report["key"]["fingerprint"].get<std::string>()));
    }
    EXPECT_TRUE(contains(text, report["key"].is_null() ? "Key" : "integrity only: the key came with the log"));
    EXPECT_TRUE(contains(text, report["caption"]["text"].get<std::string>()));
    const int passed = report["counts"]["passed"];
    const int failed = report["counts"]["failed"];
    EXPECT_TRUE(contains(text, std::to_string(passed + failed) + " shown: " + std::to_string(passed) + " passed, " +
                                   std::to_string(failed) + " failed"));
    const std::string word = report["verdict"]["word"];
    EXPECT_EQ(word, made.status == 3                                ? "NOTHING CHECKED"
                    : failed != 0                                   ? "FAILED"
                    : report["verdict"]["problems"].get<int>() == 0 ? "PASSED"
                                                                    : "PASSED WITH PROBLEMS");
    EXPECT_TRUE(contains(text, word + (word == "PASSED WITH PROBLEMS" ? " (" : ".")));

    // Every page: the file, the start of its digest, and its number of all.
    const std::string furniture = "Evidence report · charger.log · SHA-256 " + digest.sha256.substr(0, 16) + "…";
    EXPECT_EQ(count(text, furniture), static_cast<std::size_t>(pdf.pages));
    for (int page = 1; page <= pdf.pages; ++page)
        EXPECT_TRUE(contains(text, "page " + std::to_string(page) + " of " + std::to_string(pdf.pages))) << page;

    std::vector<int> passedRows;
    const std::vector<std::string> lines = splitLines(text);
    const std::string flatText = std::regex_replace(text, std::regex("\\s+"), " ");
    for (const json &row : report["rows"]) {
        const int number = row["row"];
        if (row["passed"]) {
            passedRows.push_back(number);
            continue;
        }
        // A long reason wraps onto the heading's next line.
        EXPECT_TRUE(contains(flatText, "Failed: " + row["reason"].get<std::string>())) << row["reason"];
        // The row's line in its table: its number first, its verdict last.
        const std::regex line("^\\s*" + std::to_string(number) + "\\s.*" +
                              escaped(row.value("verdict", std::string())) + "\\s*$");
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string &each) { return std::regex_match(each, line); }))
            << "row " << number;
    }
    // The ranges wrap over lines.
    if (!passedRows.empty()) {
        EXPECT_TRUE(contains(simplified(text),
                             std::to_string(passedRows.size()) + " rows passed: rows " + ranges(passedRows) + "."))
            << ranges(passedRows);
    } else {
        EXPECT_TRUE(contains(text, "No row passed."));
    }
    if (failed == 0) {
        EXPECT_TRUE(contains(text, "No row failed."));
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, ReportNamesWhatWasChecked, testing::ValuesIn(checkedLogs()),
                         [](const testing::TestParamInfo<Checked> &info) { return info.param.name; });

struct Standing {
    std::string name;
    std::string entry;
    int status;
    std::string standing; // empty: the entry is no key, and nothing is written
};

class KeyStandingInTheReport : public ReportFixture, public testing::WithParamInterface<Standing> {};

std::vector<Standing> standings() {
    const KeyDescription key = *describeKeyDer(p256().publicKeyDer());
    const std::string base64 = p256().publicKeyBase64();
    std::string pem = "-----BEGIN PUBLIC KEY-----\n";
    for (std::size_t at = 0; at < base64.size(); at += 64)
        pem += base64.substr(at, 64) + "\n";
    pem += "-----END PUBLIC KEY-----\n";
    const KeyDescription other = *describeKeyDer(sealsign::TestKey::load(KeyKind::Secp384r1).publicKeyDer());
    return {
        {"fingerprint", key.fingerprint, 0,
         "confirmed against the key entered by the user (entered as the key's SHA-256 fingerprint)"},
        {"PEM_block", pem, 0, "confirmed against the key entered by the user (entered as a PEM public key block)"},
        {"PEM_block_saved_with_a_byte_order_mark", "\xEF\xBB\xBF" + pem, 0,
         "confirmed against the key entered by the user (entered as a PEM public key block)"},
        {"base64_saved_with_a_byte_order_mark", "\xEF\xBB\xBF" + base64 + "\r\n", 0,
         "confirmed against the key entered by the user (entered as the key in base64)"},
        {"another_key_a_clean_log_no_longer_passes", other.fingerprint, 2,
         "NOT CONFIRMED: the key entered by the user (entered as the key's SHA-256 fingerprint) is a different key"},
        {"no_key_at_all", "my charger's key", 1, ""},
    };
}

TEST_P(KeyStandingInTheReport, SaysHowTheKeyWasConfirmed) {
    const Standing &c = GetParam();
    write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    write("charger.key", c.entry);
    const Run made = report({"--key", "charger.key", "--pdf", "report.pdf", "charger.log"});
    EXPECT_EQ(made.status, c.status);
    if (c.standing.empty()) {
        EXPECT_TRUE(contains(made.err, "charger.key holds no public key or fingerprint"));
        EXPECT_FALSE(fileExists(path("report.pdf")));
        return;
    }
    // Wrapped lines of the report's text are joined before the sentence is looked for.
    const std::string text = simplified(readPdf(path("report.pdf")).text);
    EXPECT_TRUE(contains(text, c.standing)) << text;
}

INSTANTIATE_TEST_SUITE_P(Entries, KeyStandingInTheReport, testing::ValuesIn(standings()),
                         [](const testing::TestParamInfo<Standing> &info) { return info.param.name; });

// A filed paper copy is matched to its file by the report's own digest, which sealreport prints; the paper is A4
// unless Letter is asked for.
struct PaperCase {
    std::string name;
    std::vector<std::string> options;
    std::string pageSize;
};

class PaperAndReportDigest : public ReportFixture, public testing::WithParamInterface<PaperCase> {};

TEST_P(PaperAndReportDigest, AsAskedAndNamed) {
    write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--pdf", "report.pdf", "-o", "/dev/null", "charger.log"});
    const Run made = report(args);
    EXPECT_EQ(made.status, 0);
    EXPECT_TRUE(contains(toolOutput("pdfinfo", {path("report.pdf")}), GetParam().pageSize));
    const std::string digest = digestFile(path("report.pdf")).sha256;
    EXPECT_EQ(digest.size(), 64u);
    std::string err = made.err;
    std::transform(err.begin(), err.end(), err.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(contains(err, ", sha-256 " + digest)) << made.err;
}

INSTANTIATE_TEST_SUITE_P(Papers, PaperAndReportDigest,
                         testing::Values(PaperCase{"A4_by_default", {}, "(A4)"},
                                         PaperCase{"Letter_when_asked_for", {"--paper", "letter"}, "(letter)"}),
                         [](const testing::TestParamInfo<PaperCase> &info) { return info.param.name; });

// A report that cannot be written leaves neither a part of itself nor a temporary file.
using EvidenceReport = ReportFixture;

TEST_F(EvidenceReport, UnwritableReportLeavesNothing) {
    write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)));
    const Run made = report({"--pdf", "no folder/report.pdf", "charger.log"});
    EXPECT_EQ(made.status, 1);
    EXPECT_TRUE(contains(made.err, "Unable to create file"));
    EXPECT_EQ(entries(work.path()), std::vector<std::string>{"charger.log"});
}

// The evidence report is written while the JSON report is, and kept only once that is whole: a run whose JSON
// report fails, at once or as its last bytes are written, leaves no evidence report nor a temporary file, and an
// earlier report where the new one would go stays as it was.
struct FailedJsonCase {
    const char *name;
    const char *json;
    const char *message;
};

class EvidenceReportAfterFailedJson : public ReportFixture, public testing::WithParamInterface<FailedJsonCase> {};

TEST_P(EvidenceReportAfterFailedJson, LeavesTheEarlierReport) {
    write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(30)));
    write("report.pdf", "an earlier report");
    const Run made = report({"--json", GetParam().json, "--pdf", "report.pdf", "-o", "grid.csv", "charger.log"});
    EXPECT_EQ(made.status, 1);
    EXPECT_TRUE(contains(made.err, GetParam().message)) << made.err;
    EXPECT_FALSE(contains(made.err, "\nreport: ")) << made.err;
    EXPECT_EQ(testsupport::readFile(path("report.pdf")), "an earlier report");
    EXPECT_EQ(entries(work.path()), (std::vector<std::string>{"charger.log", "report.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(Json, EvidenceReportAfterFailedJson,
                         testing::Values(FailedJsonCase{"FolderMissing", "no folder/run.json", "Unable to create file"},
                                         FailedJsonCase{"DeviceFull", "/dev/full", "Stream write error"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

// A bill is matched against the unit and the channels the signed records name, and the key the person compared; a
// record whose signature fails names no unit there. The log carries no price, and the report says so.
TEST_F(EvidenceReport, NamesWhatABillIsMatchedAgainst) {
    std::vector<std::string> records = sealsign::sampleTransactionRecords(6);
    const std::size_t unit = records[5].find("KV42-0017");
    ASSERT_NE(unit, std::string::npos);
    records[5].replace(unit, 9, "FORGED-01");
    sealsign::LogOptions damaged;
    damaged.damage.flip = {5};
    write("charger.log", sealsign::transactionLog(p256(), records, damaged));
    const std::string fingerprint = describeKeyDer(p256().publicKeyDer())->fingerprint;
    // A key file ends in a line end, which is no part of the key.
    write("charger.key", fingerprint + "\n");
    report({"--key", "charger.key", "--pdf", "report.pdf", "charger.log"});
    const std::string text = simplified(readPdf(path("report.pdf")).text);
    const std::size_t section = text.find("What a bill is matched against");
    ASSERT_NE(section, std::string::npos) << text;
    const std::string bill = text.substr(section, text.find("Price", section) - section);
    EXPECT_TRUE(contains(bill, "Unit id KV42-0017 Channel 1, 2")) << bill;
    EXPECT_FALSE(contains(bill, "FORGED")) << bill;
    EXPECT_TRUE(contains(bill, "Key you entered " + fingerprint)) << bill;
    EXPECT_TRUE(contains(text, "Price The log carries no price or tariff")) << text;

    write("clean.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    report({"--pdf", "clean.pdf", "clean.log"});
    EXPECT_TRUE(contains(simplified(readPdf(path("clean.pdf")).text), "Key you entered none entered"));
}

namespace {

// The words a table must hold whole, in the report's language: the type of the row added for the number of a
// record that did not verify, the titles over the failed rows, and their cells as the window shows them in it.
struct WholeCells {
    std::string name;
    std::vector<std::string> options;
    std::vector<std::string> words;
    std::string caption; // the result line as the window shows it in the language
};

class TablesCutNothing : public ReportFixture, public testing::WithParamInterface<WholeCells> {};

std::vector<std::string> tokens(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

// No table of the report cuts a cell or breaks a word at its column's edge, in either language and on either paper:
// a cell that is too wide for its column goes on in a second line. The result line reads as the window shows it. The
// log's third record does not verify, so that the failed rows hold the added row of its number, whose type is the
// longest of the types.
TEST_P(TablesCutNothing, OnEitherPaperInEitherLanguage) {
    sealsign::LogOptions damaged;
    damaged.damage.flip = {2};
    write("charger.log", sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(8), damaged));
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--pdf", "report.pdf", "-o", "/dev/null", "charger.log"});
    report(args);
    // The page header names the file by the start of its digest, with "…": it is no table.
    const std::string text =
        std::regex_replace(readPdf(path("report.pdf")).text, std::regex(".*SHA-256 [0-9a-f]+\u2026\n"), "");
    EXPECT_FALSE(contains(text, "\u2026")) << text;
    const std::vector<std::string> shown = tokens(text);
    EXPECT_TRUE(contains(text, GetParam().caption)) << text;
    for (const std::string &word : GetParam().words)
        EXPECT_NE(std::find(shown.begin(), shown.end(), word), shown.end()) << word << " in\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Papers, TablesCutNothing,
    testing::Values(
        WholeCells{"English_A4",
                   {"--lang", "en"},
                   {"Invalid", "transaction", "code", "Identification", "Metervalue", "Sequence", "No(6)"},
                   "Result: 2 Errors"},
        WholeCells{"English_Letter",
                   {"--lang", "en", "--paper", "letter"},
                   {"Invalid", "transaction", "code", "Identification", "Metervalue", "Sequence", "No(6)"},
                   "Result: 2 Errors"},
        WholeCells{"German_A4",
                   {"--lang", "de"},
                   {"Ungültiger", "Transaktionscode", "Abschluss", "Kennung", "Fehlercode", "Nein(6)", "2,25"},
                   "Ergebnis: 2 Fehler"},
        WholeCells{"German_Letter",
                   {"--lang", "de", "--paper", "letter"},
                   {"Ungültiger", "Transaktionscode", "Abschluss", "Kennung", "Fehlercode", "Nein(6)", "2,25"},
                   "Ergebnis: 2 Fehler"}),
    [](const testing::TestParamInfo<WholeCells> &info) { return info.param.name; });
