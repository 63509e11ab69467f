// Many small logs in one sealreport call against one log of the same records.
//
//   many_logs_bench [DATA_DIR] [ROUNDS]
//
// Signs 20,000 P-256 transaction records once (kept in DATA_DIR, default many-logs-data under the current
// folder) as one log, and the same records cut into 1,000 logs of 20, each with the header and key line.
// Then, each figure the median of ROUNDS runs (default 5) of the whole sealreport process beside this program:
// the one log, the 1,000 logs in one call, and the 1,000 logs with SEALCHECK_THREADS=1 (one log after the
// other, each verifier without workers), with the ratio of the 1,000 logs to the one log (goal: at most 2 on
// 6 CPUs; run it under `taskset -c 0-5` to give it six).
#include "QuietRun.h"
#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int recordCount = 20000;
constexpr int recordsPerLog = 20;

std::string ownFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? fs::path(std::string(buffer, static_cast<std::size_t>(n))).parent_path().string() : ".";
}

// The one log and the small logs' names, made once.
std::vector<std::string> makeLogs(const std::string &dir, std::string &oneLog) {
    oneLog = fs::absolute(dir + "/one-20000.log").string();
    const std::string smallDir = fs::absolute(dir + "/small").string();
    if (!fs::exists(oneLog)) {
        std::fprintf(stderr, "signing %d records ...\n", recordCount);
        const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
        const std::string text = sealsign::transactionLog(key, sealsign::sampleTransactionRecords(recordCount));
        std::ofstream(oneLog + ".part", std::ios::binary) << text;
        fs::remove_all(smallDir);
        fs::rename(oneLog + ".part", oneLog);
    }
    std::vector<std::string> logs;
    if (!fs::exists(smallDir)) {
        fs::create_directories(smallDir + ".part");
        std::ifstream in(oneLog, std::ios::binary);
        std::string header, keyLine, line;
        std::getline(in, header);
        std::getline(in, keyLine);
        for (int i = 0; std::getline(in, line); ++i) {
            if (i % recordsPerLog == 0) {
                char name[32];
                std::snprintf(name, sizeof name, "/log%04d.log", i / recordsPerLog);
                std::ofstream(smallDir + ".part" + name, std::ios::binary) << header << "\n" << keyLine << "\n";
            }
            char name[32];
            std::snprintf(name, sizeof name, "/log%04d.log", i / recordsPerLog);
            std::ofstream(smallDir + ".part" + name, std::ios::binary | std::ios::app) << line << "\n";
        }
        fs::rename(smallDir + ".part", smallDir);
    }
    for (const auto &entry : fs::directory_iterator(smallDir))
        logs.push_back(entry.path().string());
    std::sort(logs.begin(), logs.end());
    return logs;
}

double medianSeconds(const std::string &program, const std::vector<std::string> &arguments, int rounds,
                     const char *threads, int &status) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        if (threads != nullptr)
            setenv("SEALCHECK_THREADS", threads, 1);
        char pattern[] = "/tmp/many_logs_bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return 0;
        const QuietRun run = runQuietly(program, arguments, pattern);
        fs::remove_all(pattern);
        unsetenv("SEALCHECK_THREADS");
        times.push_back(run.wallSeconds);
        status = run.status;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[]) {
    const std::string dir = argc > 1 ? argv[1] : "many-logs-data";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(dir);
    std::string oneLog;
    const std::vector<std::string> smallLogs = makeLogs(dir, oneLog);
    const std::string program = ownFolder() + "/sealreport";
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);

    int status = 0;
    const double one = medianSeconds(program, {"-o", "/dev/null", oneLog}, rounds, nullptr, status);
    std::printf("%d CPUs; one log of %d records: %.3f s (exit %d)\n", CPU_COUNT(&set), recordCount, one, status);
    const double many = medianSeconds(program, smallLogs, rounds, nullptr, status);
    std::printf("%zu logs of %d records in one call: %.3f s, %.0f logs/s (exit %d); ratio to the one log %.2f "
                "(goal <= 2)\n",
                smallLogs.size(), recordsPerLog, many, static_cast<double>(smallLogs.size()) / many, status,
                many / one);
    const double inTurn = medianSeconds(program, smallLogs, std::min(rounds, 3), "1", status);
    std::printf("the same, one after the other (SEALCHECK_THREADS=1): %.3f s, %.0f logs/s; side by side is %.2f "
                "times as fast\n",
                inTurn, static_cast<double>(smallLogs.size()) / inTurn, inTurn / many);
    return 0;
}
