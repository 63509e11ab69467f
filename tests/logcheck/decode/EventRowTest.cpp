// One grid row per event line, and the names of the event types.
#include "decode/EventRow.h"
#include "decode/EventTypeName.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

using namespace logcheck;

// The codes are not contiguous, so the table tries the neighbours of named codes, such as 26
// between 25 and 27, as well as 0, 87 and both ends of the 32-bit range. When a code that is
// listed here as a gap gets a name, its "Unknown event" entry has to go.
TEST(EventTypeName, NamesTheKnownCodesOnly) {
    const struct {
        std::int32_t code;
        const char *name;
    } cases[] = {
        {1, "Application start"},
        {3, "Timeset"},
        {14, "GSM DataCall received"},
        {24, "GSM init"},
        {25, "Alarm"},
        {27, "General info"},
        {28, "GSM Band info"},
        {29, "Ethernet info"},
        {30, "General Error"},
        {31, "Reader init"},
        {32, "Reader error"},
        {33, "Serial kwh meter error"},
        {34, "GPS Error"},
        {35, "Slave Firmware update failed"},
        {36, "Canbus errors"},
        {57, "Cardid not found"},
        {60, "Charger start"},
        {61, "Charger stop"},
        {62, "Temperature log"},
        {63, "Charge complete"},
        {64, "Charge autocommit"},
        {70, "Watchdog timeout"},
        {71, "Security info"},
        {72, "Reader detected uid"},
        {73, "Charger channel state changed"},
        {74, "Voltage minimums log"},
        {75, "Serial kwh meter init"},
        {76, "Serial kwh meter register init"},
        {77, "GPS Information"},
        {78, "Slave Firmware update info"},
        {79, "Slave Firmware update Successful"},
        {80, "Reservation info"},
        {81, "Powerfail occurred"},
        {82, "Module info"},
        {83, "Powergrid info"},
        {84, "PTB parameter change detected"},
        {85, "Firmware update requested"},
        {86, "PTB information event"},
        // Gaps between the named codes, and everything outside 1 to 86.
        {2, "Unknown event"},
        {4, "Unknown event"},
        {13, "Unknown event"},
        {26, "Unknown event"},
        {37, "Unknown event"},
        {56, "Unknown event"},
        {58, "Unknown event"},
        {59, "Unknown event"},
        {65, "Unknown event"},
        {69, "Unknown event"},
        {0, "Unknown event"},
        {87, "Unknown event"},
        {-1, "Unknown event"},
        {INT_MIN, "Unknown event"},
        {INT_MAX, "Unknown event"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EventTypeName(c.code), c.name);
    }
}

// The line is trimmed, cut at its first three "/" and raised to upper case for display. Raising
// touches ASCII letters only: the two bytes after "CAF" in the last case come out unchanged.
TEST(EventRow, ShowsSequenceDateTypeNameAndText) {
    const struct {
        // The row number is handed in by the caller and is what the second field of the line must
        // equal. The decoder does not work it out from the line.
        int gridRow;
        const char *line;
        // Cells in the order shown: sequence, date, type name, text. The sequence cell holds the
        // number as read, not the field's text, so "007" shows as "7" and an unreadable field as
        // "-1".
        std::array<const char *, 4> cells;
        // Set when the number read differs from gridRow. An unreadable or absent number reads as
        // -1, which no row counted from 1 can equal, so "D/X/3/T" in row 2 is an error. An unknown
        // code or a missing text does not set it: "D/1" in row 1 passes.
        bool sequenceError;
    } cases[] = {
        {1,
         "2018-01-29t14:30:00z/1/60/charger started",
         {"1", "2018-01-29T14:30:00Z", "Charger start", "CHARGER STARTED"},
         false},
        {7, "D/007/060/T", {"7", "D", "Charger start", "T"}, false},
        // A "/" in the text is part of it: the cell shows every signed byte after the third "/".
        {3, "D/3/1/a/b/c", {"3", "D", "Application start", "A/B/C"}, false},
        {3, "D/3/1/Firmware 4.21/b", {"3", "D", "Application start", "FIRMWARE 4.21/B"}, false},
        {1, " \tD/1/3/x y \r", {"1", "D", "Timeset", "X Y"}, false},
        {1, "D/ 1/\t61/T", {"1", "D", "Charger stop", "T"}, false},
        {2, "D/X/3/T", {"-1", "D", "Timeset", "T"}, true},
        {2, "D//3/T", {"-1", "D", "Timeset", "T"}, true},
        {2, "D/2 /3/T", {"-1", "D", "Timeset", "T"}, true},
        {5, "d/-5/0/t", {"-5", "D", "Unknown event", "T"}, true},
        {4294967, "D/4294967/87/T", {"4294967", "D", "Unknown event", "T"}, false},
        {1, "D/4294967297/2/T", {"1", "D", "Unknown event", "T"}, false}, // low 32 bits
        {1, "D/1/AB/T", {"1", "D", "Unknown event", "T"}, false},
        {1, "D/1//T", {"1", "D", "Unknown event", "T"}, false},
        {1, "D/1", {"1", "D", "Unknown event", ""}, false},
        {1, "/1/60/", {"1", "", "Charger start", ""}, false},
        {1, "caf\xC3\xA9", {"-1", "CAF\xC3\xA9", "Unknown event", ""}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // A new decoder for each case, so that no cell or flag can carry over from the line
        // before.
        EventRowDecoder decoder;
        const EventRow &row = decoder.decode(c.gridRow, c.line);
        EXPECT_FALSE(row.empty);
        // Four cells are there however few fields the line has, so the column loop below may read
        // each of them. ASSERT stops the case before it reads a cell that does not exist.
        ASSERT_EQ(row.cells.count(), 4);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(row.cells.cell(col), c.cells[static_cast<std::size_t>(col)]) << "column " << col;
        EXPECT_EQ(row.sequenceError, c.sequenceError);
    }
}

TEST(EventRow, EmptyOrBlankLineHasNoTextAndNoError) {
    for (const char *line : {"", " \t\r\n"}) {
        // The second line consists of control characters, which PrintToString writes as escapes so
        // that a failure message stays readable.
        SCOPED_TRACE(testing::PrintToString(line));
        EventRowDecoder decoder;
        const EventRow &row = decoder.decode(3, line);
        EXPECT_TRUE(row.empty);
        // A blank line gives no cells at all, not four empty ones; callers must look at the count
        // or the empty flag before they read a cell.
        EXPECT_EQ(row.cells.count(), 0);
        // Although no number can be read, this is no sequence error: the line was never an event.
        EXPECT_FALSE(row.sequenceError);
    }
}
