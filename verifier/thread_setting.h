#pragma once

#include <cstdio>

namespace sealcheck {

// More workers than this gain nothing on any machine the verifier runs on; a larger setting is cut to it.
constexpr unsigned max_check_threads = 256;

// The CPUs this process may run on (its affinity mask), at least 1.
unsigned available_cpus();

// How many worker processes check lines (the setting's name is older than the workers): the value of SEALCHECK_THREADS
// when it is a positive decimal number, else available. A value that is set but not a positive number is ignored with
// one line on diagnostics.
unsigned check_thread_count(const char *setting, unsigned available, std::FILE *diagnostics);

} // namespace sealcheck
