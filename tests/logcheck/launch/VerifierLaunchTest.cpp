// The verifier run against a stand-in program placed as sealcheck_file beside a pretended own executable.

#include "launch/VerifierLaunch.h"
#include "TestSupport.h"
#include "errors/AppError.h"
#include "files/ExchangeFolder.h"
#include "files/FileBytes.h"
#include "files/ProgramPath.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace logcheck;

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

// A program folder holding the verifier (or not), the pretended own executable in it, and the exchange folder
// elsewhere; the test's own working folder is a third one.
class VerifierLaunch : public testing::Test {
protected:
    VerifierLaunch()
        : m_programDir(m_dir.file("program")), m_workDir(m_dir.file("work")),
          m_created(std::filesystem::create_directories(m_programDir) &&
                    std::filesystem::create_directories(m_workDir)) {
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

    // Runs the verifier beside the program with one argument in the exchange folder, and waits; returns the
    // mapped exit status.
    int runVerifier(const std::string &argument, std::optional<std::size_t> resultLines = std::nullopt) {
        VerifierRun run(verifierPathBeside(ownExecutablePath()), argument, ExchangeFolder::open(m_workDir),
                        resultLines);
        run.wait();
        return run.exitStatus();
    }

    testsupport::TempDir m_dir;
    std::string m_programDir; // where the window program pretends to be installed
    std::string m_workDir;    // the exchange folder, elsewhere
    bool m_created;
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

    CapturedTerminal terminal(m_dir.file("terminal.txt"));
    const int status = runVerifier(c.argument);
    const std::string captured = terminal.captured();

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(captured, "");
}

INSTANTIATE_TEST_SUITE_P(VerifierLaunch, VerifierLaunchStatus, testing::ValuesIn(statusCases),
                         [](const testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST_F(VerifierLaunch, MissingVerifier) {
    try {
        const VerifierRun run = startVerifierBesideProgram(ExchangeFolder::open(m_workDir), std::nullopt);
        FAIL() << "no error raised";
    } catch (const AppError &error) {
        EXPECT_EQ(std::string(error.what()), "Executable not found: \"" + m_programDir + "/sealcheck_file\"");
    }
}

// A folder that is not there cannot be held, so no verifier is started for it.
TEST_F(VerifierLaunch, MissingExchangeFolder) {
    installVerifier(true);
    try {
        ExchangeFolder::open(m_dir.file("gone"));
        FAIL() << "no error raised";
    } catch (const AppError &error) {
        EXPECT_EQ(std::string(error.what()), "Unable to open folder \"" + m_dir.file("gone") + "\"");
    }
}

// Progress counts out.log's lines in the exchange folder, never more than the records in all; a log checked in
// one step has no count.
TEST_F(VerifierLaunch, ProgressCountsResultLinesInTheExchangeFolder) {
    installVerifier(true);
    const ExchangeFolder work = ExchangeFolder::open(m_workDir);
    VerifierRun counted(verifierPathBeside(ownExecutablePath()), "lines:5:0:exit:0", work, 3);
    counted.wait();
    EXPECT_EQ(counted.exitStatus(), 0);
    EXPECT_EQ(counted.checked(), std::optional<std::size_t>(3));
    EXPECT_EQ(counted.total(), std::optional<std::size_t>(3));

    VerifierRun partly(verifierPathBeside(ownExecutablePath()), "lines:2:0:exit:0", work, 9);
    partly.wait();
    EXPECT_EQ(partly.checked(), std::optional<std::size_t>(2));

    VerifierRun oneStep(verifierPathBeside(ownExecutablePath()), "lines:2:0:exit:0", work);
    oneStep.wait();
    EXPECT_EQ(oneStep.checked(), std::nullopt);
}

TEST_F(VerifierLaunch, ChildGetsOneArgumentAndNothingElse) {
    installVerifier(true);
    // Blanks, quotes and shell syntax reach the verifier as one unchanged argument, as no shell is involved.
    const std::string argument = "probe:probe 'report'; $HOME.txt";
    const std::string ownFolder = std::filesystem::current_path().string();
    ::setenv("SEALVIEW_PROBE", "inherited", 1);
    const int status = runVerifier(argument);
    ::unsetenv("SEALVIEW_PROBE");

    EXPECT_EQ(status, 0);
    // The child entered the exchange folder; this process stayed where it was.
    EXPECT_EQ(std::filesystem::current_path().string(), ownFolder);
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
    const int status = runVerifier("interrupt");
    ::sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(status, 7);
}

} // namespace
