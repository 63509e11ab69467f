#pragma once

#include "decode/TransactionLog.h"
#include "findings/Findings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace logcheck {

// One charging session as a bill names it, made from the rows of a transaction log that passed: a start, its
// status updates and its commit, found by transaction ID in file order. A failed row never joins one; it only
// makes the transaction it may have belonged to incomplete.
struct TransactionSummary {
    std::string id;             // the "Transaction ID" cell
    std::string channel;        // of its first row
    std::string identification; // of its first row
    std::vector<int> rows;      // grid rows, in increasing order
    int startRow = 0;           // 0 when its start is missing
    int commitRow = 0;          // 0 when it has no commit (yet)
    std::string startTime;      // the date cell of its first row
    std::string endTime;        // the date cell of its last row
    std::optional<std::int64_t> durationSeconds;   // none when a time stamp does not parse
    std::optional<std::int64_t> startReadingWh;    // absolute, of its start row; none without a start
    std::optional<std::int64_t> endReadingWh;      // absolute, of its last row
    std::optional<std::int64_t> energyWh;          // end minus start; unknown without a start
    std::optional<double> averagePowerW;           // energy over duration; none when either is unknown or no time passed
    // Start and commit present, every record in between that may belong to it passed, and no sequence number
    // missing between its first and its last.
    bool complete = false;
    // For a transaction without its start whose rows show energy: the row of the start they are counted from in
    // the grid (another transaction's), or 0 when no start stood above them at all (counted from -1 Wh).
    std::optional<int> borrowedStartRow;
};

std::vector<TransactionSummary> summarizeTransactions(const TransactionResults &results);

} // namespace logcheck
