/*
 * Checks the logs found under the given folders on several threads and writes their summary lines
 * in a fixed order. Workers draw indexes from a shared counter and put each result into its slot
 * of done, while the calling thread waits for the slots one after another and does all the
 * writing, so the outputs need no lock. The outputs are opened before a worker starts and finished
 * before the AuditStop goes out of scope, since its destructor may end the program.
 */
#include "FolderAudit.h"

#include "AuditStop.h"
#include "SummaryLine.h"

#include "audit/FolderLogs.h"

#include "language/Language.h"
#include "marks/VisibleText.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include <unistd.h>

using namespace logcheck;

namespace {

// Ranks exit statuses from best to worst as 0, 3, 2, then everything else, because their numbers
// do not follow their weight. A run with statuses 3 and 2 ends with 2, and a single 1 outranks
// both.
int badness(int status) {
    switch (status) {
    case 0:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    default:
        return 3;
    }
}

// An output file, or standard output for "-"; every write checked.
class Output {
public:
    explicit Output(const std::string &name) : m_name(name) {
        if (name == "-") {
            m_file = stdout;
        } else {
            m_file = std::fopen(name.c_str(), "wb");
            if (!m_file)
                throw std::runtime_error("Unable to create file \"" + name + "\"");
        }
    }
    ~Output() {
        if (m_file && m_file != stdout)
            std::fclose(m_file);
    }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void write(const std::string &text) {
        // On a terminal the lines are read, not kept: a file name in them may neither drive it nor, with a line
        // end of its own, seem to begin another line. Each write is one line and its line end.
        std::string bytes = text;
        if (m_file == stdout && ::isatty(STDOUT_FILENO) != 0) {
            // The write's own line end is set aside and put back afterwards: of "a,b\n" only "a,b"
            // goes through visibleText. The test for empty text must come first, as back() needs a
            // character.
            const bool lineEnd = !text.empty() && text.back() == '\n';
            bytes = visibleText(std::string_view(text).substr(0, text.size() - (lineEnd ? 1 : 0))) + (lineEnd ? "\n" : "");
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
            throw std::runtime_error("Stream write error");
    }
    // Buffered data may fail to reach the disk only here, so a write is known to have succeeded
    // once this returns. Standard output is flushed but left open; a closed file's pointer is
    // cleared so that the destructor does not close it twice.
    void finish() {
        if (std::fflush(m_file) != 0 || (m_file != stdout && std::fclose(m_file) != 0)) {
            m_file = nullptr;
            throw std::runtime_error("Stream write error");
        }
        if (m_file != stdout)
            m_file = nullptr;
    }

private:
    std::string m_name;
    std::FILE *m_file = nullptr;
};

} // namespace

// What the folders give, with what was left out said on standard error.
std::vector<std::string> foundLogs(const std::vector<std::string> &roots) {
    FolderLogs found = logsUnder(roots);
    for (const std::string &root : found.linkedRoots)
        std::fputs(fill(tr("sealreport: %1 is a symbolic link and is not followed\n"), {visibleText(root)}).c_str(), stderr);
    for (const auto &[root, why] : found.unreadable)
        std::fputs(fill(tr("sealreport: %1 cannot be read whole: %2\n"), {visibleText(root), visibleText(why)}).c_str(), stderr);
    if (found.linksLeft + found.othersLeft > 0)
        std::fputs(fill(tr("sealreport: left out: %1 symbolic links and %2 other files that are not regular files\n"),
                        {std::to_string(found.linksLeft), std::to_string(found.othersLeft)})
                       .c_str(),
                   stderr);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // list would be copied.
    return std::move(found.logs);
}

int runFolderAudit(const std::vector<std::string> &roots, AuditSettings settings, const AuditOutputs &outputs) {
    const std::vector<std::string> logs = foundLogs(roots);
    std::optional<Output> summary;
    std::optional<Output> json;
    // An output that cannot be opened, or a header that cannot be written, ends the run before any
    // log is checked.
    try {
        summary.emplace(outputs.summaryFile);
        if (outputs.jsonFile)
            json.emplace(*outputs.jsonFile);
        summary->write(summaryCsvHeader());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "sealreport: %s\n", visibleText(error.what()).c_str());
        return 1;
    }

    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    std::vector<std::optional<LogSummary>> done(logs.size());
    std::mutex lock;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    std::size_t workersDone = 0; // under lock
    int worst = 0;
    bool writeFailed = false;
    {
        // Must stand before the pool: threads inherit the signal mask of the thread that starts
        // them, and a worker started earlier could still be hit by the signal's default action.
        const AuditStop stop;
        settings.stopRequested = [] { return AuditStop::requested(); };
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // No more threads than logs: 8 cores and 3 logs give 3 workers. Without logs there is
        // still one, which finds no index and leaves at once.
        const std::size_t workers = std::min<std::size_t>(cores, std::max<std::size_t>(logs.size(), 1));
        std::vector<std::thread> pool;
        for (std::size_t w = 0; w < workers; ++w)
            pool.emplace_back([&, w] {
                AuditSettings mine = settings;
                mine.verifierRunning = [w](pid_t pid) { AuditStop::running(static_cast<int>(w), pid); };
                // The stop is looked at before an index is taken, so an index once drawn gets its
                // line. As indexes are handed out in rising order, a stop leaves a run of finished
                // lines from the first log on, without gaps.
                for (std::size_t i; !AuditStop::requested() && (i = next++) < logs.size();) {
                    LogSummary line = summarizeLog(logs[i], mine);
                    const std::lock_guard guard(lock);
                    done[i] = std::move(line);
                    ready.notify_one();
                }
                const std::lock_guard guard(lock);
                ++workersDone;
                ready.notify_one();
            });
        // The lines in their order, each as soon as the ones before it are there.
        for (std::size_t written = 0; written < logs.size();) {
            std::unique_lock wait(lock);
            // The predicate looks only at the slot due next, so a later log's line may wake this
            // thread without ending the wait. The 200 ms limit makes it look at workersDone again
            // even when no further notification comes.
            ready.wait_for(wait, std::chrono::milliseconds(200), [&] { return done[written].has_value(); });
            if (!done[written]) {
                if (workersDone == workers)
                    break; // stopped: no worker is left to bring the line
                continue;
            }
            const LogSummary line = std::move(*done[written]);
            done[written].reset();
            wait.unlock();
            if (badness(line.status) > badness(worst))
                worst = line.status;
            try {
                summary->write(summaryCsvLine(line));
                if (json) {
                    // Bytes that are not valid UTF-8 become the replacement character; with the
                    // default handler dump would throw.
                    constexpr auto replace = nlohmann::json::error_handler_t::replace;
                    json->write(summaryJson(line).dump(-1, ' ', false, replace) + "\n");
                }
            } catch (const std::exception &error) {
                // Only the first failure is reported. The loop goes on, so the remaining logs are
                // still checked and the workers end in the usual way.
                if (!writeFailed)
                    std::fprintf(stderr, "sealreport: %s\n", visibleText(error.what()).c_str());
                writeFailed = true;
            }
            ++written;
            if (terminal)
                std::fputs(
                    fill(tr("\rchecked %1 of %2 logs"), {std::to_string(written), std::to_string(logs.size())}).c_str(),
                    stderr);
        }
        for (std::thread &worker : pool)
            worker.join();
        if (terminal)
            std::fputs("\r\033[K", stderr);
        // Before a stop ends the program: the lines written so far stay.
        try {
            summary->finish();
            if (json)
                json->finish();
        } catch (const std::exception &error) {
            if (!writeFailed)
                std::fprintf(stderr, "sealreport: %s\n", visibleText(error.what()).c_str());
            writeFailed = true;
        }
    }
    if (logs.empty()) {
        std::fputs(tr("sealreport: no log found\n"), stderr);
        return 3;
    }
    return writeFailed ? 1 : worst;
}
