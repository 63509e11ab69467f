// Event logs as sealreport checks them, signed by the test signer: every form a charger writes, or that the event
// log's format allows, passes ("Result: OK!", exit 0, every time stamp read); every forgery that moves where an
// event ends is refused, with a finding that names its line and that reason on the line's row.
#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// The key is loaded on the first call and kept for the whole run, so the logs of both test groups
// here are signed by one key and each test is spared a load of its own.
const sealsign::TestKey &p256() {
    static const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    return key;
}

// What is left of a run once its folder is out of scope. When the program wrote no report.json,
// report stays JSON null, so a test has to check is_object() before it looks anything up.
struct Checked {
    ProgramResult run;
    nlohmann::json report;
};

// The program runs with the temporary folder as its working directory, which is why the log and
// the report go by bare names. The texts compared later are English, so --lang en must stay.
Checked checkWithSealreport(const std::string &log) {
    TempDir dir;
    writeFile(dir.file("events.log"), log);
    Checked checked;
    checked.run =
        runProgram(binDir() + "/sealreport", {"--lang", "en", "--json", "report.json", "events.log"}, dir.path());
    // Without this check a run that wrote no report would fail while reading the file, before the
    // tests could show its exit status and standard error.
    if (fileExists(dir.file("report.json")))
        checked.report = nlohmann::json::parse(readFile(dir.file("report.json")));
    return checked;
}

// Members with a default may be left out of a table entry, but only from the end: an entry that
// sets row must spell out lineEnd as well, even when it is Lf.
struct GenuineForm {
    const char *name;
    std::vector<std::string> events;
    sealsign::LineEnd lineEnd = sealsign::LineEnd::Lf;
    // The event text of a row as its cell shows it, when the form is about that cell.
    int row = 0;
    const char *shownText = "";
};

// These two must stand above genuineForms. Objects at namespace scope in one file are initialized
// from top to bottom, and the table builds its events from both strings.
const std::string d1 = "2018-01-29T14:30:00Z";
const std::string d2 = "2018-01-29T14:31:00Z";

// One event of every type code from -1 to 90, named or not.
std::vector<std::string> everyTypeCode() {
    std::vector<std::string> events;
    // The second field is code + 2, so it runs from 1 to 92 without a gap: code -1 gives
    // "/1/-1/event" and code 90 gives "/92/90/event".
    for (int code = -1; code <= 90; ++code)
        events.push_back("2018-01-29T14:30:00Z/" + std::to_string(code + 2) + "/" + std::to_string(code) + "/event");
    return events;
}

// An event reads date/number/code/text. Where a blank-only entry stands between two events, the
// second carries number 3, as the blank one takes a place in the list. Some literals are split in
// two because a hex escape swallows every hex digit after it: "\x01" followed directly by d would
// be read as the single escape \x01d.
const GenuineForm genuineForms[] = {
    {"EveryTypeCode", everyTypeCode()},
    {"DateWithABlank", {"2018-01-29 14:30:00/1/60/a", d2 + "/2/61/b"}},
    {"DateDayFirst", {"29.01.2018 14:30/1/60/a", "29.01.2018 14:31:05/2/61/b"}},
    {"DateWithoutSeconds", {"2018-01-29T14:30/1/60/a", "2018-01-29T14:31Z/2/61/b"}},
    {"DateLowerCaseTAndZ", {"2018-01-29t14:30:00z/1/60/a", "2018-01-29t14:31:00.5z/2/61/b"}},
    {"DateZoneOfHours", {"2018-01-29T14:30:00+01/1/60/a", "2018-01-29T14:31:00-0130/2/61/b"}},
    {"DateEndOfTheDay", {"2018-01-29T23:59:00Z/1/60/a", "2018-01-29T24:00:00Z/2/61/b"}},
    {"TextWithASlash", {d1 + "/1/78/Firmware 4.21/b", d2 + "/2/61/x/y/"}, sealsign::LineEnd::Lf, 1, "FIRMWARE 4.21/B"},
    {"BlankAndTabAtLineEndsLf", {" " + d1 + "/1/60/a ", "\t" + d2 + "/2/61/b\t"}},
    {"BlankAndTabAtLineEndsCrLf", {" " + d1 + "/1/60/a\t", "\t" + d2 + "/2/61/b "}, sealsign::LineEnd::CrLf},
    {"BlankOnlyLineBetweenEvents", {d1 + "/1/60/a", " \t ", d2 + "/3/61/b"}},
    {"BlankOnlyLineCrLf", {d1 + "/1/60/a", "  ", d2 + "/3/61/b"}, sealsign::LineEnd::CrLf},
    {"NumberForms", {d1 + "/ 1/60/a", d2 + "/\t2/61/b", "2018-01-29T14:32:00Z/+3/ -5/c"}},
    {"CodeForms", {d1 + "/1/ 61/a", d2 + "/2/63 "}, sealsign::LineEnd::Lf, 2, ""},
    {"EmptyCode", {d1 + "/1//a", d2 + "/2/"}},
    {"TwoSlashesNoText", {d1 + "/1/60", d2 + "/2/61"}},
    {"CodesWithLetters", {d1 + "/1/6x/a", d2 + "/2/AB/b"}},
    {"LowerCase",
     {"2018-01-29t14:30:00z/1/60/charge started", d2 + "/2/61/stopped by user"},
     sealsign::LineEnd::Lf,
     1,
     "CHARGE STARTED"},
    {"TabAnd0x01InText",
     {d1 + "/1/60/a\tb", d2 + "/2/61/c\x01"
                              "d"}},
    {"Utf8AndLatin1",
     {" " + d1 +
          "/1/60/Gr\xc3\xbc\xc3\x9f"
          "e/\xe4",
      d2 + "/\t2/61/caf\xe9 "},
     sealsign::LineEnd::CrLf},
};

class GenuineEventForm : public ::testing::TestWithParam<GenuineForm> {};

// Only the line end varies between the logs signed here; the forgery options are left untouched.
TEST_P(GenuineEventForm, PassesAsSigned) {
    const GenuineForm &form = GetParam();
    sealsign::LogOptions options;
    options.lineEnd = form.lineEnd;
    const Checked checked = checkWithSealreport(sealsign::eventLog(p256(), form.events, options));

    EXPECT_EQ(checked.run.exitStatus, 0) << checked.run.standardError;
    EXPECT_NE(checked.run.standardError.find("Result: OK!"), std::string::npos) << checked.run.standardError;
    // The lookups below need an object, so the test ends here if no report was read.
    ASSERT_TRUE(checked.report.is_object());
    EXPECT_EQ(checked.report["caption"]["text"], "Result: OK!");
    // Every date the line shape takes is a time stamp the clock check reads.
    for (const auto &finding : checked.report["findings"]) {
        // Other findings may be present. These two codes may not: the first would mean a date that
        // was accepted but not understood, the second is the one the forged logs below must get.
        EXPECT_NE(finding["code"], "time-unreadable") << finding["text"];
        EXPECT_NE(finding["code"], "event-line-cut") << finding["text"];
    }
    if (form.row > 0) {
        const std::string grid = checked.run.standardOutput;
        // Element 0 of the split output comes before row 1, so the row number serves as the index
        // unchanged. With too few lines at() throws, and the test fails instead of reading past
        // the end.
        const std::string line = splitLines(grid).at(static_cast<std::size_t>(form.row));
        // The event text is what follows the last semicolon, so a row ending in ";CHARGE STARTED"
        // yields "CHARGE STARTED". A shown text with a semicolon of its own would be cut short
        // here.
        EXPECT_EQ(line.substr(line.rfind(';') + 1), form.shownText);
    }
}

// GoogleTest makes this part of the test's name, so each name in the table must be unique and free
// of blanks and punctuation.
std::string formName(const ::testing::TestParamInfo<GenuineForm> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Forms, GenuineEventForm, ::testing::ValuesIn(genuineForms), formName);

// Each entry forges in one way and leaves the other list empty. In the table a moved break {4, 3}
// puts rows 5 and 6 at fault and {1, 4} rows 2 and 3, the first number plus one and plus two; for
// a merge the first number is itself the row at fault.
struct Forgery {
    const char *name;
    std::vector<sealsign::LogForgery::MovedBreak> moveBreak;
    std::vector<sealsign::LogForgery::Merge> merge;
    sealsign::LineEnd lineEnd;
    std::vector<int> rows;
    const char *finding;
};

const Forgery forgeries[] = {
    {"BreakMovedBack",
     {{4, 3}},
     {},
     sealsign::LineEnd::Lf,
     {5, 6},
     "Line 6 could also be read as the end of line 5: where one event ends is not signed"},
    {"BreakMovedBackCrLf",
     {{1, 4}},
     {},
     sealsign::LineEnd::CrLf,
     {2, 3},
     "Line 3 could also be read as the end of line 2: where one event ends is not signed"},
    {"LastEventOnTheLineBefore",
     {},
     {{7, false}},
     sealsign::LineEnd::Lf,
     {7},
     "Line 7 holds the start of another event: where one event ends is not signed"},
    {"MiddleEventHidden",
     {},
     {{2, true}},
     sealsign::LineEnd::CrLf,
     {2},
     "Line 2 holds the start of another event: where one event ends is not signed"},
};

class MovedEventBreak : public ::testing::TestWithParam<Forgery> {};

TEST_P(MovedEventBreak, RefusedNamingItsLine) {
    const Forgery &forgery = GetParam();
    sealsign::LogOptions options;
    options.lineEnd = forgery.lineEnd;
    options.forgery.moveBreak = forgery.moveBreak;
    options.forgery.merge = forgery.merge;
    const Checked checked = checkWithSealreport(sealsign::eventLog(p256(), sealsign::sampleEvents(8), options));

    EXPECT_EQ(checked.run.exitStatus, 2) << checked.run.standardError;
    EXPECT_NE(checked.run.standardError.find("finding: " + std::string(forgery.finding)), std::string::npos)
        << checked.run.standardError;
    ASSERT_TRUE(checked.report.is_object());
    EXPECT_EQ(checked.report["caption"]["text"], "Result: Event lines do not each hold one whole event");
    // Taking element 0 of an empty array is undefined, so the test must stop here when there is no
    // finding.
    ASSERT_FALSE(checked.report["findings"].empty());
    // The cut line has to be the first finding; any that come after it are not looked at.
    const auto &first = checked.report["findings"][0];
    EXPECT_EQ(first["code"], "event-line-cut");
    EXPECT_EQ(first["text"], forgery.finding);
    EXPECT_EQ(first["rows"].get<std::vector<int>>(), forgery.rows);
    // The rows at fault say why; every row is red.
    for (const auto &row : checked.report["rows"]) {
        // The comparison below works both ways: with rows {5, 6}, the reasons of 5 and 6 must
        // contain the finding and the reason of every other row must not.
        const bool atFault =
            std::find(forgery.rows.begin(), forgery.rows.end(), row["row"].get<int>()) != forgery.rows.end();
        EXPECT_EQ(row["reason"].get<std::string>().find(forgery.finding) != std::string::npos, atFault) << row["row"];
    }
    // One or two rows are at fault, yet none may count as passed.
    EXPECT_EQ(checked.report["counts"]["passed"], 0);
}

std::string forgeryName(const ::testing::TestParamInfo<Forgery> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Forgeries, MovedEventBreak, ::testing::ValuesIn(forgeries), forgeryName);

} // namespace
