/*
 * Builds the progress line from the run's counts and elapsed time, leaving the sentence and the
 * number format to the language module.
 */
#include "launch/VerifierProgress.h"

#include "language/Language.h"

#include <cstdio>

namespace logcheck {

std::string verifierProgressText(std::optional<std::size_t> checked, std::optional<std::size_t> total,
                                 long long elapsedMilliseconds) {
    // Part seconds are dropped and minutes never roll over into hours: 3,725,000 ms gives 3725 s,
    // shown as (62:05).
    const long long seconds = elapsedMilliseconds / 1000;
    char time[32];
    std::snprintf(time, sizeof time, "(%lld:%02lld)", seconds / 60, seconds % 60);
    if (!checked || !total)
        return fill(tr("Checking the log's signature %1"), {time});
    return fill(tr("Checking record %1 of %2 %3"),
                {localNumber(static_cast<double>(*checked), 0), localNumber(static_cast<double>(*total), 0), time});
}

} // namespace logcheck
