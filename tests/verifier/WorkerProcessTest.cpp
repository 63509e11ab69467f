// Worker processes: a short input starts none and a longer one no more than the batches it fills; a worker
// that ends before its lines are checked fails the whole run: a status other than 0 or the errors-counted one,
// a console line that says so, and an out.log that stops short, never one that passes for the complete result.
#include "VerifierHarness.h"
#include "line_pipeline.h"
#include "record_line.h"
#include "run_state.h"

#include "verifier_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// The processes whose parent is parent, read from /proc/PID/stat (field 4).
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR *proc = opendir("/proc");
    if (proc == nullptr)
        return children;
    while (const dirent *entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        // A process may end while its entry is read: the read then fails, and it is no child any more.
        std::string text;
        try {
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
        } catch (const std::exception &) {
            continue;
        }
        // The command name in parentheses may hold blanks; the fields after its closing parenthesis do not.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

struct Started {
    pid_t pid = -1;
    std::string consolePath;
};

// The verifier started on in.log in dir with SEALCHECK_THREADS=workers, its console into a file.
Started startVerifier(const TempDir &dir, const char *workers) {
    Started started;
    started.consolePath = dir.file("console.txt");
    started.pid = fork();
    if (started.pid == 0) {
        const int console = open(started.consolePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (console < 0 || chdir(dir.path().c_str()) != 0)
            _exit(127);
        dup2(console, 1);
        setenv("SEALCHECK_THREADS", workers, 1);
        const std::string program = verifierProgram();
        execl(program.c_str(), program.c_str(), exchange::in_log_name, static_cast<char *>(nullptr));
        _exit(127);
    }
    return started;
}

int exitStatusOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Enough lines that the workers are still busy when one of them is ended: every line the same good
// record, so it is signed only once.
constexpr int lineCount = 4000;

std::string busyInput() {
    const std::string line = testKey(sealsign::KeyKind::Secp256r1).recordLine(transactionRecord("1"));
    std::string text;
    for (int i = 0; i < lineCount; ++i)
        text += line + "\n";
    return text;
}

std::size_t lineCountOf(const std::string &text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class WorkerEnds : public testing::TestWithParam<int> {};

// Half way through, once out.log shows lines, one worker is ended by the signal of the row: the kill of an
// out-of-memory killer or a person, a crash, a plain termination.
TEST_P(WorkerEnds, RunFailsAndResultStopsShort) {
    TempDir dir;
    writeFile(dir.file(exchange::in_log_name), busyInput());
    const Started verifier = startVerifier(dir, "2");
    ASSERT_GT(verifier.pid, 0);

    std::vector<pid_t> workers;
    for (int tries = 0; tries < 20000; ++tries) {
        workers = childrenOf(verifier.pid);
        if (!workers.empty() && fileExists(dir.file(exchange::out_log_name)) &&
            !readFile(dir.file(exchange::out_log_name)).empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(workers.empty()) << "no worker process was started";
    kill(workers.front(), GetParam());

    const int status = exitStatusOf(verifier.pid);
    const std::string console = readFile(verifier.consolePath);
    const std::string outLog = readFile(dir.file(exchange::out_log_name));
    EXPECT_EQ(status, exchange::exit_file_error);
    // A crash may be caught by a sanitizer's handler, which then exits; a kill never is.
    const std::string said = GetParam() == SIGKILL ? "a check process was ended by signal 9" : "a check process ";
    EXPECT_NE(console.find("\n  ! Could not check every line of in.log: " + said), std::string::npos)
        << console.substr(console.size() > 300 ? console.size() - 300 : 0);
    EXPECT_EQ(console.find("Verification of"), std::string::npos);
    EXPECT_EQ(console.find("sequence3"), std::string::npos) << "no end-of-run check on a part of the lines";
    EXPECT_LT(lineCountOf(outLog), static_cast<std::size_t>(lineCount));
    for (const pid_t worker : workers)
        EXPECT_TRUE(kill(worker, 0) != 0 && errno == ESRCH) << "worker " << worker << " outlived the run";
}

INSTANTIATE_TEST_SUITE_P(Signals, WorkerEnds, testing::Values(SIGKILL, SIGSEGV, SIGTERM),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == SIGKILL   ? std::string("Killed")
                                    : info.param == SIGSEGV ? std::string("Crashed")
                                                            : std::string("Terminated");
                         });

// The same input checked to its end by the same number of workers: the reference the failed runs fall short
// of, and proof that the workers themselves end cleanly.
TEST(WorkerEnds, UndisturbedRunIsComplete) {
    TempDir dir;
    writeFile(dir.file(exchange::in_log_name), busyInput());
    const Started verifier = startVerifier(dir, "2");
    ASSERT_GT(verifier.pid, 0);
    EXPECT_EQ(exitStatusOf(verifier.pid), exchange::exit_errors_counted); // one number on every line
    EXPECT_EQ(lineCountOf(readFile(dir.file(exchange::out_log_name))), static_cast<std::size_t>(lineCount));
}

struct LineCountCase {
    const char *name;
    unsigned lines;
    unsigned workerLimit;
    unsigned mostWorkers; // the batches the lines fill
    unsigned leastWorkers;
};

void PrintTo(const LineCountCase &c, std::ostream *out) {
    *out << c.name;
}

class WorkersForLines : public testing::TestWithParam<LineCountCase> {};

// The pipeline on its own, its console and out.log in memory: how many workers it forked for the lines, and
// that every line still got its result line.
TEST_P(WorkersForLines, NoMoreThanTheLinesFill) {
    const LineCountCase &c = GetParam();
    const std::string line = testKey(sealsign::KeyKind::Secp256r1).recordLine(transactionRecord("1"));
    char *consoleBytes = nullptr;
    std::size_t consoleSize = 0;
    char *resultBytes = nullptr;
    std::size_t resultSize = 0;
    auto state = std::make_unique<sealcheck::run_state>();
    sealcheck::reset_run_state(*state);
    state->console = open_memstream(&consoleBytes, &consoleSize);
    state->result_file = open_memstream(&resultBytes, &resultSize);
    unsigned started = 0;
    {
        sealcheck::line_pipeline pipeline(*state, c.workerLimit);
        std::string copy;
        for (unsigned i = 0; i < c.lines; ++i) {
            copy = line;
            pipeline.add(copy.data(), copy.size());
        }
        pipeline.finish();
        EXPECT_FALSE(pipeline.failed());
        started = pipeline.workers_started();
    }
    std::fclose(state->console);
    std::fclose(state->result_file);
    const std::string results(resultBytes, resultSize);
    std::free(consoleBytes);
    std::free(resultBytes);
    EXPECT_LE(started, c.mostWorkers);
    EXPECT_GE(started, c.leastWorkers);
    EXPECT_EQ(lineCountOf(results), c.lines);
}

// The first two lines are checked in this process, the first batch waits for 32 lines and each after it
// holds 16.
const LineCountCase lineCountCases[] = {
    {"OneLine", 1, 6, 0, 0},          {"TwentyLines", 20, 6, 0, 0},      {"ThirtyThreeLines", 33, 6, 0, 0},
    {"ThirtyFourLines", 34, 6, 1, 0}, {"TwoHundredLines", 200, 6, 6, 1}, {"TwoHundredLinesTwoWorkers", 200, 2, 2, 1},
};

INSTANTIATE_TEST_SUITE_P(LineCounts, WorkersForLines, testing::ValuesIn(lineCountCases),
                         [](const testing::TestParamInfo<LineCountCase> &info) { return info.param.name; });

// A run state whose console and out.log are in memory.
struct MemoryRunState {
    std::unique_ptr<sealcheck::run_state> state = std::make_unique<sealcheck::run_state>();
    char *consoleBytes = nullptr;
    std::size_t consoleSize = 0;
    char *resultBytes = nullptr;
    std::size_t resultSize = 0;

    MemoryRunState() {
        sealcheck::reset_run_state(*state);
        state->console = open_memstream(&consoleBytes, &consoleSize);
        state->result_file = open_memstream(&resultBytes, &resultSize);
    }
    ~MemoryRunState() {
        close();
        std::free(consoleBytes);
        std::free(resultBytes);
    }
    MemoryRunState(const MemoryRunState &) = delete;
    MemoryRunState &operator=(const MemoryRunState &) = delete;
    // out.log as written, once the streams are closed.
    std::string results() {
        close();
        return std::string(resultBytes, resultSize);
    }

private:
    void close() {
        if (state->console != nullptr)
            std::fclose(state->console);
        if (state->result_file != nullptr)
            std::fclose(state->result_file);
        state->console = nullptr;
        state->result_file = nullptr;
    }
};

struct InputSizeCase {
    const char *name;
    unsigned lines;
    unsigned workerLimit;
    unsigned workersAtOnce; // forked together once the first two lines are checked
};

void PrintTo(const InputSizeCase &c, std::ostream *out) {
    *out << c.name;
}

class WorkersForInputSize : public testing::TestWithParam<InputSizeCase> {};

// Told the input's size, the pipeline forks one worker for every two batches of the lines still to come
// (estimated from the first lines' length), up to its limit, all as soon as the two lines that build the key's
// tables are checked; and still every line gets its result line, in order.
TEST_P(WorkersForInputSize, ForkedTogetherAfterTheFirstLines) {
    const InputSizeCase &c = GetParam();
    std::vector<std::string> lines;
    std::uint64_t bytes = 0;
    for (unsigned i = 1; i <= c.lines; ++i) {
        lines.push_back(testKey(sealsign::KeyKind::Secp256r1).recordLine(transactionRecord(std::to_string(i))));
        bytes += lines.back().size() + 1;
    }
    MemoryRunState run;
    {
        sealcheck::line_pipeline pipeline(*run.state, c.workerLimit);
        pipeline.expect_input_bytes(bytes);
        std::string copy;
        for (unsigned i = 0; i < c.lines; ++i) {
            copy = lines[i];
            pipeline.add(copy.data(), copy.size());
            if (i == 2) {
                EXPECT_EQ(pipeline.workers_started(), c.workersAtOnce);
            }
        }
        pipeline.finish();
        EXPECT_FALSE(pipeline.failed());
        EXPECT_GE(pipeline.workers_started(), c.workersAtOnce);
    }
    const std::string results = run.results();
    EXPECT_EQ(lineCountOf(results), c.lines);
    std::string expected;
    for (unsigned i = 1; i <= c.lines; ++i)
        expected += transactionRecord(std::to_string(i)) + exchange::ok_marker + "\n";
    EXPECT_EQ(results, expected);
}

// The first two lines are checked in this process; a worker is forked for every 32 lines after them (the counts
// stay clear of the multiples of 32, since the estimate follows the lines' lengths, which differ a little).
const InputSizeCase inputSizeCases[] = {
    {"TwentyLinesForkNone", 20, 6, 0},      {"ThirtyLinesForkNone", 30, 6, 0},
    {"FortyLinesForkOne", 40, 6, 1},        {"HundredTenLinesForkThree", 110, 6, 3},
    {"FourHundredLinesForkSix", 400, 6, 6}, {"FourHundredLinesTwoAtMost", 400, 2, 2},
};

INSTANTIATE_TEST_SUITE_P(InputSizes, WorkersForInputSize, testing::ValuesIn(inputSizeCases),
                         [](const testing::TestParamInfo<InputSizeCase> &info) { return info.param.name; });

} // namespace
