/*
 * Starts a program with fork and execv, feeds its standard input and gathers what it wrote once it
 * has ended. The constructor sends output and errors to files in the capture folder, and a thread
 * writes piped input. running() and wait() both reap the child into m_waitStatus, so whichever
 * sees the end first spares the other a second waitpid.
 */
#include "StartedProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

StartedProgram::StartedProgram(const std::string &program, const std::vector<std::string> &args,
                               const ProgramSetting &setting) {
    // The pointers borrow from program and args, which outlive the execv call; the closing null
    // ends the list.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string outPath = m_capture.file("stdout");
    const std::string errPath = m_capture.file("stderr");

    int pipeEnds[2] = {-1, -1};
    // Close-on-exec keeps the program from holding the write end of its own input, which would
    // hide the end of input from it. The dup2 copies stay open.
    if (setting.pipedInput && ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        const int in = setting.pipedInput
                           ? pipeEnds[0]
                           : ::open(setting.inputFile.empty() ? "/dev/null" : setting.inputFile.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Files are opened before chdir, so a relative inputFile counts from the caller's folder,
        // but a relative program path from workingDir. Status 126 means this setup failed, 127
        // that execv did.
        if (in < 0 || out < 0 || err < 0 || (!setting.workingDir.empty() && ::chdir(setting.workingDir.c_str()) != 0))
            ::_exit(126);
        for (const auto &[name, value] : setting.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (setting.pipedInput) {
        ::close(pipeEnds[0]);
        // A reader that stops early closes the pipe: the rest is not written.
        std::signal(SIGPIPE, SIG_IGN);
        // The thread has its own copy of the bytes, so setting may go first.
        m_writer = std::thread([fd = pipeEnds[1], bytes = *setting.pipedInput] {
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0)
                    break;
                done += static_cast<std::size_t>(wrote);
            }
            ::close(fd);
        });
    }
}

StartedProgram::~StartedProgram() {
    // Killing comes before joining: a writer blocked on a full pipe is freed once the reader is
    // gone.
    if (running()) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    if (m_writer.joinable())
        m_writer.join();
}

bool StartedProgram::running() {
    if (m_waitStatus || m_pid <= 0)
        return false;
    int status = 0;
    const pid_t waited = ::waitpid(m_pid, &status, WNOHANG);
    if (waited == m_pid)
        m_waitStatus = status;
    return !m_waitStatus;
}

ProgramResult StartedProgram::wait() {
    while (!m_waitStatus) {
        int status = 0;
        const pid_t waited = ::waitpid(m_pid, &status, 0);
        if (waited == m_pid)
            m_waitStatus = status;
        else if (waited < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    if (m_writer.joinable())
        m_writer.join();
    ProgramResult result;
    // Exit code 3 gives 3; death by SIGKILL gives -9.
    if (WIFEXITED(*m_waitStatus))
        result.exitStatus = WEXITSTATUS(*m_waitStatus);
    else if (WIFSIGNALED(*m_waitStatus))
        result.exitStatus = -WTERMSIG(*m_waitStatus);
    result.standardOutput = readFile(m_capture.file("stdout"));
    result.standardError = readFile(m_capture.file("stderr"));
    return result;
}

ProgramResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const ProgramSetting &setting) {
    StartedProgram started(program, args, setting);
    return started.wait();
}

} // namespace testsupport
