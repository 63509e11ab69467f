#pragma once

#include <filesystem>

#include <sys/types.h>

// sealreport's private working folder for in.log and out.log, made in the temporary folder and entered, so
// that nothing in the caller's folder is touched. It is removed when the object goes, and also when the
// program is ended by SIGINT, SIGTERM or SIGHUP meanwhile: the verifier still running is ended first, the
// folder is emptied and removed, and the program then ends by the same signal, with the status a shell
// expects of it. A signal ignored when the program started stays ignored. Only SIGKILL leaves the folder.
// The handling stays for the rest of the program once a folder was made, and also removes the temporary file
// of an evidence report being written (removeUnfinishedPdf).
class PrivateFolder {
public:
    // Error: "Cannot create a temporary folder".
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // The verifier started in the folder, ended before the folder goes on a signal; 0 when none runs.
    static void setRunningVerifier(pid_t pid);

private:
    void removeNow();

    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};
