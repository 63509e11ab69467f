#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace logcheck {

// Numbers with their units as a person reads them, in the person's language.

// 199996 as "199,996", in German "199.996".
std::string groupedNumber(std::uint64_t number);

// Rows as ranges with grouped numbers: "1–9, 11, 13–199,996". The rows in increasing order.
std::vector<std::string> rowRanges(const std::vector<int> &rows);

// "1-9 11 13-20": rows with their neighbours as ranges, plain digits, as a spreadsheet and a table cell take them.
std::string plainRowRanges(const std::vector<int> &rows);

// "12,345 Wh", exact to the watt-hour; "unknown" for none.
std::string wattHourText(std::optional<std::int64_t> wattHours);

// "2:05:09" hours, minutes and seconds, "-0:00:05" below zero; "unknown" for none.
std::string durationText(std::optional<std::int64_t> seconds);

// "617.28 kW" from watts, two decimals; "unknown" for none.
std::string powerText(std::optional<double> watts);

// "2.25 kWh" from watt-hours, in German "2,25 kWh"; "unknown" for none.
std::string energyText(std::optional<std::int64_t> wattHours);

// "unknown", for a value the rows do not give.
std::string unknownText();

} // namespace logcheck
