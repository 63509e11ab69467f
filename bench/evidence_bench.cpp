// How long the evidence report of a checked log takes, and how much memory it adds.
//
//   evidence_bench LOGFILE...
//
// For each log: the Process run once, as sealreport makes it (the verifier beside this benchmark, in a fresh
// temporary folder), then the report written three times to that folder; the best and the median time, the pages,
// the file's size, and the process's peak resident memory before and after the reports.
#include "EvidencePdf.h"
#include "LogFile.h"
#include "TableView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double peakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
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
        TableView view;
        processLoadedLog(lines, view);
        const CheckRecord record{.program = "evidence_bench",
                                 .checkedAt = std::time(nullptr),
                                 .fileName = log,
                                 .file = digest,
                                 .kind = view.logKind(),
                                 .keyLine = view.keyLine(),
                                 .keyConfirmation = std::nullopt,
                                 .caption = *view.caption(),
                                 .cells = view.cells(),
                                 .flags = view.rowFlags(),
                                 .reasons = view.reasons(),
                                 .findings = view.findings()};
        const double before = peakMiB();
        std::vector<double> seconds;
        int pages = 0;
        for (int round = 0; round < 3; ++round) {
            const auto begin = std::chrono::steady_clock::now();
            pages = writeEvidencePdf(record, "report.pdf");
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("%s: %d rows (%d failed), %d pages, %.1f MiB PDF; report best %.2f s, median %.2f s; "
                    "peak memory %.0f MiB after the run, %.0f MiB after the reports\n",
                    log.c_str(), view.filledRows(), view.filledRows() - view.passedRows(), pages,
                    static_cast<double>(fs::file_size("report.pdf")) / (1 << 20), seconds.front(), seconds[1], before,
                    peakMiB());
        fs::current_path(start);
        fs::remove_all(pattern);
    }
    return 0;
}
