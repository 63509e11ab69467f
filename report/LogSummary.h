#pragma once

#include "register/KeyRegister.h"
#include "transactions/Plausibility.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One log of a folder audit in one line: what was checked, whose key signed it and what the check says. A log that
// cannot be checked at all (unreadable, too large, the verifier not started) has the verdict "ERROR" and its reason
// as the first problem.
struct LogSummary {
    std::string file;                       // as found under the folder given
    std::string kind;                       // "transactions", "events", "empty", "unknown"
    std::vector<std::string> unitIds;       // in the order the signed records first name them
    std::string keyFingerprint;             // "3A5F 09C1 ...", empty when the log names no readable key
    std::optional<std::string> keyStanding; // "confirmed", ... (see standingCode); none without a register
    std::string keyLabel;                   // the register's label(s) of the key that decided, comma-separated
    std::string verdict;                    // the verdict word, or "ERROR"
    int rowsPassed = 0;
    int rowsFailed = 0;
    std::size_t problems = 0;
    std::string firstProblem; // in English: the register's refusal, a failed row's reason or the first problem
    int status = 1;           // the log's exit status, as a single check of it would end
};

// What every log of an audit is checked with.
struct AuditSettings {
    std::vector<logcheck::KeyRegister> registers;
    logcheck::PlausibilityLimits limits;
    bool strict = false;
};

// Checks one log as a single sealreport call checks it, in a private exchange folder of its own that is removed
// afterwards, and sums it up; never throws for the log's sake, so that many may run side by side on threads.
// stop, when set meanwhile, ends the log's verifier (see AuditStop).
LogSummary summarizeLog(const std::string &path, const AuditSettings &settings);

// The CSV header and one line, ';' between the fields as in the grid export, a field quoted when it must be.
std::string summaryCsvHeader();
std::string summaryCsvLine(const LogSummary &summary);
// One JSON Lines object, fields named as the CSV's columns in camel case.
nlohmann::json summaryJson(const LogSummary &summary);
