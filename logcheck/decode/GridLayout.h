#pragma once

#include <array>
#include <string_view>

namespace logcheck {

// Shape of the grid for each log kind: the titles of row 0, and the sample texts whose pixel width in the
// grid's font sets a column's width. Widths come from these samples, never from the data; columns
// without a sample keep the width they have.

struct ColumnWidthSample {
    int column;
    std::string_view text;
};

inline constexpr std::string_view dateWidthSample = "2018-01-29T14:30:00ZZZ";

inline constexpr std::array<std::string_view, 11> transactionTitles = {
    "No.",        "Type",     "Date",       "Unit id", "Channel", "Identification", "Transaction ID",
    "Metervalue", "Sequence", "Error code", "Valid",
};

// The decoded fields of a transaction record and of an event, by name: each is the column that shows it, and
// the decoders keep the same layout, so the checks read a record's fields as the decoder made them.
enum class TransactionField : int {
    Type = 1,
    Date,
    UnitId,
    Channel,
    Identification,
    TransactionId,
    Metervalue,
    Sequence,
    ErrorCode,
    Valid,
};
enum class EventField : int { Date = 1, Type, Info };

inline constexpr std::array<ColumnWidthSample, 1> transactionWidthSamples = {{
    {2, dateWidthSample},
}};

inline constexpr std::array<std::string_view, 4> eventTitles = {"No.", "Date", "Event type", "Event Info"};

inline constexpr std::array<ColumnWidthSample, 3> eventWidthSamples = {{
    {1, dateWidthSample},
    {2, "AAAAAAAAAAAAAAAAAAAAAAAAA"},           // 25 letters
    {3, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}, // 35 letters
}};

} // namespace logcheck
