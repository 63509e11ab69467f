#pragma once

#include "register/KeyStanding.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// What sealreport says of a log's key when key registers are given (--keys): the same words on standard error, in
// the JSON report and in the evidence report.

// The JSON report's "keyRegister": null without a register, else the standing's code, its words, and each unit's
// standing with the register that decided it.
nlohmann::json registerJson(const std::optional<logcheck::KeyStanding> &standing);

// The lines the evidence report and standard error give, one per unit, in the person's language.
std::vector<std::string> registerLines(const logcheck::KeyStanding &standing);
