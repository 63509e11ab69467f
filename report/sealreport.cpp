// sealreport: the window's Process run without a window, for scripts and batch audits. It checks one
// charger log with sealcheck_file (looked up beside this program) and writes the grid in the export
// format; the caption and the counts go to standard error.

#include "FileBytes.h"
#include "FileDigest.h"
#include "FileNames.h"
#include "GridExport.h"
#include "JsonReport.h"
#include "LineList.h"

#include "KeyDescription.h"
#include "ProcessRun.h"
#include "ResultLineCounter.h"
#include "TableView.h"
#include "VerifierLaunch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Exit statuses a script can tell apart.
constexpr int statusOk = 0;
constexpr int statusTechnical = 1;
constexpr int statusFailed = 2;
constexpr int statusNothingToCheck = 3;

constexpr char usage[] = "usage: sealreport [-o FILE] [--json FILE] LOGFILE\n"
                         "       sealreport --help\n";

constexpr char help[] =
    "Checks a charger log (transaction log or event log) as the window's Process button does, and writes the\n"
    "result grid as ';'-separated lines to standard output, or to FILE with -o; a log without records writes\n"
    "nothing. The result caption, the charger's key, the counts of rows that passed and failed and the\n"
    "findings across the whole log go to standard error; --json FILE writes all of it, with every row's\n"
    "verdict and reason, as one JSON document. sealcheck_file is run from this program's folder, in a temporary folder "
    "of its own that\n"
    "is removed afterwards.\n"
    "\n"
    "Exit status: 0 every row passed (\"Result: OK!\"); 2 the log was checked and something failed;\n"
    "3 an empty log or a file of unknown format; 1 the file could not be read, the verifier could not be\n"
    "started or did not finish the check, the output could not be written, or the command line was wrong.\n";

struct Arguments {
    std::string logFile;
    std::optional<std::string> outputFile;
    std::optional<std::string> jsonFile;
};

std::optional<Arguments> parseArguments(int argc, char *argv[], bool &wantsHelp) {
    Arguments arguments;
    bool haveLog = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            wantsHelp = true;
            return std::nullopt;
        }
        if (arg == "-o") {
            if (i + 1 >= argc || arguments.outputFile) {
                std::fprintf(stderr, "sealreport: -o needs one file name\n");
                return std::nullopt;
            }
            arguments.outputFile = argv[++i];
        } else if (arg == "--json") {
            if (i + 1 >= argc || arguments.jsonFile) {
                std::fprintf(stderr, "sealreport: --json needs one file name\n");
                return std::nullopt;
            }
            arguments.jsonFile = argv[++i];
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "sealreport: unknown option %s\n", arg.c_str());
            return std::nullopt;
        } else if (haveLog) {
            std::fprintf(stderr, "sealreport: one log file at a time\n");
            return std::nullopt;
        } else {
            arguments.logFile = arg;
            haveLog = true;
        }
    }
    if (!haveLog) {
        std::fprintf(stderr, "sealreport: no log file given\n");
        return std::nullopt;
    }
    return arguments;
}

// A private working folder for in.log and out.log, so that nothing in the caller's folder is touched.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string pattern = (fs::temp_directory_path() / "sealreport-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("Cannot create a temporary folder");
        m_path = pattern;
        m_previous = fs::current_path();
        fs::current_path(m_path);
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

private:
    fs::path m_path;
    fs::path m_previous;
};

// The table view, with the verifier run in the background so that a person at a terminal sees how far
// the check is: one line on standard error, rewritten in place, and gone when the run ends. In a pipe or a
// file nothing extra is written.
class ReportView : public TableView {
public:
    int runVerifier(std::optional<std::size_t> resultLines) override {
        if (::isatty(STDERR_FILENO) == 0)
            return TableView::runVerifier(resultLines);
        VerifierExitStatus = -1;
        VerifierProcess verifier(verifierPathBeside(ownExecutablePath()), "in.log");
        ResultLineCounter results("out.log");
        const auto start = std::chrono::steady_clock::now();
        bool shown = false;
        while (!verifier.finished()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
            if (elapsed < std::chrono::milliseconds(500))
                continue;
            if (resultLines)
                std::fprintf(stderr, "\rChecking record %zu of %zu (%lld:%02lld)",
                             std::min(results.count(), *resultLines), *resultLines, seconds / 60, seconds % 60);
            else
                std::fprintf(stderr, "\rChecking the log's signature (%lld:%02lld)", seconds / 60, seconds % 60);
            shown = true;
        }
        if (shown)
            std::fputs("\r\033[K", stderr);
        VerifierExitStatus = verifier.exitStatus();
        return VerifierExitStatus;
    }
};

int statusFor(const ResultCaption &caption) {
    // A check that did not finish proves nothing either way: a technical failure, not a result.
    if (isIncompleteCaption(caption))
        return statusTechnical;
    if (caption == okCaption())
        return statusOk;
    if (caption == emptyLogCaption() || caption == unknownFormatCaption())
        return statusNothingToCheck;
    return statusFailed;
}

} // namespace

int main(int argc, char *argv[]) {
    bool wantsHelp = false;
    const std::optional<Arguments> arguments = parseArguments(argc, argv, wantsHelp);
    if (wantsHelp) {
        std::fputs(usage, stdout);
        std::fputs("\n", stdout);
        std::fputs(help, stdout);
        return statusOk;
    }
    if (!arguments) {
        std::fputs(usage, stderr);
        return statusTechnical;
    }

    try {
        // Names given relative to the caller's folder keep meaning that inside the private folder.
        const std::string logFile = fs::absolute(arguments->logFile).string();
        const std::optional<std::string> outputFile =
            arguments->outputFile ? std::optional<std::string>(fs::absolute(*arguments->outputFile).string())
                                  : std::nullopt;
        const std::optional<std::string> jsonFile =
            arguments->jsonFile ? std::optional<std::string>(fs::absolute(*arguments->jsonFile).string())
                                : std::nullopt;

        ReportView view;
        {
            PrivateFolder folder;
            processLogFile(logFile, view);
        }

        const ResultCaption &caption = view.caption().value();
        std::fprintf(stderr, "%s\n", caption.text.c_str());
        if (view.keyLine()) {
            // The key is told apart, never judged: only the user can tell whether it is the charger's.
            if (const std::optional<KeyDescription> key = describeKeyLine(*view.keyLine()))
                std::fprintf(stderr, "key: %s, SHA-256 %s\n", key->kind.c_str(), key->fingerprint.c_str());
            else
                std::fprintf(stderr, "key: not a readable public key\n");
        }
        std::fprintf(stderr, "rows: %d passed, %d failed\n", view.passedRows(), view.filledRows() - view.passedRows());
        // Each finding's text names its rows.
        for (const Finding &finding : view.findings())
            std::fprintf(stderr, "%s: %s\n", finding.kind == Finding::Kind::Problem ? "finding" : "note",
                         finding.text.c_str());
        if (jsonFile)
            writeFileBytes(*jsonFile, jsonReport(arguments->logFile, digestFile(logFile), view).dump(2) + "\n");

        // As the window's Export: a grid with its title row alone has no records to write.
        if (view.cells().rowCount() < 2) {
            std::fprintf(stderr, "No records to export\n");
            return statusFor(caption);
        }
        const std::string exported = joinLines(gridExportLines(view.cells()));
        if (outputFile) {
            writeFileBytes(*outputFile, exported);
        } else if (std::fwrite(exported.data(), 1, exported.size(), stdout) != exported.size() ||
                   std::fflush(stdout) != 0) {
            throw std::runtime_error("Stream write error");
        }
        return statusFor(caption);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "sealreport: %s\n", error.what());
        return statusTechnical;
    }
}
