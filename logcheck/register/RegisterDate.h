#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace logcheck {

// A register's valid_from or valid_to: a day "2026-11-30", or a time as the charger writes it
// ("2026-11-30T08:15:00Z", with an offset or a fraction as a log's time stamps may have). A day counts whole, so a
// key valid to 2026-11-30 is valid on that day's last second: from the day's first second as valid_from, its last
// as valid_to. Seconds since 1970 in UTC, or none for any other text.
enum class DateEnd { From, To };
std::optional<std::int64_t> parseRegisterDate(std::string_view text, DateEnd end);

} // namespace logcheck
