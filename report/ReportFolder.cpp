#include "ReportFolder.h"

#include "launch/SignalsHeld.h"

#include "evidence/PdfFlow.h"

#include <array>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace logcheck;

namespace {

// What the signal handler works with, all set up before it may run: a signal handler may not allocate, so
// the folder's name waits in a fixed buffer, and the folder and the temporary folder that holds it are
// reached through descriptors kept open.
char folderName[NAME_MAX + 1];
int parentFd = -1;
int folderFd = -1;
volatile std::sig_atomic_t folderMade = 0;
volatile std::sig_atomic_t verifierPid = 0;

// The thread that set the handler up, which holds the ending signals while it records what the handler reads:
// a signal another thread catches (the digest's, the reports') is passed on to it, to be handled once it may be.
pthread_t handlingThread;

extern "C" void cleanUpAndEnd(int signal) {
    if (!::pthread_equal(::pthread_self(), handlingThread)) {
        ::pthread_kill(handlingThread, signal);
        return;
    }
    // Only a child not yet reaped is ours to end: a process id already collected may have been reused.
    if (const pid_t child = verifierPid; child > 0) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
    }
    if (folderMade != 0)
        TemporaryExchangeFolder::removeFolder(parentFd, folderFd, folderName);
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
    handlingThread = ::pthread_self();
    catchEndingSignals(cleanUpAndEnd);
}

} // namespace

ReportFolder::ReportFolder() {
    catchCleanUpSignals();
    const SignalsHeld held;
    m_folder.emplace("sealreport");
    parentFd = m_folder->parentFd();
    folderFd = m_folder->exchange().fd();
    std::strcpy(folderName, m_folder->name());
    folderMade = 1;
}

ReportFolder::~ReportFolder() {
    removeNow();
}

void ReportFolder::removeNow() {
    const SignalsHeld held;
    folderMade = 0;
    m_folder.reset();
    folderFd = -1;
    parentFd = -1;
}

void ReportFolder::setRunningVerifier(pid_t pid) {
    verifierPid = pid;
}
