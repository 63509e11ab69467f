#include "VerifierLaunch.h"

#include "AppError.h"
#include "FileNames.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int VerifierExitStatus = -1;

void launchVerifier(const std::string &executable, const std::string &argument, int &exitStatus) {
    exitStatus = -1;
    struct stat info;
    if (::stat(executable.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        throw AppError("Executable not found: \"" + executable + "\"");

    // Everything the child needs is made before the fork: between fork and exec the child may only use
    // calls that are safe there, since other threads of this process may hold locks.
    char *const argv[] = {const_cast<char *>(executable.c_str()), const_cast<char *>(argument.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0)
        throw AppError("Failed to Fork process");
    if (child == 0) {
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

    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child)
        return;
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -status;
}

void RunVerifier(const std::string &fileName) {
    VerifierExitStatus = -1;
    launchVerifier(verifierPathBeside(ownExecutablePath()), fileName, VerifierExitStatus);
}
