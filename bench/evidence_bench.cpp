// How long the evidence report of a checked log takes, and how much memory it adds.
//
//   evidence_bench LOGFILE...
//
// For each log: the Process run once, as sealreport makes it (the verifier beside this benchmark, in a fresh
// temporary folder), then the report written three times to that folder; the best and the median time, the pages,
// the file's size, the process's peak resident memory before and after the reports, and its peak while they were
// written (the kernel's high-water mark, reset before them).
#include "evidence/EvidencePdf.h"
#include "files/LogFile.h"
#include "process/ProcessRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace logcheck;

namespace fs = std::filesystem;

namespace {

double peakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The peak resident memory since the last resetPeak, from the kernel's high-water mark; -1 when it cannot be
// read. The run's own peak (the log, in.log's lines) is behind it by then, so what is left is the grid the
// report reads and the report's own.
double statusMiB(const char *format) {
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    double kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, format, &kib) == 1)
            break;
    std::fclose(status);
    return kib < 0 ? -1 : kib / 1024;
}

double peakSinceResetMiB() {
    return statusMiB("VmHWM: %lf kB");
}

// What the process holds now: after the run, the grid, flags, reasons and findings the report reads.
double residentMiB() {
    return statusMiB("VmRSS: %lf kB");
}

void resetPeak() {
    if (std::FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: evidence_bench LOGFILE...\n");
        return 2;
    }
    const fs::path start = fs::current_path();
    for (int i = 1; i < argc; ++i) {
        const std::string log = fs::absolute(argv[i]).string();
        char pattern[] = "/tmp/evidence_bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return 1;
        fs::current_path(pattern);

        FileDigest digest;
        LineStore lines = loadLogFile(log, &digest);
        ProcessView view;
        const CheckOutcome outcome = processLoadedLog(lines, view, ".", {log, digest});
        const CheckRecord record{.program = "evidence_bench",
                                 .checkedAt = std::time(nullptr),
                                 .fileName = log,
                                 .outcome = outcome,
                                 .paper = Paper::A4};
        const double before = peakMiB();
        resetPeak();
        const double held = residentMiB();
        std::vector<double> seconds;
        int pages = 0;
        for (int round = 0; round < 3; ++round) {
            const auto begin = std::chrono::steady_clock::now();
            pages = writeEvidencePdf(record, "report.pdf");
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("%s: %d rows (%d failed), %d pages, %.1f MiB PDF; report best %.2f s, median %.2f s; "
                    "peak memory %.0f MiB after the run; %.0f MiB held for the reports, peak %.0f MiB while they "
                    "were written\n",
                    log.c_str(), outcome.counts.rows, outcome.counts.failed(), pages,
                    static_cast<double>(fs::file_size("report.pdf")) / (1 << 20), seconds.front(), seconds[1], before,
                    held, peakSinceResetMiB());
        fs::current_path(start);
        fs::remove_all(pattern);
    }
    return 0;
}
