#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace logcheck {

// A log's time stamp, "2026-11-30T08:15:00Z" (seconds may carry a fraction; the zone is Z or an offset such
// as +01:00; the "T" may be lower case or a blank), as seconds since 1970 in UTC. None for any other text or
// a date that does not exist.
std::optional<std::int64_t> parseTimestamp(std::string_view text);

} // namespace logcheck
