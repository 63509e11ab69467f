#pragma once

#include "audit/LogSummary.h"

#include <optional>
#include <string>
#include <vector>

// Where an audit writes: the summary CSV (a file, or "-" for standard output) and, when asked, the JSON Lines.
struct AuditOutputs {
    std::string summaryFile;
    std::optional<std::string> jsonFile; // "-" for standard output
};

// Checks every log on all cores (one log per thread at a time, each with its own verifier and exchange folder),
// writes one summary line per log in the order of logsUnder (audit/FolderLogs.h) as the lines come, and shows how far
// it is on a terminal. Returns the worst status of the logs, as a run over several logs does; 1 when an output cannot
// be written. A stop by signal ends the running verifiers and the program (AuditStop).
int runFolderAudit(const std::vector<std::string> &roots, logcheck::AuditSettings settings,
                   const AuditOutputs &outputs);
