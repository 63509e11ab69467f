#pragma once

#include "LogSummary.h"

#include <optional>
#include <string>
#include <vector>

// Where an audit writes: the summary CSV (a file, or "-" for standard output) and, when asked, the JSON Lines.
struct AuditOutputs {
    std::string summaryFile;
    std::optional<std::string> jsonFile; // "-" for standard output
};

// The logs under the folders and files given, in the order given and each folder's files sorted by their names'
// bytes (as `LC_ALL=C sort` sorts them), so that a run spread over machines merges to the same lines: regular files
// only, found recursively; a symbolic link is never followed, in a folder or given itself. What is left out, and
// what cannot be read, is said on standard error.
std::vector<std::string> logsUnder(const std::vector<std::string> &roots);

// Checks every log on all cores (one log per thread at a time, each with its own verifier and exchange folder),
// writes one summary line per log in the order of logsUnder as the lines come, and shows how far it is on a
// terminal. Returns the worst status of the logs, as a run over several logs does; 1 when an output cannot be
// written. A stop by signal ends the running verifiers and the program (AuditStop).
int runFolderAudit(const std::vector<std::string> &roots, const AuditSettings &settings, const AuditOutputs &outputs);
