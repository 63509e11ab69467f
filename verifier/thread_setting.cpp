/*
 * Works out a worker count from the process's CPU affinity mask or from a setting that must be
 * decimal digits throughout.
 */
#include "thread_setting.h"

#include <sched.h>

namespace sealcheck {

unsigned available_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

unsigned check_thread_count(const char *setting, unsigned available, std::FILE *diagnostics) {
    if (setting == nullptr)
        return available;
    unsigned long value = 0;
    const char *p = setting;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Growth stops above the limit, so a long number cannot overflow: 99999 stays at 999 and
        // is cut to 256 below, while p still checks the remaining characters.
        if (value <= max_check_threads)
            value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p == setting || *p != '\0' || value == 0) {
        std::fprintf(diagnostics, "sealcheck: SEALCHECK_THREADS=%s is not a positive number; using %u workers\n",
                     setting, available);
        return available;
    }
    return value > max_check_threads ? max_check_threads : static_cast<unsigned>(value);
}

} // namespace sealcheck
