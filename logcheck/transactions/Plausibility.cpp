#include "Plausibility.h"

#include "Timestamp.h"

#include <cstdio>
#include <algorithm>
#include <map>

namespace {

std::string durationText(std::int64_t seconds) {
    char text[64];
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(seconds));
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%lld min", static_cast<long long>(seconds / 60));
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    return text;
}

std::string kilowattText(double watts) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f kW", watts / 1000.0);
    return text;
}

std::string rowSpan(int first, int last) {
    return first == last ? "row " + std::to_string(first)
                         : "rows " + std::to_string(first) + "\u2013" + std::to_string(last);
}

// Of one code, the first findingsListedPerKind are listed and the rest summed up, as with every other finding.
class CappedList {
public:
    void add(const std::string &code, const std::string &kind, std::string text, std::vector<int> rows) {
        Overflow &overflow = m_overflow[code];
        if (overflow.listed < findingsListedPerKind) {
            ++overflow.listed;
            m_findings.push_back({Finding::Kind::Problem, std::move(text), std::move(rows), 1, code});
            return;
        }
        overflow.kind = kind;
        ++overflow.more;
        overflow.rows.insert(overflow.rows.end(), rows.begin(), rows.end());
    }

    std::vector<Finding> take() && {
        for (auto &[code, overflow] : m_overflow) {
            if (overflow.more == 0)
                continue;
            std::sort(overflow.rows.begin(), overflow.rows.end());
            overflow.rows.erase(std::unique(overflow.rows.begin(), overflow.rows.end()), overflow.rows.end());
            m_findings.push_back({Finding::Kind::Problem,
                                  std::to_string(overflow.more) + " more " + overflow.kind + " (rows " +
                                      rowRangesText(overflow.rows) + ")",
                                  std::move(overflow.rows), overflow.more, code});
        }
        return std::move(m_findings);
    }

private:
    struct Overflow {
        std::size_t listed = 0;
        std::size_t more = 0;
        std::string kind;
        std::vector<int> rows;
    };
    std::vector<Finding> m_findings;
    std::map<std::string, Overflow> m_overflow;
};

} // namespace

std::vector<Finding> plausibilityFindings(const TransactionResults &results,
                                          const std::vector<TransactionSummary> &transactions,
                                          const PlausibilityLimits &limits) {
    CappedList list;
    const std::string maxPower = kilowattText(limits.maxPowerW);
    for (const TransactionSummary &transaction : transactions) {
        const std::string name = "Transaction " + transaction.id;

        // Between two records the meter cannot have run faster than the largest charger delivers.
        // Each row's time stamp is read once, as the end of one step and the beginning of the next.
        std::optional<std::int64_t> end = parseTimestamp(results.rows.cell(2, transaction.rows.front()));
        for (std::size_t i = 1; i < transaction.rows.size(); ++i) {
            const int from = transaction.rows[i - 1];
            const int to = transaction.rows[i];
            const std::int64_t energy = results.facts[static_cast<std::size_t>(to - 1)].readingWh -
                                        results.facts[static_cast<std::size_t>(from - 1)].readingWh;
            const std::optional<std::int64_t> begin = end;
            end = parseTimestamp(results.rows.cell(2, to));
            if (energy <= 0 || !begin || !end || *end < *begin)
                continue;
            const std::int64_t seconds = *end - *begin;
            const double power = seconds == 0 ? 0 : static_cast<double>(energy) * 3600.0 / static_cast<double>(seconds);
            if (seconds != 0 && power <= limits.maxPowerW)
                continue;
            list.add("power-too-high", "records above the maximum power",
                     name + ": " + kilowattHourText(energy) + " in " + durationText(seconds) + " between rows " +
                         std::to_string(from) + " and " + std::to_string(to) +
                         (seconds == 0 ? std::string(", in no time at all")
                                       : ", " + kilowattText(power) + " on average") +
                         ", above the maximum of " + maxPower,
                     {from, to});
        }

        const int first = transaction.rows.front();
        const int last = transaction.rows.back();
        if (transaction.energyWh && *transaction.energyWh < 0)
            list.add("energy-negative", "transactions with negative energy",
                     name + " has negative energy: " + kilowattHourText(*transaction.energyWh) + " (" +
                         rowSpan(first, last) + ")",
                     {first, last});
        if (transaction.energyWh && transaction.durationSeconds && *transaction.durationSeconds >= 0) {
            const double allowed = limits.maxPowerW * static_cast<double>(*transaction.durationSeconds) / 3600.0;
            if (static_cast<double>(*transaction.energyWh) > allowed)
                list.add("energy-too-high", "transactions with more energy than the maximum power allows",
                         name + ": " + kilowattHourText(*transaction.energyWh) + " in " +
                             durationText(*transaction.durationSeconds) + " is more than " + maxPower + " can deliver (" +
                             kilowattHourText(static_cast<std::int64_t>(allowed)) + ") (" + rowSpan(first, last) + ")",
                         {first, last});
        }
        if (transaction.durationSeconds && *transaction.durationSeconds > limits.maxDurationSeconds)
            list.add("transaction-too-long", "transactions longer than the limit",
                     name + " lasts " + durationText(*transaction.durationSeconds) + ", longer than " +
                         durationText(limits.maxDurationSeconds) + " (" + rowSpan(first, last) + ")",
                     {first, last});

        // The grid shows these rows' energy as if they belonged to whatever start stood above them.
        if (transaction.borrowedStartRow)
            list.add("energy-from-other-start", "transactions whose energy is counted from another start",
                     name + " has no start: the energy its rows show (" + rowRangesText(transaction.rows) +
                         ") is counted from " +
                         (*transaction.borrowedStartRow == 0
                              ? std::string("no start at all")
                              : "the start at row " + std::to_string(*transaction.borrowedStartRow) +
                                    ", another transaction's") +
                         ", and its energy is unknown",
                     transaction.rows);
    }
    return std::move(list).take();
}
