#include "launch/VerifierLaunch.h"

#include "errors/AppError.h"
#include "files/ExchangeFolder.h"
#include "files/ProgramPath.h"
#include "launch/VerifierProgress.h"
#include "verifier_exchange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace logcheck {

namespace {

// Starts the child and returns its process id.
pid_t startVerifier(const std::string &executable, const std::string &argument, int folderFd) {
    struct stat info;
    if (::stat(executable.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        throw AppError("Executable not found: \"" + executable + "\"");

    // Everything the child needs is made before the fork: between fork and exec the child may only use
    // calls that are safe there, since other threads of this process may hold locks.
    char *const argv[] = {const_cast<char *>(executable.c_str()), const_cast<char *>(argument.c_str()), nullptr};
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        throw AppError("Failed to Fork process");
    if (child == 0) {
        // No verifier outlives the program that waits for it, even one ended by SIGKILL, which has no
        // chance to end it; a parent already gone before this call leaves the child to end itself.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
        // A caller may hold its ending signals while it starts the verifier, so that it knows the verifier
        // before a signal can end it; the verifier itself starts with no signal held. A signal that comes for
        // the child before the exec meets the default action rather than the caller's handler; one the caller
        // was started ignoring stays ignored.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction action {};
            if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
                action.sa_handler = SIG_DFL;
                action.sa_flags = 0;
                ::sigaction(signal, &action, nullptr);
            }
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The verifier reads in.log and writes out.log in its working folder: the exchange folder, entered
        // here so that the caller's own working folder never changes. It is entered by its descriptor: a
        // folder renamed and replaced by another one since the caller opened it is not the one entered.
        if (::fchdir(folderFd) != 0)
            ::_exit(127);
        // The verifier's console report is not wanted: all three standard streams go to the null device,
        // and no other file of the window program stays open in the verifier.
        const int nullDevice = ::open("/dev/null", O_RDWR);
        if (nullDevice < 0)
            ::_exit(127);
        for (int fd = 0; fd <= 2; ++fd)
            if (nullDevice != fd && ::dup2(nullDevice, fd) < 0)
                ::_exit(127);
        ::close_range(3, ~0U, 0);
        ::execv(executable.c_str(), argv);
        ::_exit(127);
    }
    return child;
}

} // namespace

int verifierStatusFromWait(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -waitStatus;
}

VerifierRun::VerifierRun(const std::string &executable, const std::string &argument, const ExchangeFolder &folder,
                         std::optional<std::size_t> resultLines)
    : m_child(startVerifier(executable, argument, folder.fd())), m_total(resultLines),
      m_results(folder, exchange::out_log_name) {}

VerifierRun::~VerifierRun() {
    if (!m_done)
        cancel();
}

bool VerifierRun::reap(bool block) {
    if (m_done)
        return true;
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(m_child, &status, block ? 0 : WNOHANG);
    } while (waited < 0 && errno == EINTR);
    if (waited == 0)
        return false;
    m_done = true;
    m_exitStatus = waited == m_child ? verifierStatusFromWait(status) : -1;
    return true;
}

bool VerifierRun::finished() {
    return reap(false);
}

void VerifierRun::wait() {
    reap(true);
}

void VerifierRun::cancel(int graceMilliseconds) {
    if (m_done)
        return;
    m_cancelled = true;
    ::kill(m_child, SIGTERM);
    for (int waited = 0; waited < graceMilliseconds; waited += 10) {
        if (reap(false))
            return;
        ::usleep(10'000);
    }
    ::kill(m_child, SIGKILL);
    reap(true);
}

std::optional<std::size_t> VerifierRun::checked() {
    if (!m_total)
        return std::nullopt;
    return std::min(m_results.count(), *m_total);
}

VerifierRun startVerifierBesideProgram(const ExchangeFolder &folder, std::optional<std::size_t> resultLines) {
    return VerifierRun(verifierPathBeside(ownExecutablePath()), exchange::in_log_name, folder, resultLines);
}

bool followVerifierRun(VerifierRun &run, const std::function<void(const std::string &text)> &show) {
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    while (!run.finished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed < std::chrono::milliseconds(verifierProgressDelayMilliseconds))
            continue;
        const long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        show(verifierProgressText(run.checked(), run.total(), milliseconds));
        shown = true;
    }
    return shown;
}

} // namespace logcheck
