/*
 * Turns a register's validity limit into UTC seconds, taking a plain day itself and leaving other
 * forms to parseTimestamp.
 */
#include "register/RegisterDate.h"

#include "findings/Timestamp.h"

#include <chrono>

namespace logcheck {

namespace {

// Signs and blanks are refused too; the callers pass at most four characters, so the int cannot
// overflow.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<std::int64_t> parseRegisterDate(std::string_view text, DateEnd end) {
    // The length is tested first, which keeps the two index accesses in range.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return parseTimestamp(text);
    const std::optional<int> year = digits(text.substr(0, 4));
    const std::optional<int> month = digits(text.substr(5, 2));
    const std::optional<int> day = digits(text.substr(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Refuses days the calendar lacks, such as 2026-02-30.
    if (!date.ok())
        return std::nullopt;
    const std::int64_t first = std::chrono::sys_seconds{std::chrono::sys_days{date}}.time_since_epoch().count();
    // For 1970-01-02, From gives 86400 and To gives 172799.
    return end == DateEnd::From ? first : first + 86'399;
}

} // namespace logcheck
