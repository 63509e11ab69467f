// A fleet's folder audit against the same logs checked one sealreport call at a time.
//
//   audit_bench [--logs N] [--records N] [--sealreport PROGRAM] FOLDER
//
// Writes N logs (default 1000) of N records each (default 20), signed once with the test key secp256r1, and a
// register that lists the key, into FOLDER (made when missing, its logs written again), then prints the wall time
// and logs per second of one `sealreport --keys REGISTER --summary /dev/null FOLDER/logs` (every core) and of N
// calls `sealreport --keys REGISTER -o /dev/null LOG`, one after the other, each the best of three rounds.
#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

std::string ownFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? fs::path(std::string(buffer, static_cast<std::size_t>(n))).parent_path().string() : ".";
}

// Runs the program to its end with its standard streams on the null device; its exit status.
int runQuietly(const std::vector<std::string> &args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Run> double bestSeconds(Run run) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char *argv[]) {
    std::string program = ownFolder() + "/sealreport";
    int logs = 1000;
    int records = 20;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sealreport" && i + 1 < argc)
            program = argv[++i];
        else if (arg == "--logs" && i + 1 < argc)
            logs = std::atoi(argv[++i]);
        else if (arg == "--records" && i + 1 < argc)
            records = std::atoi(argv[++i]);
        else
            folder = arg;
    }
    if (folder.empty() || logs < 1 || records < 1) {
        std::fprintf(stderr, "usage: audit_bench [--logs N] [--records N] [--sealreport PROGRAM] FOLDER\n");
        return 2;
    }
    folder = fs::absolute(folder).string();
    fs::remove_all(folder + "/logs");
    fs::create_directories(folder + "/logs");
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    const std::string log =
        sealsign::transactionLog(key, sealsign::signRecords(key, sealsign::sampleTransactionRecords(records)));
    std::vector<std::string> names;
    for (int i = 0; i < logs; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/logs/%05d.log", i);
        names.push_back(folder + name);
        std::ofstream(names.back(), std::ios::binary) << log;
    }
    const std::string keys = folder + "/keys.csv";
    std::ofstream(keys, std::ios::binary) << "label;key\nKV42-0017;" << key.publicKeyBase64() << "\n";

    int status = 0;
    const double audit = bestSeconds([&] {
        status = runQuietly({program, "--keys", keys, "--summary", "/dev/null", folder + "/logs"});
    });
    std::printf("%d logs of %d records, %u cores\n", logs, records, std::thread::hardware_concurrency());
    std::printf("one folder audit:   %.2f s, %.0f logs/s (exit status %d)\n", audit, logs / audit, status);
    const double single = bestSeconds([&] {
        for (const std::string &name : names)
            status = runQuietly({program, "--keys", keys, "-o", "/dev/null", name});
    });
    std::printf("one call per log:   %.2f s, %.0f logs/s (exit status of the last %d)\n", single, logs / single,
                status);
    return 0;
}
