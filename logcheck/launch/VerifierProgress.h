#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace logcheck {

// A run that ends within this time shows no progress at all, so that small logs do not make it flicker.
inline constexpr int verifierProgressDelayMilliseconds = 500;

// What a person is shown while the verifier runs, in the window and on a terminal alike: "Checking record
// 12 of 40 (0:07)", or "Checking the log's signature (0:07)" for a log checked in one step (no count).
std::string verifierProgressText(std::optional<std::size_t> checked, std::optional<std::size_t> total,
                                 long long elapsedMilliseconds);

} // namespace logcheck
