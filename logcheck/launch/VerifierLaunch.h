#pragma once

#include "launch/ResultLineCounter.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace logcheck {

class ExchangeFolder;

// Running the verifier sealcheck_file as a child process in an exchange folder, where it reads in.log and
// writes out.log. The caller never changes its own working folder: the child changes into the folder before
// the verifier starts, by the folder's descriptor, so the verifier works in the very folder the caller holds
// whatever has been renamed meanwhile.
//
// How a run ended (exitStatus):
//   -1      while the run goes on; stays when waiting for the child fails
//   0-255   the verifier's exit code (the low 8 bits of what it returned: -102 arrives as 154)
//   127     the child was made but could not enter the folder or execute the verifier (for example, no
//           execute permission)
//   < -1    a signal ended it: the raw wait status, negated (signal n without a core dump gives -n)

// The verifier running as a child process while its caller goes on working: a window that keeps repainting, a
// report that shows how far the check is. A child still running when the object goes is ended and reaped, so
// no verifier outlives its run.
class VerifierRun {
public:
    // Starts the executable with one argument, no shell, the environment inherited, standard input, output
    // and error on the null device, in folder. resultLines is what a finished run writes to out.log before its
    // missing-sequence lines, for showing progress; none for a log checked in one step. Errors:
    // "Executable not found: " with the quoted path when there is no file, "Failed to Fork process" when no
    // child can be made.
    VerifierRun(const std::string &executable, const std::string &argument, const ExchangeFolder &folder,
                std::optional<std::size_t> resultLines = std::nullopt);
    ~VerifierRun();
    VerifierRun(const VerifierRun &) = delete;
    VerifierRun &operator=(const VerifierRun &) = delete;

    // Whether the child has ended; collects its status when it has. Never blocks.
    bool finished();
    // Blocks until the child has ended.
    void wait();
    // Ends the child: SIGTERM, and SIGKILL when it is still there after the grace time; returns once it is
    // reaped.
    void cancel(int graceMilliseconds = 2000);
    bool cancelled() const { return m_cancelled; }
    // The mapped status once finished() is true or wait() or cancel() returned; -1 before, and -1 when
    // waiting for the child failed.
    int exitStatus() const { return m_exitStatus; }
    // The child's process id; once the child is reaped, it may be another process's.
    pid_t pid() const { return m_child; }

    // How far the run is: the records checked so far (the lines of out.log, at most total()), or none for a
    // log checked in one step.
    std::optional<std::size_t> checked();
    std::optional<std::size_t> total() const { return m_total; }

private:
    // One waitpid; true when the child is gone (status collected, or the wait failed).
    bool reap(bool block);

    pid_t m_child = -1;
    bool m_done = false;
    bool m_cancelled = false;
    int m_exitStatus = -1;
    std::optional<std::size_t> m_total;
    ResultLineCounter m_results;
};

// The verifier sealcheck_file beside the running program, started on in.log of folder.
VerifierRun startVerifierBesideProgram(const ExchangeFolder &folder, std::optional<std::size_t> resultLines);

// Waits for a run while a person at a terminal sees how far it is: once the run has taken longer than
// verifierProgressDelayMilliseconds, show is called about ten times a second with the progress text. Returns
// whether show was called.
bool followVerifierRun(VerifierRun &run, const std::function<void(const std::string &text)> &show);

// The verifier's status from a raw wait status: the exit code, or the negated wait status of a signal.
int verifierStatusFromWait(int waitStatus);

} // namespace logcheck
