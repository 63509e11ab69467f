// Which logs put text outside what a signature covers, from their lines alone; and what such a log, or a
// record written twice, does to the transaction rows.
#include "decode/SignedLayout.h"
#include "ShownCaption.h"
#include "decode/EventLog.h"
#include "decode/TransactionLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

using Lines = std::vector<std::string>;

} // namespace

// The key line needs text before its comma and only blanks after it. If it has no comma, each
// record line that is not empty must bring its own at the start. ",1/a,S" followed by "2/b,S"
// therefore fails on the second record, where key and record would run together.
TEST(SignedLayout, TransactionKeyLine) {
    const struct {
        const char *name;
        Lines loaded;
        std::optional<LayoutProblem> problem;
    } cases[] = {
        {"key and comma", {"T", "KEY,", "1/a,S"}, std::nullopt},
        {"blanks around key and comma", {"T", " KEY , \t", "1/a,S"}, std::nullopt},
        {"comma carried by every record line", {"T", "KEY", ",1/a,S", "  ,2/b,S", ""}, std::nullopt},
        {"record text after its signature", {"T", "KEY,", "1/a,S,more"}, std::nullopt},
        {"no record line", {"T", "KEY,"}, std::nullopt},
        {"empty key line", {"T", "", "KEY,1/a,S"}, LayoutProblem::NoKey},
        {"blank key line", {"T", " \t ", "KEY,1/a,S"}, LayoutProblem::NoKey},
        {"comma alone", {"T", ",", "KEY,1/a,S"}, LayoutProblem::NoKey},
        {"nothing before the comma", {"T", " ,KEY", "1/a,S"}, LayoutProblem::NoKey},
        {"a record on the key line", {"T", "KEY,1/a,S,", "junk"}, LayoutProblem::TextAfterKey},
        {"a record without its comma", {"T", "KEY,1/a", ",S"}, LayoutProblem::TextAfterKey},
        {"key runs into the record", {"T", "KE", "Y,1/a,S"}, LayoutProblem::KeyRunsIntoRecord},
        {"one record of several", {"T", "KEY", ",1/a,S", "2/b,S"}, LayoutProblem::KeyRunsIntoRecord},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transactionLayoutProblem(c.loaded), c.problem);
    }
}

TEST(SignedLayout, TransactionRecordLongerThanTheVerifierReads) {
    // The limit applies to key line and record together: "KEY," takes 4 bytes, so this record
    // fills the line to exactly verifierLineLimit, which is still allowed.
    Lines loaded = {"T", "KEY,", std::string(verifierLineLimit - 4, 'a')};
    EXPECT_EQ(transactionLayoutProblem(loaded), std::nullopt);
    // One byte more gives verifierLineLimit + 1, the shortest line that is refused.
    loaded.back().push_back('a');
    EXPECT_EQ(transactionLayoutProblem(loaded), LayoutProblem::RecordTooLong);
}

// Event logs are held to a stricter form than transaction logs. The comma must end the key line,
// with not even a blank behind it, and the last line must be a comma and a signature without
// blanks before or inside it. Blanks after the signature are accepted. Event lines may hold
// neither comma nor NUL.
TEST(SignedLayout, EventRowsAreExactlyTheSignedData) {
    const struct {
        const char *name;
        // A line with a NUL byte needs its length spelled out, or the string would end at that
        // byte: 26 bytes of event, the NUL and "b" make 28.
        Lines loaded;
        bool passes;
    } cases[] = {
        {"key, events, signature",
         {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", "2026-12-01T07:00:03Z/2/1/b", ",SIG"},
         true},
        {"blank event line", {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", "", ",SIG"}, true},
        {"blanks after the signature", {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", ",SIG \t"}, true},
        {"no event line", {"E", "KEY,", ",SIG"}, true},
        {"key line without its comma", {"E", "KEY", "2026-12-01T07:00:03Z/1/1/a", ",SIG"}, false},
        {"blank after the key line's comma", {"E", "KEY, ", "2026-12-01T07:00:03Z/1/1/a", ",SIG"}, false},
        {"no key", {"E", ",", "2026-12-01T07:00:03Z/1/1/a", ",SIG"}, false},
        {"record on the key line", {"E", "KEY,d/1/1/a,SIG,", "2026-12-01T07:00:03Z/1/1/forged", ""}, false},
        {"comma after the signature, rows appended",
         {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", ",SIG,", "2026-12-01T07:00:03Z/2/1/forged", ""},
         false},
        {"blanks after that comma",
         {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", ",SIG, ", "2026-12-01T07:00:03Z/2/1/forged", ""},
         false},
        {"empty line after the signature", {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", ",SIG", ""}, false},
        {"comma in an event", {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a,b", ",SIG"}, false},
        {"NUL in an event", {"E", "KEY,", std::string("2026-12-01T07:00:03Z/1/1/a\0b", 28), ",SIG"}, false},
        {"blank inside the signature", {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", ",SI G"}, false},
        {"blank before the signature", {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", ", SIG"}, false},
        {"blank before the signature's comma", {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", " ,SIG"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each failing case here reports the same problem, which is why the table only needs a
        // flag.
        EXPECT_EQ(eventLayoutProblem(c.loaded),
                  c.passes ? std::nullopt : std::optional<LayoutProblem>(LayoutProblem::TextOutsideRecord));
    }
}

// A refused record's layout names where: an event line by its row, the key line and the signature line by name.
TEST(SignedLayout, EventRecordLayoutNamesItsLine) {
    using Kind = EventLineFault::Kind;
    const std::string a = "2026-12-01T07:00:03Z/1/1/a";
    const struct {
        const char *name;
        Lines loaded;
        LayoutProblem problem;
        Kind kind;
        // Rows count from 1. 0 stands for a line that has no row, which is the key line or the
        // signature line; the kind tells which.
        int line;
    } cases[] = {
        {"key line without its comma",
         {"E", "KEY", a, ",SIG"},
         LayoutProblem::TextOutsideRecord,
         Kind::KeyLineNotKey,
         0},
        {"NUL in the key line",
         {"E", std::string("K\0EY,", 5), a, ",SIG"},
         LayoutProblem::NulInKeyLine,
         Kind::NulInKeyLine,
         0},
        {"comma in the second event",
         {"E", "KEY,", a, a + ",b", ",SIG"},
         LayoutProblem::TextOutsideRecord,
         Kind::CommaInLine,
         2},
        {"NUL in the first event",
         {"E", "KEY,", std::string("a\0b", 3), a, ",SIG"},
         LayoutProblem::TextOutsideRecord,
         Kind::NulInLine,
         1},
        // The signature line then stands among the events, a row of its own, and its comma is that row's.
        {"empty line after the signature",
         {"E", "KEY,", a, ",SIG", ""},
         LayoutProblem::TextOutsideRecord,
         Kind::CommaInLine,
         2},
        {"text after the signature",
         {"E", "KEY,", a, ",SIG,more"},
         LayoutProblem::TextOutsideRecord,
         Kind::SignatureLineNotSignature,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EventLayout layout = eventLayout(c.loaded);
        EXPECT_EQ(layout.problem, c.problem);
        // The checks below dereference lineFault, so the test must stop here if it is not set.
        ASSERT_TRUE(layout.lineFault);
        EXPECT_EQ(layout.lineFault->kind, c.kind);
        EXPECT_EQ(layout.lineFault->line, c.line);
        // A fault in the key line or signature line has no grid row to point at, so the list of
        // rows is empty exactly when line is 0.
        EXPECT_EQ(eventLineFaultRows(*layout.lineFault).empty(), c.line == 0);
    }
}

TEST(SignedLayout, EventRunFailsWholeUnlessTheSignatureFailedFirst) {
    // Two rows that pass so far, without cells: only their verdicts matter here.
    DecodedRows rows(4);
    rows.addRow({}, 0);
    rows.addRow({}, 0);
    // The exit status is 0, so it is the layout problem alone that fails both rows. A valid
    // signature says nothing about text outside the bytes it covers.
    applyVerifierVerdict(rows, 0, LayoutProblem::TextOutsideRecord);
    EXPECT_EQ(rows.verdict(1), 1);
    EXPECT_EQ(rows.verdict(2), 1);

    const ShownCaption outside{"Result: Log holds text outside the signed record", CaptionColour::Red};
    EXPECT_EQ(eventCaption(0, 0, false, LayoutProblem::TextOutsideRecord), outside);
    // The layout problem outranks the row errors: 3 errors do not change the text. It gives way to
    // a failed signature and to an empty record, as the two checks below show.
    EXPECT_EQ(eventCaption(0, 3, false, LayoutProblem::TextOutsideRecord), outside);
    EXPECT_EQ(eventCaption(154, 0, false, LayoutProblem::TextOutsideRecord).text(),
              "Result: Digital signature verification failed [154]");
    EXPECT_EQ(eventCaption(0, 0, true, LayoutProblem::TextOutsideRecord).text(), "Log is empty!");
}

TEST(SignedLayout, RecordWrittenTwiceFailsWithCodeSeven) {
    const std::vector<std::string> outLog = {
        "1/d/u/c/i/t/1000Wh/1/0,OK",    "2/d/u/c/i/t/1500Wh/2/0,OK",
        "2/d/u/c/i/t/1500Wh/2/0,OK",    // the same record again
        "2/d/u/c/i/t/1700Wh/3/0,ERROR", // unsigned: claims no number
        "2/d/u/c/i/t/1800Wh/3/0,OK",    // so the first signed 3 passes
        "2/d/u/c/i/t/1900WX/3/0,OK",    // its own code stays
        "3/d/u/c/i/t/2000Wh/1/0,OK",    // out of order, and 1 again
        "///////4/,MISSING SEQUENCE",
    };
    // The record number is the eighth field. A row is a copy when an earlier signed row has
    // claimed that number, whether or not the two are neighbours: row 7 repeats the 1 of row 1.
    // The ERROR in row 4 claims nothing, so row 5 may still be the first 3.
    const TransactionResults results = decodeTransactionResults(outLog);
    // Indexed by row - 1. Row 6 repeats number 3 as well but keeps its code 2, because 7 is only
    // given to a row that would otherwise pass.
    const std::optional<std::uint8_t> verdicts[] = {0, 0, 7, 5, 0, 2, 7, 6};
    for (int row = 1; row <= 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(results.rows.verdict(row), verdicts[row - 1]);
    }
    EXPECT_EQ(results.rows.cell(10, 3), "No(7)");
    // Rows 3, 4, 6, 7 and 8 have a code other than 0. The missing sequence in row 8 counts as an
    // error like the others.
    EXPECT_EQ(results.errorCount, 5);
    EXPECT_EQ(transactionCaption(results).text(), "Result: 5 Errors");
}

TEST(SignedLayout, TransactionLayoutProblemPassesNoRow) {
    const std::vector<std::string> outLog = {"1/d/u/c/i/t/1000Wh/1/0,OK", "1/d/u/c/i/t/1000Wh/1/0,ERROR", " "};
    // The layout problem only replaces a pass: row 1 turns from 0 into 8, row 2 keeps its own 5,
    // and the blank row 3 still gets no verdict.
    const TransactionResults results = decodeTransactionResults(outLog, LayoutProblem::NoKey);
    EXPECT_EQ(results.rows.verdict(1), 8);
    EXPECT_EQ(results.rows.cell(10, 1), "No(8)");
    EXPECT_EQ(results.rows.verdict(2), 5);
    EXPECT_EQ(results.rows.verdict(3), std::nullopt);
    // The caption names the cause in the key line and not the number of failed rows.
    EXPECT_EQ(transactionCaption(results), (ShownCaption{"Result: Key line holds no key", CaptionColour::Red}));
    // Without any decoded line the empty log comes before a missing key. A NUL in the key line is
    // the exception, tested below.
    EXPECT_EQ(transactionCaption(decodeTransactionResults({}, LayoutProblem::NoKey)).text(), "Log is empty!");
}

// A NUL byte ends the verifier's line: before the key it sees an empty line and checks nothing, and exits 0.
TEST(SignedLayout, NulInTheKeyLineOfEitherKind) {
    const std::string event = "2026-12-01T07:00:03Z/1/1/a";
    // The NUL stands before the key, inside it, before the comma and after it. The length 5 must
    // be given, since a string made from the bare literal would stop at the NUL and the first one
    // would be empty.
    for (const std::string &keyLine :
         {std::string("\0KEY,", 5), std::string("KE\0Y,", 5), std::string("KEY\0,", 5), std::string("KEY,\0", 5)}) {
        SCOPED_TRACE(keyLine.find('\0'));
        // The NUL is reported ahead of other faults of the key line: "KEY,\0" also has a byte
        // after its comma, yet the answer is not TextAfterKey.
        EXPECT_EQ(transactionLayoutProblem(Lines{"T", keyLine, "1/a,S"}), LayoutProblem::NulInKeyLine);
        EXPECT_EQ(eventLayoutProblem(Lines{"E", keyLine, event, ",SIG"}), LayoutProblem::NulInKeyLine);
    }
    // The verifier wrote nothing for the records it never saw; the log still has them and is not empty.
    const TransactionResults results = decodeTransactionResults(Lines{}, LayoutProblem::NulInKeyLine);
    EXPECT_EQ(transactionCaption(results), (ShownCaption{"Result: Key line holds a NUL byte", CaptionColour::Red}));
}

// In the first four cases the joined bytes are those of a, b and c in order, so the signature
// alone cannot tell them from the genuine log. Only the way the bytes are cut into lines gives
// them away.
TEST(SignedLayout, EventsHiddenOrMovedBetweenLines) {
    const std::string key = "KEY,";
    const std::string a = "2026-12-01T07:00:03Z/1/1/a";
    const std::string b = "2026-12-01T07:00:04Z/2/3/clock set back";
    const std::string c = "2026-12-01T07:00:05Z/3/63/after 2962 Wh";
    using Kind = EventLineFault::Kind;
    const struct {
        const char *name;
        Lines loaded;
        // The second number, otherLine, is given only for EndOfLineBefore and names the line whose
        // end was found. {3, 2} says that row 3 starts with "ack", the last bytes of row 2. For
        // FurtherEvent it keeps its default.
        EventLineFault fault;
    } cases[] = {
        {"last event appended to the line before", {"E", key, a, b + c, ",SIG"}, {Kind::FurtherEvent, 2}},
        {"middle event appended, an empty line left", {"E", key, a + b, "", c, ",SIG"}, {Kind::FurtherEvent, 1}},
        // The next event's first byte on this line: it holds that event's start.
        {"a line break moved forward",
         {"E", key, a, b + "2", "026-12-01T07:00:05Z/3/63/after 2962 Wh", ",SIG"},
         {Kind::FurtherEvent, 2}},
        // This event's last bytes on the next line: they are the end of this one.
        {"a line break moved back",
         {"E", key, a, "2026-12-01T07:00:04Z/2/3/clock set b", "ack" + c, ",SIG"},
         {Kind::EndOfLineBefore, 3, 2}},
        {"a line of other control bytes", {"E", key, a, "\x0b ", ",SIG"}, {Kind::EndOfLineBefore, 2, 1}},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        const EventLayout layout = eventLayout(cs.loaded);
        // Key line, signature line and commas are in order here, so none of the faults reported as
        // TextOutsideRecord applies.
        EXPECT_EQ(layout.problem, LayoutProblem::EventNotWhole);
        ASSERT_TRUE(layout.lineFault);
        EXPECT_EQ(layout.lineFault->kind, cs.fault.kind);
        EXPECT_EQ(layout.lineFault->line, cs.fault.line);
        EXPECT_EQ(layout.lineFault->otherLine, cs.fault.otherLine);
    }
    // Empty and blank lines hold no byte of an event.
    EXPECT_EQ(eventLayoutProblem(Lines{"E", key, a, b, "", c, ",SIG"}), std::nullopt);
    // Lines of blanks or tabs may stand before, between and after the events without making the
    // reading ambiguous.
    EXPECT_EQ(eventLayoutProblem(Lines{"E", key, " \t", a, "  ", b, "\t", c, " ", ",SIG"}), std::nullopt);
}

// A copy is told by the number the verifier recorded, not by the cell: "16x" and "18 " both show 0, yet the
// verifier recorded 16 and 18.
TEST(SignedLayout, CopiesToldByTheVerifiersOwnNumber) {
    const Lines outLog = {
        "1/d/u/c/i/t/1000Wh/16x/0,OK",  "2/d/u/c/i/t/1500Wh/18 /0,OK",   "///////17/,MISSING SEQUENCE",
        "2/d/u/c/i/t/1600Wh/2x/0,OK",   "2/d/u/c/i/t/1600Wh/02/0,OK",    // both recorded as 2
        "2/d/u/c/i/t/1700Wh/0/0,ERROR", "2/d/u/c/i/t/1700Wh/0x/0,ERROR", // no number: never a copy
    };
    const TransactionResults results = decodeTransactionResults(outLog);
    // If the shown cells were compared, rows 1 and 2 would both be 0 and row 2 would be taken for
    // a copy. The recorded numbers 16 and 18 differ, so both pass. Rows 6 and 7 failed their
    // signature and keep 5.
    const std::optional<std::uint8_t> verdicts[] = {0, 0, 6, 0, 7, 5, 5};
    for (int row = 1; row <= 7; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(results.rows.verdict(row), verdicts[row - 1]);
    }
    // The reason gives the number as recorded and the row that claimed it first. The fields "2x"
    // and "02" differ as text, but both were recorded as 2, so row 5 points back to row 4.
    EXPECT_EQ(results.reasons.of(5), "Record number 2 was carried by row 4 already: this is a copy.");
}
