#pragma once

#include "files/TemporaryExchangeFolder.h"

#include <optional>
#include <string>

#include <sys/types.h>

// sealreport's exchange folder for in.log and out.log, a private folder made in the temporary folder, so
// that nothing in the caller's folder is touched. It is held by descriptor from the moment it is made until it
// is removed, and so is the temporary folder it stands in (TemporaryExchangeFolder). It is removed when
// the object goes, and also when the program is ended by SIGINT, SIGTERM or SIGHUP meanwhile: the verifier
// still running is ended first, the folder is emptied and removed, and the program then ends by the same
// signal, with the status a shell expects of it. A signal ignored when the program started stays ignored.
// Only SIGKILL leaves the folder. The handling stays for the rest of the program once a folder was made, and
// also removes the temporary file of an evidence report being written (removeUnfinishedPdf).
class ReportFolder {
public:
    // Error: "Cannot create a temporary folder"; a $TMPDIR that is no folder raises the library's own
    // filesystem error.
    ReportFolder();
    ~ReportFolder();
    ReportFolder(const ReportFolder &) = delete;
    ReportFolder &operator=(const ReportFolder &) = delete;

    const logcheck::ExchangeFolder &exchange() const { return m_folder->exchange(); }
    const std::string &path() const { return m_folder->path(); }

    // The verifier started in the folder, ended before the folder goes on a signal; 0 when none runs.
    static void setRunningVerifier(pid_t pid);

private:
    void removeNow();

    std::optional<logcheck::TemporaryExchangeFolder> m_folder;
};
