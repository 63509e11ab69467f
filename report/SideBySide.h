#pragma once

#include <functional>
#include <string>
#include <vector>

// Several logs checked side by side, each in a process of its own forked from this one, so that a thousand
// small logs keep every CPU busy instead of one after the other; a log's own verifier starts workers only for
// the batches its lines fill, so the processes never crowd each other out by much.
//
// What each log's check writes to standard output and standard error, and the text it adds to the JSON lines,
// is held until every log before it is done, and then passed on whole: the output is byte for byte what
// checking the logs one after the other writes. A check that ends by a signal (killed, out of memory) counts
// as one that failed for a technical cause, with one line on standard error that says so. SIGINT, SIGTERM and
// SIGHUP are passed on to the running checks, which remove their folders and end; then this program ends by
// the same signal.
namespace sideBySide {

// checkOne checks one log as if it were the only one: returns its exit status (0 to 255), writes to standard
// output and standard error, and appends to jsonLines. It runs in a forked process, or here when no process
// can be forked. Returns the statuses in the order of logs.
std::vector<int> checkLogs(const std::vector<std::string> &logs, unsigned atOnce,
                           const std::function<int(const std::string &log, std::string &jsonLines)> &checkOne,
                           std::string &jsonLines, int technicalStatus);

// How many logs are checked at once: SEALCHECK_THREADS when it is a positive number (the verifier reads it as
// its number of workers), else the CPUs this process may run on.
unsigned logsAtOnce();

} // namespace sideBySide
