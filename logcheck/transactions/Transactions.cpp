#include "transactions/Transactions.h"

#include "findings/Timestamp.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace logcheck {

namespace {

bool passed(const TransactionResults &results, int row) {
    return results.facts[static_cast<std::size_t>(row - 1)].signatureVerified && results.rows.verdict(row) == 0;
}

bool failed(const TransactionResults &results, int row) {
    const std::optional<std::uint8_t> verdict = results.rows.verdict(row);
    return verdict && *verdict != 0;
}

} // namespace

std::vector<TransactionSummary> summarizeTransactions(const TransactionResults &results) {
    const int lastRow = static_cast<int>(results.facts.size());
    std::vector<TransactionSummary> transactions;
    std::unordered_map<std::string, std::size_t> open; // transaction ID: its index while it waits for its commit
    // The grid counts status and commit rows from the latest start row above them that has a reading, whatever
    // that row's verdict; a transaction without its own start shows energy from that one.
    int gridStartRow = 0;
    // Failed rows up to each row, and the numbers the verifier found missing: what may hide a transaction's record.
    std::vector<int> failedUpTo(static_cast<std::size_t>(lastRow) + 1);
    std::vector<std::int32_t> missingNumbers;

    for (int row = 1; row <= lastRow; ++row) {
        const TransactionFacts &fact = results.facts[static_cast<std::size_t>(row - 1)];
        failedUpTo[static_cast<std::size_t>(row)] = failedUpTo[static_cast<std::size_t>(row - 1)] + (failed(results, row) ? 1 : 0);
        if (fact.missingLine)
            missingNumbers.push_back(fact.sequence);
        const int startAbove = gridStartRow;
        if (fact.type == 1 && fact.readingWh >= 0)
            gridStartRow = row;
        if (!passed(results, row))
            continue;

        const std::string id(results.text(TransactionField::TransactionId, row));
        const auto found = open.find(id);
        TransactionSummary *transaction = nullptr;
        if (fact.type == 1 || found == open.end()) {
            // A second start under an ID leaves the first without its commit.
            transactions.push_back({});
            transaction = &transactions.back();
            transaction->id = id;
            transaction->channel = std::string(results.text(TransactionField::Channel, row));
            transaction->identification = std::string(results.text(TransactionField::Identification, row));
            if (fact.type == 1)
                transaction->startRow = row;
            else
                transaction->borrowedStartRow = startAbove;
            open[id] = transactions.size() - 1;
        } else {
            transaction = &transactions[found->second];
        }
        transaction->rows.push_back(row);
        if (fact.type == 3) {
            transaction->commitRow = row;
            open.erase(id);
        }
    }

    std::sort(missingNumbers.begin(), missingNumbers.end());
    for (TransactionSummary &transaction : transactions) {
        const int first = transaction.rows.front();
        const int last = transaction.rows.back();
        transaction.startTime = std::string(results.text(TransactionField::Date, first));
        transaction.endTime = std::string(results.text(TransactionField::Date, last));
        const std::optional<std::int64_t> begin = parseTimestamp(transaction.startTime);
        const std::optional<std::int64_t> end = parseTimestamp(transaction.endTime);
        if (begin && end)
            transaction.durationSeconds = *end - *begin;
        if (transaction.startRow != 0)
            transaction.startReadingWh = results.facts[static_cast<std::size_t>(first - 1)].readingWh;
        transaction.endReadingWh = results.facts[static_cast<std::size_t>(last - 1)].readingWh;
        if (transaction.startReadingWh)
            transaction.energyWh = *transaction.endReadingWh - *transaction.startReadingWh;
        if (transaction.energyWh && transaction.durationSeconds && *transaction.durationSeconds > 0)
            transaction.averagePowerW =
                static_cast<double>(*transaction.energyWh) * 3600.0 / static_cast<double>(*transaction.durationSeconds);

        // A failed row between start and commit may have been one of its records, whatever its cells claim.
        std::int32_t lowest = results.facts[static_cast<std::size_t>(first - 1)].sequence;
        std::int32_t highest = lowest;
        for (const int row : transaction.rows) {
            lowest = std::min(lowest, results.facts[static_cast<std::size_t>(row - 1)].sequence);
            highest = std::max(highest, results.facts[static_cast<std::size_t>(row - 1)].sequence);
        }
        const auto gap = std::upper_bound(missingNumbers.begin(), missingNumbers.end(), lowest);
        const bool numbersWhole = gap == missingNumbers.end() || *gap >= highest;
        const bool everyRecordPassed =
            failedUpTo[static_cast<std::size_t>(last)] == failedUpTo[static_cast<std::size_t>(first)];
        transaction.complete =
            transaction.startRow != 0 && transaction.commitRow != 0 && numbersWhole && everyRecordPassed;
    }
    return transactions;
}

} // namespace logcheck
