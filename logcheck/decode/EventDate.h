#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace logcheck {

// The date and time of an event (and of a transaction record), in the forms a charger writes:
//   YYYY-MM-DD, then "T", "t" or a blank, then hh:mm, optionally :ss, optionally a fraction of a second ("." or ","
//   and digits), optionally a zone ("Z", "z", +hh, +hhmm, +hh:mm or the same with "-");
//   DD.MM.YYYY hh:mm, optionally :ss.
// Every field lies in its range: the day exists in its month, the hour is 0 to 24 (24 only as 24:00:00, the end of
// the day), the minute 0 to 59, the second 0 to 60 (a leap second), a zone's hours 0 to 23 and minutes 0 to 59.
struct EventDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::optional<int> zoneMinutes; // east of UTC; none when the date names no zone

    // Seconds since 1970, the zone taken off; a date without a zone is read as if it were UTC.
    std::int64_t unixSeconds() const;
};

// The longest date at the start of text and how many bytes it takes, or none when no date starts there. A date
// ends where one of its optional parts cannot go on, so a caller that knows what follows a date (an event line's
// "/") checks that byte itself.
std::optional<EventDate> readEventDate(std::string_view text, std::size_t &length);

// text as a whole is a date.
std::optional<EventDate> parseEventDate(std::string_view text);

} // namespace logcheck
