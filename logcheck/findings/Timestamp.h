#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace logcheck {

// A log's time stamp in any form an event line's date takes (decode/EventDate.h): "2026-11-30T08:15:00Z",
// "2026-11-30 08:15+0100", "30.11.2026 08:15", ...; as seconds since 1970 in UTC, a time stamp without a zone read
// as UTC. None for any other text or a date that does not exist.
std::optional<std::int64_t> parseTimestamp(std::string_view text);

} // namespace logcheck
