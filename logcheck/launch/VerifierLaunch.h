#pragma once

#include <sys/types.h>

#include <string>

// Starting the verifier sealcheck_file as a child process.

// How the last verifier run ended:
//   -1      set when a run starts; stays when the launch fails with an error or waiting for the child fails
//   0-255   the verifier's exit code (the low 8 bits of what it returned: -102 arrives as 154)
//   127     the child was made but could not execute the verifier (for example, no execute permission)
//   < -1    a signal ended it: the raw wait status, negated (signal n without a core dump gives -n)
extern int VerifierExitStatus;

// Runs sealcheck_file from the folder of the window program's own executable with fileName as its one
// argument, and waits for it. Errors: "Executable not found: " with the quoted path when there is no file,
// "Failed to Fork process" when no child can be made; VerifierExitStatus is -1 after either.
void RunVerifier(const std::string &fileName);

// RunVerifier's work for any executable path: one argument, no shell, working folder and environment
// inherited, standard input, output and error on the null device, the outcome in exitStatus.
void launchVerifier(const std::string &executable, const std::string &argument, int &exitStatus);

// The verifier running as a child process while its caller goes on working: a window that keeps
// repainting, a report that shows how far the check is. It ends the way RunVerifier's does and its exit
// status follows the same mapping; a child still running when the object goes is ended and reaped, so no
// verifier outlives its run.
class VerifierProcess {
public:
    // Starts the executable with one argument as launchVerifier does; the same errors.
    VerifierProcess(const std::string &executable, const std::string &argument);
    ~VerifierProcess();
    VerifierProcess(const VerifierProcess &) = delete;
    VerifierProcess &operator=(const VerifierProcess &) = delete;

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

private:
    // One waitpid; true when the child is gone (status collected, or the wait failed).
    bool reap(bool block);

    pid_t m_child = -1;
    bool m_done = false;
    bool m_cancelled = false;
    int m_exitStatus = -1;
};

// The verifier sealcheck_file beside the running program, started in the background on fileName as
// RunVerifier starts it.
VerifierProcess startVerifierBesideProgram(const std::string &fileName);

// The verifier's status from a raw wait status: the exit code, or the negated wait status of a signal.
int verifierStatusFromWait(int waitStatus);

// How a run that did not end by itself ended, for a person: "cancelled", "the verifier was ended by signal
// 9", "the verifier's exit status 155", "waiting for the verifier failed".
std::string verifierEndText(int exitStatus, bool cancelled);
