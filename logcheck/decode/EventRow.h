#pragma once

#include "decode/RowCells.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace logcheck {

// One grid row of an event log, made from one event line: "/"-separated fields date, sequence number,
// event type code and event text. Only the shown copy is trimmed and raised; the signed data keeps the
// line as read.
struct EventRow {
    RowCells cells;             // columns 0 to 3: sequence number, date, type name, event text; none if empty
    std::int32_t sequence = -1; // field 2 read as a number, -1 when it is none
    std::int32_t type = -1;     // field 3 read as a number, -1 when it is none
    bool sequenceError = false; // the sequence number is not the row's own number
    bool empty = false;         // the line is empty once trimmed: no text, no verdict, no error
};

class EventRowDecoder {
public:
    // Grid row gridRow from the gridRow-th event line, bytes as read. The event in row i must carry the
    // sequence number i; an empty line still takes its row number. The row stays valid until the next
    // call.
    const EventRow &decode(int gridRow, std::string_view eventLine);

private:
    std::string m_prepared;
    EventRow m_row;
};

} // namespace logcheck
