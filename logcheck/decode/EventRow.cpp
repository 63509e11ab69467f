/*
 * Turns one event line into the four cells of its grid row, reusing one row and one line buffer,
 * and compares the number in the line with the row's own.
 */
#include "decode/EventRow.h"

#include "decode/CellFormat.h"
#include "decode/EventTypeName.h"
#include "decode/FieldNumber.h"
#include "decode/LineFields.h"

namespace logcheck {

const EventRow &EventRowDecoder::decode(int gridRow, std::string_view eventLine) {
    EventRow &row = m_row;
    row.cells.clear();
    row.sequence = -1;
    row.type = -1;
    row.sequenceError = false;

    prepareShownLine(eventLine, m_prepared);
    row.empty = m_prepared.empty();
    if (row.empty)
        return row;

    // A "/" inside the event text ends the fourth field there; later fields are not shown.
    const auto fields = slashFields<4>(m_prepared);
    // A line without a readable number gives -1 here, which differs from every row number from 0
    // up and so counts as a sequence error.
    row.sequence = eventFieldNumber(fields[1]);
    row.sequenceError = row.sequence != gridRow;

    row.cells.add(decimalText(row.sequence).view());
    row.cells.add(fields[0]);
    row.type = eventFieldNumber(fields[2]);
    row.cells.add(EventTypeName(row.type));
    row.cells.add(fields[3]);
    return row;
}

} // namespace logcheck
