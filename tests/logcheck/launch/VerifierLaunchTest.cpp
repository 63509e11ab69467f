// The verifier launch against a stand-in program placed as sealcheck_file beside a pretended own executable.

#include "AppError.h"
#include "FileBytes.h"
#include "ProgramPath.h"
#include "TestSupport.h"
#include "VerifierLaunch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends this process's standard output and standard error to a file while it lives, so a test can see
// whether anything reached them.
class CapturedTerminal {
public:
    explicit CapturedTerminal(const std::string &file) : m_file(file) {
        std::fflush(stdout);
        std::fflush(stderr);
        m_savedOut = ::dup(1);
        m_savedErr = ::dup(2);
        const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedTerminal() { restore(); }

    // What reached the terminal; the terminal is the test's own again afterwards.
    std::string captured() {
        restore();
        return readFileBytes(m_file);
    }

private:
    void restore() {
        if (m_savedOut < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_savedOut, 1);
        ::dup2(m_savedErr, 2);
        ::close(m_savedOut);
        ::close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }

    std::string m_file;
    int m_savedOut;
    int m_savedErr;
};

// A program folder holding the verifier (or not), the pretended own executable in it, and the working folder
// elsewhere, entered for the test.
class VerifierLaunch : public testing::Test {
protected:
    VerifierLaunch()
        : m_programDir(m_dir.file("program")), m_workDir(m_dir.file("work")),
          m_created(std::filesystem::create_directories(m_programDir) &&
                    std::filesystem::create_directories(m_workDir)),
          m_inWorkDir(m_workDir) {
        setOwnExecutablePathForTesting(m_programDir + "/sealview");
    }
    ~VerifierLaunch() override { setOwnExecutablePathForTesting(std::nullopt); }

    void SetUp() override { ASSERT_TRUE(m_created); }

    void installVerifier(bool executable) {
        namespace fs = std::filesystem;
        const fs::path target = m_programDir + "/sealcheck_file";
        fs::copy_file(STANDIN_PROGRAM, target);
        fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write;
        if (executable)
            permissions |= fs::perms::owner_exec;
        fs::permissions(target, permissions);
    }

    testsupport::TempDir m_dir;
    std::string m_programDir; // where the window program pretends to be installed
    std::string m_workDir;    // the working folder, elsewhere
    bool m_created;
    testsupport::WorkingDirectory m_inWorkDir;
};

struct StatusCase {
    const char *name;
    const char *argument;
    bool executable;
    int status;
};

const StatusCase statusCases[] = {
    {"Exit0", "exit:0", true, 0},
    {"Return102ArrivesAs154", "exit:-102", true, 154},
    {"Exit255", "exit:255", true, 255},
    {"NoExecutePermission", "exit:0", false, 127},
    {"EndedBySigterm", "signal:15", true, -SIGTERM},
    {"EndedBySigkill", "signal:9", true, -SIGKILL},
};

class VerifierLaunchStatus : public VerifierLaunch, public testing::WithParamInterface<StatusCase> {};

// The status arrives as the verifier ended, and nothing of the child reaches the terminal.
TEST_P(VerifierLaunchStatus, ArrivesAsTheChildEnded) {
    const StatusCase &c = GetParam();
    installVerifier(c.executable);

    VerifierExitStatus = 4711;
    CapturedTerminal terminal(m_dir.file("terminal.txt"));
    RunVerifier(c.argument);
    const std::string captured = terminal.captured();

    EXPECT_EQ(VerifierExitStatus, c.status);
    EXPECT_EQ(captured, "");
}

INSTANTIATE_TEST_SUITE_P(VerifierLaunch, VerifierLaunchStatus, testing::ValuesIn(statusCases),
                         [](const testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST_F(VerifierLaunch, MissingVerifier) {
    VerifierExitStatus = 0;
    try {
        RunVerifier("in.log");
        FAIL() << "no error raised";
    } catch (const AppError &error) {
        EXPECT_EQ(std::string(error.what()), "Executable not found: \"" + m_programDir + "/sealcheck_file\"");
    }
    EXPECT_EQ(VerifierExitStatus, -1);
}

TEST_F(VerifierLaunch, ChildGetsOneArgumentAndNothingElse) {
    installVerifier(true);
    // Blanks, quotes and shell syntax reach the verifier as one unchanged argument, as no shell is involved.
    const std::string argument = "probe:probe 'report'; $HOME.txt";
    ::setenv("SEALVIEW_PROBE", "inherited", 1);
    RunVerifier(argument);
    ::unsetenv("SEALVIEW_PROBE");

    EXPECT_EQ(VerifierExitStatus, 0);
    const std::string folder = std::filesystem::canonical(m_workDir).string();
    const std::string expected = "arguments=1\n"
                                 "argument=" +
                                 argument +
                                 "\n"
                                 "folder=" +
                                 folder +
                                 "\n"
                                 "variable=inherited\n"
                                 "null streams=111\n";
    EXPECT_EQ(readFileBytes(m_workDir + "/probe 'report'; $HOME.txt"), expected);
}

void ignoreSignal(int) {}

TEST_F(VerifierLaunch, InterruptedWaitGoesOn) {
    installVerifier(true);
    // A handler installed without SA_RESTART makes the wait return early with EINTR.
    struct sigaction interrupting = {};
    struct sigaction previous = {};
    interrupting.sa_handler = ignoreSignal;
    sigemptyset(&interrupting.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &interrupting, &previous), 0);
    RunVerifier("interrupt");
    ::sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(VerifierExitStatus, 7);
}

} // namespace
