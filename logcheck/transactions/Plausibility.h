#pragma once

#include "findings/Findings.h"
#include "transactions/Transactions.h"

#include <cstdint>
#include <vector>

namespace logcheck {

// What a charger can plausibly have measured. The power bound stands above the largest chargers sold, so that a
// finding means a reading or a clock that cannot be right, not a fast charger.
struct PlausibilityLimits {
    double maxPowerW = 400'000.0;
    std::int64_t maxDurationSeconds = 48 * 3600;
};

// Problems, never a change of a row's verdict: power between two records of a transaction above the bound, a
// transaction's energy below zero or above what the bound allows in its duration, a transaction longer than the
// limit, and rows that show energy counted from another transaction's start because their own is missing.
std::vector<Finding> plausibilityFindings(const TransactionResults &results,
                                          const std::vector<TransactionSummary> &transactions,
                                          const PlausibilityLimits &limits = {});

} // namespace logcheck
