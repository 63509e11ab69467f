/*
 * Turns one event line into its row's cells and checks its sequence number against the row number,
 * reusing one buffer and one row between calls.
 */
#include "decode/EventRow.h"

#include "decode/CellFormat.h"
#include "decode/EventTypeName.h"
#include "decode/FieldNumber.h"
#include "decode/LineFields.h"

namespace logcheck {

const EventRow &EventRowDecoder::decode(int gridRow, std::string_view eventLine) {
    EventRow &row = m_row;
    // An empty line returns early, so the previous line's values must be gone before that.
    row.cells.clear();
    row.sequence = -1;
    row.type = -1;
    row.sequenceError = false;

    prepareShownLine(eventLine, m_prepared);
    row.empty = m_prepared.empty();
    if (row.empty)
        return row;

    // The event text runs to the line's end: a "/" inside it is part of it, so that every signed byte shows.
    const auto fields = slashFields<4>(m_prepared);
    // Seeks the third "/", because the fourth split field would stop at the next one: "D/7/3/a/b"
    // gives "a/b". npos means both not begun and not found, so count tells them apart.
    std::size_t slash = std::string::npos;
    for (int count = 0; count < 3 && (count == 0 || slash != std::string::npos); ++count)
        slash = m_prepared.find('/', slash == std::string::npos ? 0 : slash + 1);
    const std::string_view text =
        slash == std::string::npos ? std::string_view() : std::string_view(m_prepared).substr(slash + 1);
    row.sequence = eventFieldNumber(fields[1]);
    row.sequenceError = row.sequence != gridRow;

    row.cells.add(decimalText(row.sequence).view());
    row.cells.add(fields[0]);
    row.type = eventFieldNumber(fields[2]);
    row.cells.add(EventTypeName(row.type));
    row.cells.add(text);
    return row;
}

} // namespace logcheck
