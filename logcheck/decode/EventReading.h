#pragma once

#include "files/LineSpan.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace logcheck {

// The signature of an event log covers its event lines joined with nothing between them: where one event ends and
// the next begins is not signed. The rows can only be trusted as rows when the joined bytes can be cut into event
// lines in exactly one way, and the file's lines are that way.
//
// An event line: optional blanks and tabs; a date (EventDate.h); "/"; a number; "/"; a code; optionally "/" and a
// text; optional blanks and tabs. A number is what the log's number fields read (blanks and tabs, an optional sign,
// decimal digits); the code is any bytes but "/" and the text any bytes ("/" included), as long as no event begins
// in them: nowhere after the number's "/" do a date, "/", a number and "/" follow each other, since otherwise every
// two lines joined would also read as one. Cuts that differ only in which of two lines a run of blanks and tabs
// belongs to are the same cut. A line that is empty or holds only blanks and tabs holds no event.
//
// Under this shape each event's beginning decides where the line before it ends, and no beginning starts inside
// another's date or number, so the bytes are cut one way or none; the count is kept to two all the same, so that a
// wider shape could not pass a second way unseen.

struct EventLineFault {
    enum class Kind {
        NoDate,          // the line does not start with a date
        NoNumber,        // the date is not followed by "/" and a number
        NoCode,          // the number is not followed by "/"
        EventInText,     // an event begins inside the line's code or text
        EndOfLineBefore, // the line's start is the end of an earlier line in the one way to cut the bytes
        FurtherEvent,    // the one way to cut the bytes starts an event inside this line
        TwoWays,         // the bytes can be cut in more than one way from this line on
        HiddenEnd,       // the line ends in a control byte (other than a blank or tab), which the row trims away
        // The signed record's own layout, ahead of the cut into events:
        CommaInLine,               // a comma, at which the verifier splits the record
        NulInLine,                 // a NUL byte, at which the verifier's line ends
        KeyLineNotKey,             // the key line is not the key and the one comma that ends it (line 0)
        NulInKeyLine,              // the key line holds a NUL byte (line 0)
        SignatureLineNotSignature, // the last line is not one comma and the signature (line 0)
    };
    Kind kind;
    int line;          // the event line at fault, from 1: the grid row; 0 for the key line or the signature line
    int otherLine = 0; // for EndOfLineBefore: the line whose end it could be
};

struct EventReading {
    // How many ways the joined event lines can be cut into event lines: 0, 1, or 2 for two or more.
    int ways = 0;
    // The first event line at fault, or none when the file's lines are the one way.
    std::optional<EventLineFault> fault;
};

// The event lines of a log's loaded lines (header first; the lines between the key line and the signature line),
// each as read. They hold no comma or NUL (the record's layout checks come first). Linear in the lines' size.
EventReading readEventLines(LineSpan loadedLines);

// What is wrong with one line taken by itself as an event line, or none. An empty or blank line is no fault.
std::optional<EventLineFault::Kind> eventLineShapeFault(std::string_view line);

} // namespace logcheck
