// How much memory sealreport takes on a log, and how long it runs: a log it checks, or one it refuses.
//
//   report_bench [--sealreport PROGRAM] LOGFILE...
//
// For each log: sealreport run on it in a fresh temporary folder (standard streams on the null device),
// its exit status, its peak resident memory and its time, the best of three runs. PROGRAM defaults to the
// sealreport beside this benchmark; another build's (an older one, say) can be measured the same way.
#include "QuietRun.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

} // namespace

int main(int argc, char *argv[]) {
    std::string program = ownFolder() + "/sealreport";
    std::vector<std::string> logs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sealreport" && i + 1 < argc)
            program = argv[++i];
        else
            logs.push_back(fs::absolute(arg).string());
    }
    if (logs.empty()) {
        std::fprintf(stderr, "usage: report_bench [--sealreport PROGRAM] LOGFILE...\n");
        return 2;
    }

    for (const std::string &log : logs) {
        QuietRun best;
        best.wallSeconds = 1e9;
        for (int round = 0; round < 3; ++round) {
            char pattern[] = "/tmp/report_bench-XXXXXX";
            if (::mkdtemp(pattern) == nullptr)
                return 1;
            const QuietRun run = runQuietly(program, log, pattern);
            fs::remove_all(pattern);
            best.status = run.status;
            best.wallSeconds = std::min(best.wallSeconds, run.wallSeconds);
            best.maxResidentKiB = std::max(best.maxResidentKiB, run.maxResidentKiB);
        }
        std::printf("%s (%.0f MiB): exit status %d, peak memory %.1f MiB, %.3f s\n", log.c_str(),
                    static_cast<double>(fs::file_size(log)) / (1 << 20), best.status, best.maxResidentKiB / 1024.0,
                    best.wallSeconds);
    }
    return 0;
}
