// sealreport on logs whose signed text would drive a terminal, reorder itself or split a spreadsheet's columns,
// and on file names that would: what a person reads shows marks, what a program reads keeps the bytes.

#include "TestSupport.h"
#include "SignerKey.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace testsupport;

namespace {

// The first sequence erases the display, the second moves the cursor to the top left corner. The
// tests search for each one with its ESC byte, because the rest, such as "[2J", stays readable
// after a mark.
const std::string escapes = "\x1B[2J\x1B[H";
// U+202E in UTF-8, the right-to-left override: a terminal or viewer that honours it shows what
// follows in reverse, up to the U+202C below. The signed "4D3C2B1A40" then reads as "04A1B2C3D4".
const std::string override = "\xE2\x80\xAE";
const std::string pop = "\xE2\x80\xAC";

// Signed by the log's key, every record verifies: a forger who holds the key wrote the transaction ID with
// cursor and erase sequences and the card reversed.
std::string forgedTransactionLog() {
    // Row 1 carries only the reversed card, row 2 adds the terminal sequences to the transaction
    // ID, row 3 adds semicolons, the grid's separator. None of the added text holds a slash, so
    // each record still splits into its nine fields.
    return sealsign::transactionLog(
        p256(),
        {"1/2018-01-29T14:30:00Z/UNIT1/1/" + override + "4D3C2B1A40" + pop + "/T000102/1000Wh/1/0",
         "2/2018-01-29T14:35:00Z/UNIT1/1/" + override + "4D3C2B1A40" + pop + "/T000102" + escapes +
             "Result: OK!/1500Wh/2/0",
         "3/2018-01-29T14:40:00Z/UNIT1/1/" + override + "4D3C2B1A40" + pop + "/T000102;3.25 kWh;6;0;Yes;/3250Wh/3/0"});
}

// Besides being started directly, this path is pasted unquoted into the command text that script
// hands to a shell, so it must hold no blanks.
std::string sealreport() {
    return binDir() + "/sealreport";
}

class MarksReport : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so files of the same name in different
    // tests never meet.
    TempDir dir;
};

TEST_F(MarksReport, OnATerminalNoByteOfTheLogDrivesIt) {
    writeFile(dir.file("forged.log"), forgedTransactionLog());
    // script gives sealreport a pseudo-terminal for standard output and error alike, and copies what it wrote.
    const ProgramResult run =
        runProgram("/usr/bin/script", {"-q", "-e", "-c", sealreport() + " forged.log", "/dev/null"}, dir.path());
    // With -q script adds no start and end lines of its own, and its typescript goes to /dev/null,
    // so this text is what the program wrote to the terminal, grid and messages mixed.
    const std::string &screen = run.standardOutput;
    // Without this the searches for absent bytes below would also pass on an empty screen. The
    // mixed case matters: the grid shows the ID in capitals, so this match comes from text outside
    // that cell.
    ASSERT_NE(screen.find("Result: OK!"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("\x1B[2J"), std::string::npos);
    EXPECT_EQ(screen.find("\x1B[H"), std::string::npos);
    EXPECT_EQ(screen.find(override), std::string::npos);
    // The grid's cell and the findings that quote the ID show the sequences as marks.
    EXPECT_NE(screen.find("T000102\u27E8U+001B\u27E9[2J\u27E8U+001B\u27E9[HRESULT: OK!;"), std::string::npos);
    // The digits between the two marks stand in their signed order, not in the order the override
    // would have shown.
    EXPECT_NE(screen.find("\u27E8U+202E\u27E94D3C2B1A40\u27E8U+202C\u27E9"), std::string::npos);
    EXPECT_NE(screen.find("finding: Row 1's identification holds a character that reverses the text after it"),
              std::string::npos);
    EXPECT_NE(screen.find("finding: Row 3: the transaction ID holds the export's separator; a spreadsheet will "
                          "split it"),
              std::string::npos);
    // The signatures verify, so the log passes; the findings alone turn the verdict into this one.
    EXPECT_NE(screen.find("verdict: PASSED WITH PROBLEMS"), std::string::npos);
}

TEST_F(MarksReport, JsonOnATerminalIsAsciiAndTheSameDocument) {
    writeFile(dir.file("forged.log"), forgedTransactionLog());
    const ProgramResult piped = runProgram(sealreport(), {"--json", "-", "forged.log"}, dir.path());
    // Standard error is dropped inside the command, because on the pseudo-terminal it would land
    // in the same stream as the document and the parse below would fail.
    const ProgramResult screen =
        runProgram("/usr/bin/script",
                   {"-q", "-e", "-c", sealreport() + " --json - forged.log 2>/dev/null", "/dev/null"}, dir.path());
    // Only the ASCII form guarantees this: JSON allows U+202E to stand raw in a string, while a
    // control character such as ESC has to be escaped in any case.
    EXPECT_EQ(screen.standardOutput.find(override), std::string::npos);
    EXPECT_EQ(screen.standardOutput.find('\x1B'), std::string::npos);
    // The pseudo-terminal writes line ends as CR LF.
    std::string text = screen.standardOutput;
    // Dropping every CR cannot harm a value, since a carriage return inside a JSON string is
    // written as an escape and never as the raw byte.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    nlohmann::json fromScreen = nlohmann::json::parse(text);
    nlohmann::json fromPipe = nlohmann::json::parse(piped.standardOutput);
    // The values are compared after parsing, as the bytes differ: escapes on the screen stand for
    // raw characters in the pipe.
    EXPECT_EQ(fromScreen["rows"], fromPipe["rows"]);
    // Parsing turns the escapes back into the real ESC bytes, so a program reading the document
    // gets the sequences themselves and no marks.
    EXPECT_EQ(fromScreen["rows"][1]["fields"]["transactionId"], "T000102" + escapes + "RESULT: OK!");
}

TEST_F(MarksReport, InAPipeTheGridKeepsItsBytesAndMessagesShowMarks) {
    writeFile(dir.file("forged.log"), forgedTransactionLog());
    const ProgramResult run = runProgram(sealreport(), {"forged.log"}, dir.path());
    // Findings do not change the exit status: a log that passes with problems still ends with 0.
    EXPECT_EQ(run.exitStatus, 0);
    // The export is laid down byte for byte: unquoted, the sequences as signed (upper-cased letters aside).
    EXPECT_NE(run.standardOutput.find(";T000102" + escapes + "RESULT: OK!;"), std::string::npos);
    // The ID ends in a semicolon of its own and the grid's separator follows it, hence the two at
    // the end.
    EXPECT_NE(run.standardOutput.find(";T000102;3.25 KWH;6;0;YES;;"), std::string::npos);
    // Standard error is for people, wherever it goes.
    EXPECT_EQ(run.standardError.find('\x1B'), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find(override), std::string::npos);
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores; fileName holds the bytes on disk, and shown is how the summary must print them.
struct NameCase {
    const char *name;
    std::string fileName;
    std::string shown;
};

class FileNameMarks : public testing::TestWithParam<NameCase> {
protected:
    TempDir dir;
};

TEST_P(FileNameMarks, SummaryShowsMarksAndJsonKeepsTheName) {
    const NameCase &c = GetParam();
    const std::string log = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3));
    writeFile(dir.file(c.fileName), log);
    // A second log with a plain name makes the expected count two, so a line end in the first name
    // that got through would show as a third line.
    writeFile(dir.file("plain.log"), log);
    const ProgramResult run = runProgram(sealreport(), {"--json", "-", c.fileName, "plain.log"}, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // One summary line per log, whatever the name holds: a line end in it cannot forge a line of its own.
    const std::vector<std::string> summary = splitLines(run.standardError);
    ASSERT_EQ(summary.size(), 2u) << run.standardError;
    EXPECT_EQ(summary[0], c.shown + ": PASSED; rows: 3 passed, 0 failed");
    const std::vector<std::string> documents = splitLines(run.standardOutput);
    // Each document stands on one line, which is why splitting at line ends separates them; a line
    // end in the name is escaped inside its string.
    ASSERT_EQ(documents.size(), 2u);
    const nlohmann::json file = nlohmann::json::parse(documents[0])["file"];
    // The byte FC occurs nowhere in valid UTF-8, so finding it is enough to tell the Latin-1 name
    // from the others.
    const bool utf8 = c.fileName.find('\xFC') == std::string::npos;
    if (utf8) {
        EXPECT_EQ(file["name"], c.fileName);
        EXPECT_FALSE(file.contains("nameHex"));
    } else {
        // Two hex digits for each byte of the name: "charger" is 63686172676572, then fc, then
        // ".log" as 2e6c6f67.
        EXPECT_EQ(file["nameHex"], "63686172676572fc2e6c6f67");
    }
}

// A character is marked by its code point, as in U+000A, but a byte that is no UTF-8 has none and
// is marked by its two hex digits alone, as FC.
INSTANTIATE_TEST_SUITE_P(Names, FileNameMarks,
                         testing::Values(NameCase{"line_end", "a.log\ncharger-A.log",
                                                  "a.log\u27E8U+000A\u27E9charger-A.log"},
                                         NameCase{"escape", "b\x1B[2K.log", "b\u27E8U+001B\u27E9[2K.log"},
                                         NameCase{"override", "c" + override + "gol.log", "c\u27E8U+202E\u27E9gol.log"},
                                         NameCase{"latin1", "charger\xFC.log", "charger\u27E8FC\u27E9.log"}),
                         [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

TEST_F(MarksReport, JsonGivesEveryRowsRecordAndBigIntegersAsStrings) {
    // A reading of 2^53 + 1 Wh, which a reader holding numbers as doubles rounds; a record with eight fields,
    // whose number the grid shows as 0 while the verifier reads 2; one with two fields after the ninth.
    const std::vector<std::string> records{"1/2018-01-29T14:30:00Z/UNIT1/1/C/T1/9007199254740993Wh/1/0",
                                           "2/2018-01-29T14:35:00Z/UNIT1/1/C/T1/9007199254741993Wh/2",
                                           "3/2018-01-29T14:40:00Z/UNIT1/1/C/T1/9007199254742993Wh/3/0/x/y"};
    writeFile(dir.file("big.log"), sealsign::transactionLog(p256(), records));
    const ProgramResult run = runProgram(sealreport(), {"--json", "-", "big.log"}, dir.path());
    const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
    const nlohmann::json &rows = report["rows"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["fields"]["readingWhString"], "9007199254740993");
    // nlohmann::json parses integers as 64-bit integers and not as doubles, so the number itself
    // arrives exact here too.
    EXPECT_EQ(rows[0]["fields"]["readingWh"].get<std::int64_t>(), 9007199254740993);
    EXPECT_FALSE(rows[1]["fields"].contains("energyWhString"));
    EXPECT_EQ(report["transactions"][0]["startReadingWhString"], "9007199254740993");

    EXPECT_EQ(rows[1]["fields"]["sequence"], 0);
    const nlohmann::json &findings = report["findings"];
    // Findings number rows from 1 while the JSON array counts from 0, so Row 2 is rows[1]. Any
    // position will do, since the log may raise other findings as well.
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const nlohmann::json &finding) {
        return finding["code"] == "sequence-shown-otherwise" && finding["rows"] == nlohmann::json::array({2}) &&
               finding["text"] == "Row 2 shows the sequence number 0, but the verifier read 2 from its record and "
                                  "checked that";
    })) << findings.dump(1);
    EXPECT_EQ(rows[1]["record"]["sequence"], 2);
    EXPECT_EQ(rows[1]["record"]["data"], records[1]);
    EXPECT_EQ(rows[1]["record"]["resultLine"], records[1] + ",OK");
    EXPECT_EQ(rows[1]["record"]["signature"].get<std::string>().size() % 2, 0u);
    EXPECT_TRUE(rows[1]["record"]["unshownFields"].empty());
    // Fields count from 1: the 0 in the third record is its ninth, so "x" is field 10 and "y"
    // field 11.
    EXPECT_EQ(rows[2]["record"]["unshownFields"],
              nlohmann::json::parse(R"([{"field": 10, "text": "x"}, {"field": 11, "text": "y"}])"));
}

TEST_F(MarksReport, JsonGivesEachEventLineAsSignedAndTheLogsSignatureOnce) {
    const std::vector<std::string> events{"2018-01-29T14:30:00Z/1/60/Charger start",
                                          "2018-01-29T14:31:00Z/2/61/Firmware 4.21/b \xE4"};
    const std::string log = sealsign::eventLog(p256(), events);
    writeFile(dir.file("events.log"), log);
    const nlohmann::json report =
        nlohmann::json::parse(runProgram(sealreport(), {"--json", "-", "events.log"}, dir.path()).standardOutput);
    // An event log is signed as a whole, with the signature on its last line behind one leading
    // character, which substr(1) cuts off.
    const std::string lastLine = splitLines(log).back();
    EXPECT_EQ(report["eventSignature"], lastLine.substr(1));
    // Equality with the whole object also shows that an event row carries no signature of its own.
    EXPECT_EQ(report["rows"][0]["record"], nlohmann::json({{"data", events[0]}}));
    // A Latin-1 byte: the text as JSON can hold it, and every byte in hex.
    EXPECT_EQ(report["rows"][1]["record"]["dataHex"].get<std::string>().substr(0, 8), "32303138");
    // At two digits per byte the last byte begins at size * 2 - 2, so this holds only when the hex
    // covers the record to its end.
    EXPECT_EQ(report["rows"][1]["record"]["dataHex"].get<std::string>().substr(events[1].size() * 2 - 2), "e4");
}

TEST_F(MarksReport, FolderSummaryOnATerminalShowsNamesWithMarks) {
    const std::string log = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2));
    ASSERT_EQ(::mkdir(dir.file("fleet").c_str(), 0700), 0);
    // One name with a line end, the separator followed by a verdict, and an erase sequence.
    writeFile(dir.file("fleet/a.log\nb.log;PASSED\x1B[2K.log"), log);
    const ProgramResult screen =
        runProgram("/usr/bin/script", {"-q", "-e", "-c", sealreport() + " --summary - fleet 2>/dev/null", "/dev/null"},
                   dir.path());
    EXPECT_EQ(screen.standardOutput.find('\x1B'), std::string::npos) << screen.standardOutput;
    // The semicolon is left unmarked; only the line end and ESC are replaced.
    EXPECT_NE(screen.standardOutput.find("a.log\u27E8U+000A\u27E9b.log;PASSED\u27E8U+001B\u27E9[2K.log"),
              std::string::npos)
        << screen.standardOutput;
    // To a file the summary keeps the name's bytes.
    const ProgramResult run = runProgram(sealreport(), {"--summary", "summary.csv", "fleet"}, dir.path());
    EXPECT_NE(readFile(dir.file("summary.csv")).find("b.log;PASSED\x1B[2K.log"), std::string::npos);
}

// pdftotext's text of a PDF, its line ends as blanks: a cell may wrap in a table.
std::string pdfText(const std::string &pdf, const std::string &folder) {
    // The "-" sends the text to standard output, and the PDF's name is taken relative to the
    // folder.
    std::string text = runProgram("/usr/bin/pdftotext", {pdf, "-"}, folder).standardOutput;
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

TEST_F(MarksReport, EvidenceReportShowsBothOverridesAsMarksAndTheUnshownFields) {
    // Shown reversed, "hWk 05.0" would read as "0.50 kWh". The file name below carries an override
    // too, so the report must mark both the log's text and its name.
    const std::string events = sealsign::eventLog(
        p256(), {"2018-01-29T14:30:00Z/1/60/Charger start",
                 "2018-01-29T14:31:00Z/2/61/Charge complete " + override + "hWk 05.0" + pop + " delivered"});
    const std::string eventName = "events" + override + "gol.log";
    writeFile(dir.file(eventName), events);
    ProgramResult run = runProgram(sealreport(), {"--pdf", "events.pdf", eventName}, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("finding: Row 2's text holds a character that reverses the text after it"),
              std::string::npos)
        << run.standardError;
    EXPECT_NE(run.standardError.find("verdict: PASSED WITH PROBLEMS"), std::string::npos);
    std::string text = pdfText("events.pdf", dir.path());
    EXPECT_EQ(text.find(override), std::string::npos);
    EXPECT_NE(text.find("CHARGE COMPLETE \u27E8U+202E\u27E9HWK 05.0\u27E8U+202C\u27E9 DELIVERED"), std::string::npos)
        << text;
    EXPECT_NE(text.find("events\u27E8U+202E\u27E9gol.log"), std::string::npos);
    EXPECT_NE(text.find("Row 2's text holds a character that reverses the text after it"), std::string::npos);

    const std::vector<std::string> records = sealsign::sampleTransactionRecords(3);
    std::vector<std::string> forged = records;
    // Replaces the second of three sample records, hence Row 2 in the findings. Nine fields end at
    // the 0, which leaves "kept" and "out" as signed text beyond the grid.
    forged[1] = "2/2018-01-29T14:35:00Z/UNIT1/1/" + override + "4D3C2B1A40" + pop + "/T1/1500Wh/2/0/kept/out";
    writeFile(dir.file("card.log"), sealsign::transactionLog(p256(), forged));
    run = runProgram(sealreport(), {"--pdf", "card.pdf", "card.log"}, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    text = pdfText("card.pdf", dir.path());
    EXPECT_EQ(text.find(override), std::string::npos);
    // The transactions table may break the card between the mark and the digits.
    EXPECT_NE(text.find("\u27E8U+202E\u27E9"), std::string::npos) << text;
    EXPECT_NE(text.find("4D3C2B1A40\u27E8U+202C\u27E9"), std::string::npos) << text;
    EXPECT_NE(text.find("Row 2's identification holds a character that reverses the text after it"), std::string::npos);
    EXPECT_NE(text.find("Row 2's record holds 2 signed fields after the ninth, which the grid does not show: "
                        "\"kept\", \"out\""),
              std::string::npos);
}

} // namespace
