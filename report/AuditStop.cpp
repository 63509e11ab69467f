/*
 * Turns a stop signal into an orderly end of the child processes being waited for. While an
 * AuditStop lives, its waiter thread takes the blocked signals, keeps the latest in caught, which
 * requested() reads, and kills the processes registered through running(). The destructor joins
 * that thread before it raises the signal again.
 */
#include "AuditStop.h"

#include <array>
#include <atomic>
#include <csignal>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

#include <sys/wait.h>

namespace {

constexpr std::array<int, 3> stopSignals = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> caught{0};
std::atomic<bool> ending{false};
std::mutex runningLock;
std::map<int, pid_t> runningVerifiers;
std::thread waiter;
sigset_t previousMask;

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : stopSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            sigaddset(&set, signal);
    }
    return set;
}

void endVerifiers() {
    const std::lock_guard lock(runningLock);
    for (const auto &[worker, pid] : runningVerifiers) {
        // Only a child not yet reaped is ended: WNOWAIT leaves it for its worker to collect.
        siginfo_t info{};
        // With WNOHANG, si_pid stays 0 while the child still runs. A registered 0 must be passed
        // over, since kill with pid 0 would reach the whole process group.
        if (pid > 0 && ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == 0)
            ::kill(pid, SIGKILL);
    }
}

} // namespace

AuditStop::AuditStop() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, &previousMask);
    waiter = std::thread([set] {
        const timespec tick{0, 100'000'000};
        // The tick limits each wait to 0.1 s, so ending is noticed even when no signal comes.
        while (!ending) {
            const int signal = sigtimedwait(&set, nullptr, &tick);
            if (signal > 0) {
                caught = signal;
                endVerifiers();
            }
            if (caught != 0)
                endVerifiers(); // a verifier started just before the workers saw the stop
        }
    });
}

AuditStop::~AuditStop() {
    ending = true;
    waiter.join();
    if (const int signal = caught; signal != 0) {
        ::signal(signal, SIG_DFL);
        // While the signal is blocked, raise would only leave it pending, so the old mask has to
        // come back first.
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        ::raise(signal);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

bool AuditStop::requested() {
    return caught != 0;
}

void AuditStop::running(int worker, pid_t pid) {
    const std::lock_guard lock(runningLock);
    runningVerifiers[worker] = pid;
}
