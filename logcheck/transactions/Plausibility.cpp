/*
 * Walks the summarized transactions once and adds a problem to the returned list for each
 * implausible step, total or duration. Within a transaction it judges first the steps between
 * neighbouring rows, then the totals worked out by summarizeTransactions, and last a missing
 * start, so one transaction can yield several findings. Rows count from 1 and index results.facts
 * less one, so results must be the ones the summaries were made from. An unknown time or energy
 * skips the check that needs it instead of counting as zero.
 */
#include "transactions/Plausibility.h"

#include "findings/CappedFindings.h"
#include "findings/Timestamp.h"
#include "language/Language.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace logcheck {

namespace {

// Seconds as a duration: "45 s", "12 min", "3 h 05 min"; the units read the same in German.
std::string durationText(std::int64_t seconds) {
    char text[64];
    // Units are cut, not rounded: 119 s reads "1 min", and 11,159 s reads "3 h 05 min".
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(seconds));
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%lld min", static_cast<long long>(seconds / 60));
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    return text;
}

Phrase kilowattPhrase(double watts) {
    return phrase(N_("%1 kW"), {decimalPhrase(watts / 1000.0, 0)});
}

Phrase rowSpan(int first, int last) {
    return first == last ? phrase(N_("row %1"), {std::to_string(first)})
                         : phrase(N_("rows %1"), {std::to_string(first) + "\u2013" + std::to_string(last)});
}

} // namespace

std::vector<Finding> plausibilityFindings(const TransactionResults &results,
                                          const std::vector<TransactionSummary> &transactions,
                                          const PlausibilityLimits &limits) {
    CappedFindings list(CappedFindings::SumOrder::ByCode);
    const Phrase maxPower = kilowattPhrase(limits.maxPowerW);
    // The rows of a transaction must not be empty, because front and back are read unchecked;
    // summarizeTransactions adds a row to each transaction it creates. With a single row there are
    // no steps, and only the later checks apply.
    for (const TransactionSummary &transaction : transactions) {
        const std::string &name = transaction.id;

        // Between two records the meter cannot have run faster than the largest charger delivers.
        // Each row's time stamp is read once, as the end of one step and the beginning of the next.
        std::optional<std::int64_t> end =
            parseTimestamp(results.text(TransactionField::Date, transaction.rows.front()));
        for (std::size_t i = 1; i < transaction.rows.size(); ++i) {
            const int from = transaction.rows[i - 1];
            const int to = transaction.rows[i];
            const std::int64_t energy = results.facts[static_cast<std::size_t>(to - 1)].readingWh -
                                        results.facts[static_cast<std::size_t>(from - 1)].readingWh;
            // The old end has to be saved before it is overwritten. A time stamp that does not
            // parse thus drops two steps, the one that ends at its row and the one that begins
            // there.
            const std::optional<std::int64_t> begin = end;
            end = parseTimestamp(results.text(TransactionField::Date, to));
            // A step without a gain in energy, or with a clock that runs backwards, has no power
            // to compare with the bound.
            if (energy <= 0 || !begin || !end || *end < *begin)
                continue;
            const std::int64_t seconds = *end - *begin;
            // Watt-hours times 3600 over seconds gives watts: 500 Wh in 3 s is 600,000 W, above
            // the default bound of 400,000 W. The 0 for a step without time only avoids the
            // division and is never shown.
            const double power = seconds == 0 ? 0 : static_cast<double>(energy) * 3600.0 / static_cast<double>(seconds);
            // Energy gained in zero seconds is reported whatever the bound; otherwise a power
            // exactly at the bound still passes.
            if (seconds != 0 && power <= limits.maxPowerW)
                continue;
            list.add(N_("records above the maximum power"), "power-too-high", Finding::Kind::Problem,
                     [&] {
                         const Phrase how = seconds == 0 ? phrase(N_("in no time at all"), {})
                                                         : phrase(N_("%1 on average"), {kilowattPhrase(power)});
                         return phrase(
                             N_("Transaction %1: %2 in %3 between rows %4 and %5, %6, above the maximum of %7"),
                             {name, kilowattHourPhrase(energy), durationText(seconds), std::to_string(from),
                              std::to_string(to), how, maxPower});
                     },
                     {from, to});
        }

        const int first = transaction.rows.front();
        const int last = transaction.rows.back();
        // Without a start row energyWh is empty, so such a transaction is not judged here.
        if (transaction.energyWh && *transaction.energyWh < 0)
            list.add(N_("transactions with negative energy"), "energy-negative", Finding::Kind::Problem,
                     [&] {
                         return phrase(N_("Transaction %1 has negative energy: %2 (%3)"),
                                       {name, kilowattHourPhrase(*transaction.energyWh), rowSpan(first, last)});
                     },
                     {first, last});
        // Also catches what the steps skip, for instance around a time stamp that does not parse.
        // Comparing energy instead of averagePowerW, which is empty when no time passed, covers a
        // duration of 0: it allows 0 Wh, so any positive energy is reported. With the default
        // bound, 60 s allow 6,666.67 Wh, and 6,667 Wh is a finding.
        if (transaction.energyWh && transaction.durationSeconds && *transaction.durationSeconds >= 0) {
            const double allowed = limits.maxPowerW * static_cast<double>(*transaction.durationSeconds) / 3600.0;
            if (static_cast<double>(*transaction.energyWh) > allowed)
                list.add(N_("transactions with more energy than the maximum power allows"), "energy-too-high",
                         Finding::Kind::Problem,
                         [&] {
                             return phrase(N_("Transaction %1: %2 in %3 is more than %4 can deliver (%5) (%6)"),
                                           {name, kilowattHourPhrase(*transaction.energyWh),
                                            durationText(*transaction.durationSeconds), maxPower,
                                            kilowattHourPhrase(static_cast<std::int64_t>(allowed)),
                                            rowSpan(first, last)});
                         },
                         {first, last});
        }
        // Needs no energy, so a transaction without a start is judged too. A duration equal to the
        // limit passes.
        if (transaction.durationSeconds && *transaction.durationSeconds > limits.maxDurationSeconds)
            list.add(N_("transactions longer than the limit"), "transaction-too-long", Finding::Kind::Problem,
                     [&] {
                         return phrase(N_("Transaction %1 lasts %2, longer than %3 (%4)"),
                                       {name, durationText(*transaction.durationSeconds),
                                        durationText(limits.maxDurationSeconds), rowSpan(first, last)});
                     },
                     {first, last});

        // The grid shows these rows' energy as if they belonged to whatever start stood above them.
        if (transaction.borrowedStartRow)
            list.add(
                N_("transactions whose energy is counted from another start"), "energy-from-other-start",
                Finding::Kind::Problem,
                [&] {
                    // A borrowed row of 0 is a value, not an absence: summarizeTransactions found
                    // no start row with a reading above the transaction's first row.
                    return *transaction.borrowedStartRow == 0
                               ? phrase(N_("Transaction %1 has no start: the energy its rows show (%2) is counted "
                                           "from no start at all, and its energy is unknown"),
                                        {name, rowRangesPhrase(transaction.rows)})
                               : phrase(N_("Transaction %1 has no start: the energy its rows show (%2) is counted "
                                           "from the start at row %3, another transaction's, and its energy is "
                                           "unknown"),
                                        {name, rowRangesPhrase(transaction.rows),
                                         std::to_string(*transaction.borrowedStartRow)});
                },
                transaction.rows);
    }
    return std::move(list).take();
}

} // namespace logcheck
