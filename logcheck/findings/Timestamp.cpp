/*
 * Parses time stamps through parseEventDate, so transaction and event logs share one set of date
 * rules.
 */
#include "findings/Timestamp.h"

#include "decode/EventDate.h"

namespace logcheck {

std::optional<std::int64_t> parseTimestamp(std::string_view text) {
    const std::optional<EventDate> date = parseEventDate(text);
    if (!date)
        return std::nullopt;
    return date->unixSeconds();
}

} // namespace logcheck
