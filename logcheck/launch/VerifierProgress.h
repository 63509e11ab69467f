#pragma once

#include <cstddef>
#include <optional>
#include <string>

// What a person is shown while the verifier runs, in the window and on a terminal alike: "Checking record
// 12 of 40 (0:07)", or "Checking the log's signature (0:07)" for a log checked in one step (no count).
std::string verifierProgressText(std::optional<std::size_t> checked, std::optional<std::size_t> total,
                                 long long elapsedMilliseconds);
