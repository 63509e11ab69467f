/*
 * Writes numbers, row lists, energies, durations and powers for a person to read. The functions
 * for optional values share unknownText for a missing one, so zero and "unknown" stay distinct.
 * Most texts follow the current language; plainRowRanges and the digits of a duration do not.
 */
#include "present/NumberWords.h"

#include "findings/Findings.h"
#include "language/Language.h"

#include <cstdio>

namespace logcheck {

std::string groupedNumber(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // Goes from the right so that earlier insertions do not shift later ones: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, currentLanguage() == Language::German ? "." : ",");
    return digits;
}

// Rows must not be negative, as they are cast to an unsigned number. 1, 2, 3, 5 gives "1–3" and
// "5"; a repeated row is no neighbour of itself and starts a new range.
std::vector<std::string> rowRanges(const std::vector<int> &rows) {
    std::vector<std::string> ranges;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        std::string range = groupedNumber(static_cast<std::uint64_t>(rows[i]));
        if (last > i)
            range += "\u2013" + groupedNumber(static_cast<std::uint64_t>(rows[last]));
        ranges.push_back(std::move(range));
        i = last + 1;
    }
    return ranges;
}

// Joins neighbours as rowRanges does, but with a hyphen and spaces, so the text holds no ';' that
// would split a column of the export.
std::string plainRowRanges(const std::vector<int> &rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        if (!text.empty())
            text += ' ';
        text += std::to_string(rows[i]);
        if (last > i)
            text += '-' + std::to_string(rows[last]);
        i = last + 1;
    }
    return text;
}

std::string unknownText() {
    return tr("unknown");
}

std::string wattHourText(std::optional<std::int64_t> wattHours) {
    if (!wattHours)
        return unknownText();
    // Negates after the cast to unsigned, because the lowest int64 value has no positive
    // counterpart in its own type.
    const std::uint64_t size =
        *wattHours < 0 ? 0 - static_cast<std::uint64_t>(*wattHours) : static_cast<std::uint64_t>(*wattHours);
    return (*wattHours < 0 ? "-" : "") + groupedNumber(size) + " Wh";
}

std::string durationText(std::optional<std::int64_t> seconds) {
    if (!seconds)
        return unknownText();
    // The sign is taken off first, as / and % would otherwise make each part negative. 7509 splits
    // into 2 hours, 309 / 60 = 5 minutes and 9 seconds. Hours do not wrap into days: 100000 gives
    // "27:46:40".
    const std::int64_t s = *seconds < 0 ? -*seconds : *seconds;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", *seconds < 0 ? "-" : "", static_cast<long long>(s / 3600),
                  static_cast<long long>(s % 3600 / 60), static_cast<long long>(s % 60));
    return text;
}

std::string energyText(std::optional<std::int64_t> wattHours) {
    return wattHours ? kilowattHourText(*wattHours) : unknownText();
}

std::string powerText(std::optional<double> watts) {
    return watts ? localNumber(*watts / 1000.0, 2) + " kW" : unknownText();
}

} // namespace logcheck
