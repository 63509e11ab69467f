// How much memory sealreport takes on a log, and how long it runs: a log it checks, or one it refuses.
//
//   report_bench [--sealreport PROGRAM] [--all-outputs] LOGFILE...
//
// For each log: sealreport run on it in a fresh temporary folder (standard streams on the null device),
// its exit status, its peak resident memory and its time, the best of three runs. PROGRAM defaults to the
// sealreport beside this benchmark; another build's (an older one, say) can be measured the same way.
// With --all-outputs it writes the grid, the JSON report and the PDF into that folder, and the peak is put
// beside what a checked log may take: twice its size, 128 bytes per row and 64 MiB.
#include "QuietRun.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ownFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? fs::path(std::string(buffer, static_cast<std::size_t>(n))).parent_path().string() : ".";
}

// The rows a log makes, near enough: its lines less the header and the key line (an event log's signature line
// counts as one more).
std::uintmax_t rowsOf(const std::string &log) {
    std::ifstream in(log, std::ios::binary);
    std::vector<char> buffer(std::size_t{1} << 20);
    std::uintmax_t lines = 0;
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        lines += static_cast<std::uintmax_t>(
            std::count(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(in.gcount()), '\n'));
    return lines > 2 ? lines - 2 : 0;
}

} // namespace

int main(int argc, char *argv[]) {
    std::string program = ownFolder() + "/sealreport";
    std::vector<std::string> logs;
    bool allOutputs = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sealreport" && i + 1 < argc)
            program = argv[++i];
        else if (arg == "--all-outputs")
            allOutputs = true;
        else
            logs.push_back(fs::absolute(arg).string());
    }
    if (logs.empty()) {
        std::fprintf(stderr, "usage: report_bench [--sealreport PROGRAM] [--all-outputs] LOGFILE...\n");
        return 2;
    }

    for (const std::string &log : logs) {
        QuietRun best;
        best.wallSeconds = 1e9;
        for (int round = 0; round < 3; ++round) {
            char pattern[] = "/tmp/report_bench-XXXXXX";
            if (::mkdtemp(pattern) == nullptr)
                return 1;
            const QuietRun run =
                allOutputs ? runQuietly(program, {"-o", "grid.txt", "--json", "report.json", "--pdf", "report.pdf", log},
                                        pattern)
                           : runQuietly(program, log, pattern);
            fs::remove_all(pattern);
            best.status = run.status;
            best.wallSeconds = std::min(best.wallSeconds, run.wallSeconds);
            best.maxResidentKiB = std::max(best.maxResidentKiB, run.maxResidentKiB);
        }
        std::printf("%s (%.0f MiB): exit status %d, peak memory %.1f MiB, %.3f s\n", log.c_str(),
                    static_cast<double>(fs::file_size(log)) / (1 << 20), best.status, best.maxResidentKiB / 1024.0,
                    best.wallSeconds);
        if (allOutputs) {
            const std::uintmax_t rows = rowsOf(log);
            const double boundMiB =
                (2.0 * static_cast<double>(fs::file_size(log)) + 128.0 * static_cast<double>(rows)) / (1 << 20) + 64;
            const double peakMiB = best.maxResidentKiB / 1024.0;
            std::printf("  grid, JSON and PDF written; %ju rows: bound 2 x size + 128 B/row + 64 MiB = %.1f MiB, peak "
                        "%.2f of it (%s)\n",
                        rows, boundMiB, peakMiB / boundMiB, peakMiB <= boundMiB ? "within" : "over");
        }
    }
    return 0;
}
