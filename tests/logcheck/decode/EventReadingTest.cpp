// Where one event ends and the next begins is not signed: the event lines are trusted as rows only when they are
// the one way to cut the signed bytes into event lines. Each line's shape; the count of ways against every cut
// tried one by one; and the forgeries that move a line break, refused with the line they concern.
#include "decode/EventReading.h"
#include "decode/EventDate.h"
#include "decode/SignedLayout.h"

#include "files/LineList.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

using Kind = EventLineFault::Kind;
using Lines = std::vector<std::string>;

Lines logOf(const Lines &events) {
    Lines lines = {"E", "KEY,"};
    lines.insert(lines.end(), events.begin(), events.end());
    lines.push_back(",SIG");
    return lines;
}

// Every way to cut bytes into lines that each pass eventLineShapeFault, told apart by where each line's first
// byte that is not a blank or tab stands (a run of blanks between two lines may go to either). Tries every cut.
std::size_t everyCut(const std::string &bytes, std::size_t from, std::vector<std::size_t> &starts,
                     std::set<std::vector<std::size_t>> &found) {
    if (from == bytes.size()) {
        found.insert(starts);
        return found.size();
    }
    for (std::size_t to = from + 1; to <= bytes.size(); ++to) {
        const std::string piece = bytes.substr(from, to - from);
        const std::size_t first = piece.find_first_not_of(" \t");
        const std::optional<Kind> fault = eventLineShapeFault(piece);
        if (first == std::string::npos || (fault && *fault != Kind::HiddenEnd))
            continue;
        starts.push_back(from + first);
        everyCut(bytes, to, starts, found);
        starts.pop_back();
    }
    return found.size();
}

int waysTriedOneByOne(const std::string &bytes) {
    if (bytes.find_first_not_of(" \t") == std::string::npos)
        return 1;
    std::vector<std::size_t> starts;
    std::set<std::vector<std::size_t>> found;
    return static_cast<int>(std::min<std::size_t>(2, everyCut(bytes, 0, starts, found)));
}

} // namespace

TEST(EventReading, LineShape) {
    const struct {
        const char *name;
        std::string line;
        std::optional<Kind> fault;
    } cases[] = {
        {"as the charger writes it", "2026-12-01T07:00:03Z/1/1/Application started", std::nullopt},
        {"fraction and offsets", "2026-12-01T07:00:03.250+01:00/12/84/x", std::nullopt},
        {"offset without colon", "2026-12-01T07:00:03-0130/2/84/x", std::nullopt},
        {"offset of hours", "2018-01-29T14:30:00+01/2/84/x", std::nullopt},
        {"no zone", "2026-12-01T07:00:03/2/84/x", std::nullopt},
        {"no seconds", "2018-01-29T14:30/2/84/x", std::nullopt},
        {"lower-case t and z", "2018-01-29t14:30:00z/2/84/x", std::nullopt},
        {"blank in the date", "2018-01-29 14:30:00/1/1/a", std::nullopt},
        {"day first", "29.01.2018 14:30/1/1/a", std::nullopt},
        {"day first with seconds", "29.01.2018 14:30:59/1/1/a", std::nullopt},
        {"end of the day", "2018-01-29T24:00:00/1/1/a", std::nullopt},
        {"empty text", "2026-12-01T07:00:03Z/2/84/", std::nullopt},
        {"no text", "2026-12-01T07:00:03Z/2/84", std::nullopt},
        {"empty code", "2026-12-01T07:00:03Z/2/", std::nullopt},
        {"code with letters", "2026-12-01T07:00:03Z/1/6x/a", std::nullopt},
        {"text with a slash", "2026-12-01T07:00:03Z/1/1/Firmware 4.21/b", std::nullopt},
        {"text with the start of a date", "2026-12-01T07:00:03Z/1/1/after 2026-12-01T08", std::nullopt},
        {"text with a whole date", "2026-12-01T07:00:03Z/1/1/set to 2026-12-01T08:00:00Z/ by hand", std::nullopt},
        {"blanks and tabs around", " \t2026-12-01T07:00:03Z/1/1/a \t", std::nullopt},
        {"number forms", "2026-12-01T07:00:03Z/\t+3/ -5/a", std::nullopt},
        {"tab and 0x01 in the text",
         "2026-12-01T07:00:03Z/1/1/a\t\x01"
         "b",
         std::nullopt},
        {"UTF-8 and Latin-1", "2026-12-01T07:00:03Z/1/1/Gr\xc3\xbc\xc3\x9f\x65 \xfc", std::nullopt},
        {"empty line", "", std::nullopt},
        {"blanks only", " \t ", std::nullopt},
        {"the next event appended", "2026-12-01T07:00:03Z/1/1/a2026-12-01T07:00:04Z/2/1/b", Kind::EventInText},
        {"an event in the code", "2026-12-01T07:00:03Z/1/12026-12-01T07:00:04Z/2/1", Kind::EventInText},
        {"a line break moved into the next date", "2026-12-01T07:00:03Z/1/1/a2", std::nullopt},
        {"the rest of that date", "026-12-01T07:00:04Z/2/1/b", Kind::NoDate},
        {"two fields only", "2026-12-01T07:00:03Z/1", Kind::NoCode},
        {"control byte at the end", "2026-12-01T07:00:03Z/1/1/a\x01", Kind::HiddenEnd},
        {"control byte before trailing blanks", "2026-12-01T07:00:03Z/1/1/a\x0b ", Kind::HiddenEnd},
        {"free text date", "D1/1/60/T1", Kind::NoDate},
        {"month 13", "2026-13-01T07:00:03Z/1/1/a", Kind::NoDate},
        {"day that does not exist", "2026-02-29T07:00:03Z/1/1/a", Kind::NoDate},
        {"hour 24 and a minute", "2026-12-01T24:01/1/1/a", Kind::NoDate},
        {"zone cut short", "2026-12-01T07:00:03+0/1/1/a", Kind::NoDate},
        {"zone minutes cut short", "2026-12-01T07:00:03+01:0/1/1/a", Kind::NoDate},
        {"day first with a zone", "29.01.2018 14:30Z/1/1/a", Kind::NoDate},
        {"blank after the number", "2026-12-01T07:00:03Z/1 /1/a", Kind::NoNumber},
        {"no number", "2026-12-01T07:00:03Z//1/a", Kind::NoNumber},
        {"a sign alone", "2026-12-01T07:00:03Z/+/1/a", Kind::NoNumber},
        {"letters", "2026-12-01T07:00:03Z/1a/1/a", Kind::NoNumber},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventLineShapeFault(c.line), c.fault);
    }
}

// The count reads the joined bytes once; trying every cut one by one must find as many ways (up to two).
TEST(EventReading, WaysCountedAsEveryCutFinds) {
    const struct {
        const char *name;
        Lines events;
    } cases[] = {
        {"two plain events", {"2026-12-01T07:00:03Z/1/1/a", "2026-12-01T07:00:04Z/2/1/b"}},
        {"no text, letters in the code", {"2026-12-01T07:00:03Z/1/60", "2026-12-01T07:00:04Z/2/6x"}},
        {"empty codes", {"2026-12-01T07:00:03Z/1/", "29.01.2018 14:30/2/"}},
        {"a date's start ends a text",
         {"2026-12-01T07:00:03Z/1/1/after 2026-12-01T08", "2026-12-01T07:00:04.5-0100/2/61/",
          "2026-12-01T07:00:05Z/3/84/2026-12-01T07:00:06Z"}},
        {"blanks between", {"2026-12-01T07:00:03Z/1/1/a \t", " 2026-12-01T07:00:04Z/ 2/ 61 "}},
        {"slashes in texts", {"2018-01-29 14:30/1/1/4.21/b/", "2018-01-29 14:31/2/1//"}},
        {"a text that holds an event", {"2026-12-01T07:00:03Z/1/1/a 2026-12-01T07:00:04Z/2/1/b"}},
        {"a number that reads on", {"2026-12-01T07:00:03Z/1/1/x2026-12-01T07:00:04Z/2", "/1/b"}},
        {"a date a text ends in", {"2026-12-01T07:00:03Z/1/1/x 29.01.2018 14:30", "/3/", "2026-12-01T07:00:04Z/2/1"}},
        {"day-first year and ISO year", {"2026-12-01T07:00:03Z/1/1/01.02.", "2026-12-01T07:00:04Z/2/1"}},
        {"bytes before the first event", {"x2026-12-01T07:00:03Z/1/1/a"}},
        {"blanks only", {" ", "\t"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string joined;
        for (const std::string &event : c.events)
            joined += event;
        const int tried = waysTriedOneByOne(joined);
        EXPECT_EQ(readEventLines(logOf(c.events)).ways, tried);
        // The same bytes in one line, or broken anywhere else, have the same number of ways.
        EXPECT_EQ(readEventLines(logOf({joined})).ways, tried);
        EXPECT_EQ(readEventLines(logOf({joined.substr(0, joined.size() / 3), joined.substr(joined.size() / 3)})).ways,
                  tried);
    }
}

// A forger who moves a line break, or writes an event on the line before, keeps the signed bytes: the forged lines
// are a second way to read the same bytes as lines. Under the line shape only the signer's way is one, and the
// check names the first line that is not.
TEST(EventReading, MovedBreaksAreASecondReadingOfTheSameSignedBytes) {
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    const Lines events = sealsign::sampleEvents(8);
    const struct {
        const char *name;
        std::vector<sealsign::LogForgery::MovedBreak> moveBreak;
        std::vector<sealsign::LogForgery::Merge> merge;
        sealsign::LineEnd lineEnd;
        EventLineFault fault;
    } cases[] = {
        {"break moved three bytes back", {{4, 3}}, {}, sealsign::LineEnd::Lf, {Kind::EndOfLineBefore, 6, 5}},
        {"break moved into the date", {{1, 0}, {2, 1}}, {}, sealsign::LineEnd::CrLf, {Kind::EndOfLineBefore, 4, 3}},
        {"break moved over a whole text", {{0, 20}}, {}, sealsign::LineEnd::Lf, {Kind::EndOfLineBefore, 2, 1}},
        {"last event on the line before", {}, {{7, false}}, sealsign::LineEnd::Lf, {Kind::FurtherEvent, 7}},
        {"last event on the line before, CR LF", {}, {{7, false}}, sealsign::LineEnd::CrLf, {Kind::FurtherEvent, 7}},
        {"middle event hidden, an empty line left", {}, {{2, true}}, sealsign::LineEnd::Lf, {Kind::FurtherEvent, 2}},
    };
    const Lines genuine = splitLines(sealsign::eventLog(key, events));
    ASSERT_EQ(eventLayoutProblem(genuine), std::nullopt);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sealsign::LogOptions options;
        options.forgery.moveBreak = c.moveBreak;
        options.forgery.merge = c.merge;
        options.lineEnd = c.lineEnd;
        const Lines forged = splitLines(sealsign::eventLog(key, events, options));
        // The same signed bytes and signature, cut otherwise.
        std::string genuineBytes;
        std::string forgedBytes;
        for (std::size_t i = 1; i < genuine.size(); ++i)
            genuineBytes += genuine[i];
        for (std::size_t i = 1; i < forged.size(); ++i)
            forgedBytes += forged[i];
        EXPECT_EQ(forgedBytes, genuineBytes);
        EXPECT_NE(forged, genuine);

        const EventReading reading = readEventLines(forged);
        EXPECT_EQ(reading.ways, 1);
        ASSERT_TRUE(reading.fault);
        EXPECT_EQ(reading.fault->kind, c.fault.kind);
        EXPECT_EQ(reading.fault->line, c.fault.line);
        EXPECT_EQ(reading.fault->otherLine, c.fault.otherLine);
        EXPECT_EQ(eventLayoutProblem(forged), LayoutProblem::EventNotWhole);
    }
}
