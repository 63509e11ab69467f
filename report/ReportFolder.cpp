#include "ReportFolder.h"

#include "evidence/PdfFlow.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace logcheck;

namespace {

constexpr std::array<int, 3> cleanUpSignals = {SIGINT, SIGTERM, SIGHUP};

// What the signal handler works with, all set up before it may run: a signal handler may not allocate,
// so the folder's path waits in a fixed buffer and the folder is read through a descriptor kept open.
char folderPath[PATH_MAX];
int folderFd = -1;
volatile std::sig_atomic_t folderMade = 0;
volatile std::sig_atomic_t verifierPid = 0;

// Blocks the clean-up signals while the folder is being made or removed, so that the handler never sees
// it half recorded.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : cleanUpSignals)
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_previous;
};

// Empties the folder and removes it, with calls that are safe in a signal handler. A verifier that was
// not known to the handler may still add out.log while the folder is being emptied, so it tries a few
// times.
void removeFolderNow() {
    alignas(struct dirent64) static char entries[4096];
    for (int round = 0; round < 10; ++round) {
        ::lseek(folderFd, 0, SEEK_SET);
        for (ssize_t n; (n = ::getdents64(folderFd, entries, sizeof entries)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(entries + at);
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(folderFd, entry->d_name, 0);
                at += entry->d_reclen;
            }
        }
        if (::rmdir(folderPath) == 0 || errno != ENOTEMPTY)
            return;
    }
}

extern "C" void cleanUpAndEnd(int signal) {
    // Only a child not yet reaped is ours to end: a process id already collected may have been reused.
    if (const pid_t child = verifierPid; child > 0) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
    }
    if (folderMade != 0)
        removeFolderNow();
    // The evidence report is written after the folder has gone; its temporary file beside the target goes too.
    removeUnfinishedPdf();
    // Ended by the signal itself once this handler returns, as if it had never been caught.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void catchCleanUpSignals() {
    static bool caught = false;
    if (caught)
        return;
    caught = true;
    struct sigaction action {};
    action.sa_handler = cleanUpAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : cleanUpSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : cleanUpSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

ReportFolder::ReportFolder() {
    catchCleanUpSignals();
    const SignalsHeld held;
    m_folder.emplace("sealreport");
    const std::string &made = m_folder->path();
    if (made.size() >= sizeof folderPath) {
        m_folder.reset();
        throw std::runtime_error("Cannot create a temporary folder");
    }
    std::memcpy(folderPath, made.c_str(), made.size() + 1);
    folderFd = ::open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        m_folder.reset();
        throw std::runtime_error("Cannot create a temporary folder");
    }
    folderMade = 1;
}

ReportFolder::~ReportFolder() {
    removeNow();
}

void ReportFolder::removeNow() {
    const SignalsHeld held;
    m_folder.reset();
    folderMade = 0;
    ::close(folderFd);
    folderFd = -1;
}

void ReportFolder::setRunningVerifier(pid_t pid) {
    verifierPid = pid;
}
