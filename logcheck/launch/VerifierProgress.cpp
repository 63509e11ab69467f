#include "VerifierProgress.h"

#include <cstdio>

std::string verifierProgressText(std::optional<std::size_t> checked, std::optional<std::size_t> total,
                                 long long elapsedMilliseconds) {
    const long long seconds = elapsedMilliseconds / 1000;
    char time[32];
    std::snprintf(time, sizeof time, "(%lld:%02lld)", seconds / 60, seconds % 60);
    if (!checked || !total)
        return std::string("Checking the log's signature ") + time;
    return "Checking record " + std::to_string(*checked) + " of " + std::to_string(*total) + " " + time;
}
