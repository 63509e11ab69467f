#pragma once

#include <sys/types.h>

// A folder audit stopped by SIGINT, SIGTERM or SIGHUP: the verifiers running are ended, no further log is started,
// the exchange folders go with their workers, and the program then ends by the same signal. The signals are taken
// on a thread of their own (the others block them), so nothing here runs in a signal handler.
class AuditStop {
public:
    // Blocks the signals in this thread and every thread started after it, and starts the thread that waits for
    // them. A signal ignored when the program started stays ignored.
    AuditStop();
    // Ends the waiting thread; a signal that came meanwhile is raised again, now with its default action.
    ~AuditStop();
    AuditStop(const AuditStop &) = delete;
    AuditStop &operator=(const AuditStop &) = delete;

    static bool requested();
    // The verifier a worker waits for, so that a stop ends it; 0 again once it is reaped.
    static void running(int worker, pid_t pid);
};
