/*
 * Runs a program as a child process and returns its exit status and both output streams, with
 * helpers for temporary folders, the working folder and whole files. runProgram points the child's
 * output at two files in a TempDir, waits for the child to end, and only then reads them back with
 * readFile. Failures in the parent are thrown, while a child that cannot start its program shows
 * only as an exit status. The two folder classes undo their effect in the destructor and ignore
 * errors there, as a destructor must not throw.
 */
#include "TestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace logcheck;

namespace testsupport {

TempDir::~TempDir() {
    // The folder itself goes with m_folder, once it can be read again.
    std::error_code ignored;
    std::filesystem::permissions(path(), std::filesystem::perms::owner_all, ignored);
}

// The old folder is stored before the change. If dir cannot be entered this throws with the folder
// unchanged, and no destructor runs.
WorkingDirectory::WorkingDirectory(const std::string &dir) : m_previous(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

namespace {

std::string drain(int fd) {
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    return out;
}

} // namespace

ProgramResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::string &workingDir) {
    // Output goes to files rather than pipes, so a chatty program can never block on a full pipe.
    TempDir capture;
    const std::string outPath = capture.file("stdout");
    const std::string errPath = capture.file("stderr");

    // These pointers borrow from program and args, so both must stay alive until execv.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    // The child leaves with _exit, so it neither flushes stdio buffers copied from the parent nor
    // runs its exit handlers. 126 means the setup failed, 127 that execv did.
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(workingDir.c_str()) != 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // No PATH search happens here, and a relative program path is resolved from workingDir
        // because chdir came first.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    ProgramResult result;
    // An exit with 2 gives 2; an end by SIGKILL gives -9.
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitStatus = -WTERMSIG(status);
    result.standardOutput = readFile(outPath);
    result.standardError = readFile(errPath);
    return result;
}

std::string binDir() {
    return SEAL_BIN_DIR;
}

std::string testDataDir() {
    return SEAL_TEST_DATA_DIR;
}

std::string readFile(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot read " + path);
    std::string text = drain(fd);
    close(fd);
    return text;
}

bool fileExists(const std::string &path) {
    return std::filesystem::exists(path);
}

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// "a\n\nb" gives "a", "" and "b"; an empty text gives no lines.
std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace testsupport
