#pragma once

#include "register/KeyRegister.h"
#include "transactions/Plausibility.h"
#include "verdict/CheckVerdict.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace logcheck {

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
    std::optional<VerdictKind> verdictKind; // none for "ERROR"
    int rowsPassed = 0;
    int rowsFailed = 0;
    std::size_t problems = 0;
    std::string firstProblem; // in English: the register's refusal, a failed row's reason or the first problem
    int status = 1;           // the log's exit status, as a single check of it would end
};

// What every log of an audit is checked with.
struct AuditSettings {
    std::vector<KeyRegister> registers;
    PlausibilityLimits limits;
    bool strict = false;
    // Asked before each verifier run and while it runs: a stop leaves the log INCOMPLETE. None: never.
    std::function<bool()> stopRequested = {};
    // Told the verifier a worker waits for (its process id, 0 once reaped), so that a stop can end it.
    std::function<void(pid_t)> verifierRunning = {};
};

// Checks one log as a single sealreport call checks it, in a private exchange folder of its own that is removed
// afterwards, and sums it up; never throws for the log's sake, so that many may run side by side on threads.
LogSummary summarizeLog(const std::string &path, const AuditSettings &settings);

} // namespace logcheck
