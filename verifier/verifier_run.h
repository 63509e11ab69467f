#pragma once

#include <cstdio>

#include "verifier_exchange.h"

namespace sealcheck {

// The verifier's own return values; any other negative value is an mbed TLS error code. Their low 8 bits are
// the exit statuses the programs that start the verifier tell apart.
constexpr int result_usage_argument_count = exchange::exit_usage_argument_count - 256;
constexpr int result_usage_mode = exchange::exit_usage_mode - 256;
constexpr int result_file_error = exchange::exit_file_error - 256;
constexpr int result_errors_counted = exchange::exit_errors_counted - 256;

// Exit status for return values whose low 8 bits are 0 (mbed TLS codes such as -0x3B00), which
// would otherwise reach the system as 0, the status of success.
constexpr int exit_status_code_lost = 1;

// One whole verifier run: argv[1] is the input file, argv[2] optionally "-evl". The console report
// goes to console; out.log is written in the current working directory. Returns the run's value.
// Lines are checked by as many worker processes as SEALCHECK_THREADS asks for, or by one for every CPU the
// process may run on; a short input starts fewer, none when it fills no more than a batch.
int run_verifier(int argc, const char *const argv[], std::FILE *console);
// The same with a given number of workers (0: as above). Every number gives the same results: 1 checks
// each line in turn on the calling thread.
int run_verifier(int argc, const char *const argv[], std::FILE *console, unsigned threads);

// What the process exits with for a run's return value: its low 8 bits, never 0 for a failure.
int exit_status_for(int run_result);

} // namespace sealcheck
