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

#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace logcheck;

namespace {

constexpr std::array<int, 3> cleanUpSignals = {SIGINT, SIGTERM, SIGHUP};

// What the signal handler works with, all set up before it may run: a signal handler may not allocate, so
// the folder's name waits in a fixed buffer, and the folder and the temporary folder that holds it are
// reached through descriptors kept open.
char folderName[NAME_MAX + 1];
int parentFd = -1;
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

// Whether the folder's name in the temporary folder still stands for the folder this program made: once it
// was renamed, whatever now bears the name is someone else's and stays.
bool nameStillOurs() {
    struct stat ours;
    struct stat named;
    return ::fstat(folderFd, &ours) == 0 && ::fstatat(parentFd, folderName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
}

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
        if (!nameStillOurs())
            return;
        if (::unlinkat(parentFd, folderName, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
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

// A fresh name for the folder: sealreport- and six letters or digits from the system's random source.
bool randomFolderName(char (&name)[NAME_MAX + 1]) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return false;
    std::strcpy(name, "sealreport-XXXXXX");
    for (std::size_t i = 0; i < sizeof random; ++i)
        name[11 + i] = letters[random[i] % (sizeof letters - 1)];
    return true;
}

} // namespace

ReportFolder::ReportFolder() {
    catchCleanUpSignals();
    const SignalsHeld held;
    const std::string parent = std::filesystem::temp_directory_path().string();
    const std::runtime_error cannotCreate("Cannot create a temporary folder");
    parentFd = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        throw cannotCreate;
    int made = -1;
    for (int tries = 0; tries < 100 && made != 0; ++tries) {
        if (!randomFolderName(folderName))
            break;
        made = ::mkdirat(parentFd, folderName, 0700);
        if (made != 0 && errno != EEXIST)
            break;
    }
    // Opened by the name just made; what was opened must then be a folder of this user's that no one else may
    // enter, or the name was given to another folder in between.
    const int fd = made == 0 ? ::openat(parentFd, folderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        if (fd >= 0)
            ::close(fd);
        ::close(parentFd);
        parentFd = -1;
        throw cannotCreate;
    }
    folderFd = fd;
    m_folder.emplace(fd, (std::filesystem::path(parent) / folderName).string());
    folderMade = 1;
}

ReportFolder::~ReportFolder() {
    removeNow();
}

void ReportFolder::removeNow() {
    const SignalsHeld held;
    if (folderMade != 0)
        removeFolderNow();
    folderMade = 0;
    m_folder.reset();
    folderFd = -1;
    ::close(parentFd);
    parentFd = -1;
}

void ReportFolder::setRunningVerifier(pid_t pid) {
    verifierPid = pid;
}
