#include "SideBySide.h"

#include "launch/SignalsHeld.h"

#include "marks/VisibleText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sideBySide {

namespace {

// More checks at once than this gain nothing on any machine; each holds three descriptors while it runs.
constexpr unsigned mostAtOnce = 128;

// The running checks, for the signal handler: fixed storage, written with the signals held.
volatile pid_t runningChecks[mostAtOnce];

// Each running check gets the signal, cleans up after itself and ends; once all have, this program ends by
// the signal as well.
extern "C" void passOnAndEnd(int signal) {
    for (volatile pid_t &slot : runningChecks) {
        if (const pid_t pid = slot; pid > 0)
            ::kill(pid, signal);
    }
    for (volatile pid_t &slot : runningChecks) {
        if (const pid_t pid = slot; pid > 0) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void catchSignals() {
    catchEndingSignals(passOnAndEnd);
}

// In the forked check: the signals as this program found them at its start, so that the check's own clean-up
// takes them over.
void restoreSignals() {
    for (const int signal : endingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == passOnAndEnd)
            ::signal(signal, SIG_DFL);
    }
}

// A file in memory that the check writes and this process reads once the check has ended.
int memoryFile(const char *name) {
    return ::memfd_create(name, MFD_CLOEXEC);
}

std::string wholeFile(int fd) {
    std::string bytes;
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size <= 0)
        return bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

struct Check {
    std::size_t index = 0;
    std::size_t slot = 0;
    int out = -1;
    int err = -1;
    int json = -1;
};

struct Done {
    int status = 0;
    std::string out;
    std::string err;
    std::string json;
};

bool writeAll(std::FILE *stream, const std::string &bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}

} // namespace

unsigned logsAtOnce() {
    if (const char *setting = std::getenv("SEALCHECK_THREADS")) {
        char *end = nullptr;
        const unsigned long value = std::strtoul(setting, &end, 10);
        if (setting[0] >= '0' && setting[0] <= '9' && *end == '\0' && value > 0)
            return value > mostAtOnce ? mostAtOnce : static_cast<unsigned>(value);
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

std::vector<int> checkLogs(const std::vector<std::string> &logs, unsigned atOnce,
                           const std::function<int(const std::string &log, std::string &jsonLines)> &checkOne,
                           std::string &jsonLines, int technicalStatus) {
    atOnce = std::max(1u, std::min(atOnce, mostAtOnce));
    std::vector<int> statuses(logs.size(), technicalStatus);
    std::map<pid_t, Check> running;
    std::map<std::size_t, Done> waiting; // ended, not yet passed on
    std::vector<bool> slotTaken(atOnce, false);
    std::size_t next = 0;
    std::size_t passedOn = 0;
    bool forkFailed = false;
    catchSignals();

    // A check's output is passed on once every log before it has been.
    const auto passOn = [&] {
        for (auto it = waiting.find(passedOn); it != waiting.end(); it = waiting.find(passedOn)) {
            Done &done = it->second;
            statuses[passedOn] = done.status;
            if (!writeAll(stdout, done.out)) {
                std::fprintf(stderr, "sealreport: %s: Stream write error\n",
                             logcheck::visibleText(logs[passedOn]).c_str());
                statuses[passedOn] = technicalStatus;
            }
            writeAll(stderr, done.err);
            jsonLines += done.json;
            waiting.erase(it);
            ++passedOn;
        }
    };

    while (passedOn < logs.size()) {
        // A process that could not be forked: the checks under way end first, then each log is checked here.
        if (forkFailed && running.empty()) {
            for (; next < logs.size(); ++next) {
                try {
                    statuses[next] = checkOne(logs[next], jsonLines);
                } catch (...) {
                    statuses[next] = technicalStatus;
                }
            }
            passedOn = logs.size();
            break;
        }
        while (!forkFailed && running.size() < atOnce && next < logs.size()) {
            Check check;
            check.index = next;
            check.out = memoryFile("sealreport-out");
            check.err = memoryFile("sealreport-err");
            check.json = memoryFile("sealreport-json");
            for (std::size_t slot = 0; slot < atOnce; ++slot)
                if (!slotTaken[slot]) {
                    check.slot = slot;
                    break;
                }
            // Nothing buffered here may reach the check's files, and the signals wait until its pid is known.
            std::fflush(stdout);
            std::fflush(stderr);
            pid_t pid = -1;
            {
                const SignalsHeld held;
                if (check.out >= 0 && check.err >= 0 && check.json >= 0)
                    pid = ::fork();
                if (pid == 0) {
                    restoreSignals();
                    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                }
                if (pid > 0)
                    runningChecks[check.slot] = pid;
            }
            if (pid == 0) {
                ::dup2(check.out, STDOUT_FILENO);
                ::dup2(check.err, STDERR_FILENO);
                std::string json;
                int status = technicalStatus;
                try {
                    status = checkOne(logs[next], json);
                } catch (...) {
                }
                const bool written =
                    json.empty() || ::write(check.json, json.data(), json.size()) == static_cast<ssize_t>(json.size());
                std::fflush(stdout);
                std::fflush(stderr);
                ::_exit(written ? status : technicalStatus);
            }
            if (pid < 0) {
                for (const int fd : {check.out, check.err, check.json})
                    if (fd >= 0)
                        ::close(fd);
                forkFailed = true;
                break;
            }
            slotTaken[check.slot] = true;
            running.emplace(pid, check);
            ++next;
        }
        if (running.empty())
            continue;

        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended < 0) {
            if (errno == EINTR)
                continue;
            // Nothing left to wait for (someone else reaped the checks): what they wrote is all there is.
            status = 0;
        }
        const auto it = ended > 0 ? running.find(ended) : running.begin();
        if (it == running.end())
            continue;
        const Check check = it->second;
        {
            const SignalsHeld held;
            runningChecks[check.slot] = 0;
        }
        slotTaken[check.slot] = false;
        running.erase(it);
        Done done;
        done.out = wholeFile(check.out);
        done.err = wholeFile(check.err);
        done.json = wholeFile(check.json);
        for (const int fd : {check.out, check.err, check.json})
            ::close(fd);
        if (ended > 0 && WIFEXITED(status)) {
            done.status = WEXITSTATUS(status);
        } else {
            done.status = technicalStatus;
            done.err += "sealreport: " + logcheck::visibleText(logs[check.index]) +
                        (ended > 0 && WIFSIGNALED(status)
                             ? ": the check was ended by signal " + std::to_string(WTERMSIG(status)) + "\n"
                             : ": the check's end could not be learnt\n");
            done.json.clear();
        }
        waiting.emplace(check.index, std::move(done));
        passOn();
    }
    return statuses;
}

} // namespace sideBySide
