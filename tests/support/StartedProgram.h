#pragma once

#include "TestSupport.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// How a started program is placed: its working folder, variables set in its environment beside the test's own,
// and its standard input: the null device, a file, or bytes written through a pipe as it reads them.
struct ProgramSetting {
    std::string workingDir;
    std::vector<std::pair<std::string, std::string>> environment;
    std::optional<std::string> pipedInput;
    std::string inputFile;
};

// A program started without a shell, its output and errors caught in files so that it never blocks on a full
// pipe. One that is still running when the object goes is killed and waited for.
class StartedProgram {
public:
    StartedProgram(const std::string &program, const std::vector<std::string> &args, const ProgramSetting &setting);
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    pid_t pid() const { return m_pid; }
    // Whether it has not ended yet.
    bool running();
    // Waits for its end: exit status 0-255, or -signal when a signal ended it; what it wrote.
    ProgramResult wait();

private:
    TempDir m_capture;
    pid_t m_pid = -1;
    std::optional<int> m_waitStatus;
    std::thread m_writer;
};

// Started and waited for.
ProgramResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const ProgramSetting &setting);

} // namespace testsupport
