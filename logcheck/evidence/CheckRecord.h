#pragma once

#include "evidence/PdfFlow.h"
#include "keyinfo/KeyMatch.h"
#include "process/CheckOutcome.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace logcheck {

// Everything an evidence report says about one finished check: the run's own outcome (with the key the person
// entered, if any, confirmed in it), not a copy, and what the program adds to it.
struct CheckRecord {
    std::string program; // name and version: "sealreport 2.0"
    std::time_t checkedAt = 0;
    std::string fileName; // as the report names the log: the name the user gave, or "standard input"
    const CheckOutcome &outcome;
    Paper paper = Paper::A4;
    // What the operator's key registers say of the key, one line per unit id, when registers were given (whether
    // they deny it is the outcome's keyRegister).
    std::vector<std::string> keyRegisterLines = {};
};

} // namespace logcheck
