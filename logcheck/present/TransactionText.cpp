/*
 * Writes the same transaction summaries in two ways: as table cells in the person's language with
 * units and grouping, and as ';'-separated lines with plain numbers and English words. The two
 * orders differ: the cells put the rows before power and completeness, the export puts them last.
 */
#include "present/TransactionText.h"

#include "language/Language.h"
#include "present/NumberWords.h"

#include <cmath>
#include <cstdio>

namespace logcheck {

namespace {

// Held in English and marked for the catalogue; the table passes them through tr, while the export
// writes them as they are.
const char *const yesText = N_("yes");
const char *const noText = N_("no");
// Thirteen titles that must match, in number and order, the values joined in
// transactionExportLines.
const char *const exportTitleLine = "Transaction ID;Channel;Identification;Start time;End time;Duration (s);"
                                    "Start reading (Wh);End reading (Wh);Energy (Wh);Energy (kWh);"
                                    "Average power (W);Complete;Rows";

// The word is fixed in English here, unlike unknownText, which translates it.
std::string orUnknown(const std::optional<std::int64_t> &value) {
    return value ? std::to_string(*value) : std::string("unknown");
}

} // namespace

std::vector<std::string> transactionCells(const TransactionSummary &t) {
    // Gives the rounded and the exact value together: 2254 Wh reads "2.25 kWh (2,254 Wh)" in
    // English, so the rounding hides nothing.
    std::string energy = unknownText();
    if (t.energyWh)
        energy = localNumber(static_cast<double>(*t.energyWh) / 1000.0, 2) + " kWh (" + wattHourText(t.energyWh) + ")";
    return {t.id,
            t.channel,
            t.identification,
            t.startTime,
            t.endTime,
            durationText(t.durationSeconds),
            wattHourText(t.startReadingWh),
            wattHourText(t.endReadingWh),
            energy,
            plainRowRanges(t.rows),
            powerText(t.averagePowerW),
            tr(t.complete ? yesText : noText)};
}

// Without transactions the result is still the title line.
std::vector<std::string> transactionExportLines(const std::vector<TransactionSummary> &transactions) {
    std::vector<std::string> lines{exportTitleLine};
    for (const TransactionSummary &t : transactions) {
        std::string kwh = "unknown";
        if (t.energyWh) {
            char text[48];
            // Three decimals keep every watt-hour, as 1 Wh is 0.001 kWh: 2254 gives 2.254.
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(*t.energyWh) / 1000.0);
            kwh = text;
        }
        // Rounds to whole watts, halves away from zero: 2500.5 becomes 2501.
        const std::string power = t.averagePowerW ? std::to_string(std::llround(*t.averagePowerW)) : "unknown";
        lines.push_back(t.id + ';' + t.channel + ';' + t.identification + ';' + t.startTime + ';' + t.endTime + ';' +
                        orUnknown(t.durationSeconds) + ';' + orUnknown(t.startReadingWh) + ';' +
                        orUnknown(t.endReadingWh) + ';' + orUnknown(t.energyWh) + ';' + kwh + ';' + power + ';' +
                        (t.complete ? yesText : noText) + ';' + plainRowRanges(t.rows));
    }
    return lines;
}

} // namespace logcheck
