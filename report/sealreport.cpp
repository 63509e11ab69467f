// sealreport: the window's Process run without a window, for scripts and batch audits. It checks charger
// logs with sealcheck_file (looked up beside this program) and writes the grid in the export format; the
// caption and the counts go to standard error.

#include "FolderAudit.h"
#include "JsonReport.h"
#include "JsonStream.h"
#include "RegisterReport.h"
#include "ReportFolder.h"
#include "SideBySide.h"
#include "launch/SignalsHeld.h"
#include "WorkBeside.h"
#include "evidence/EvidencePdf.h"
#include "files/FileBytes.h"
#include "files/FileDigest.h"
#include "files/LineList.h"
#include "files/LogFile.h"
#include "language/Language.h"
#include "table/GridExport.h"

#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyMatch.h"
#include "label/LabelPhoto.h"
#include "launch/VerifierLaunch.h"
#include "marks/VisibleText.h"
#include "present/ErrorText.h"
#include "present/FailureText.h"
#include "present/KeyText.h"
#include "present/VerdictText.h"
#include "process/ProcessRun.h"
#include "register/RegisterError.h"
#include "register/UnitRecords.h"
#include "verdict/CheckVerdict.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace logcheck;

namespace {

namespace fs = std::filesystem;

// Exit statuses a script can tell apart.
constexpr int statusOk = 0;
constexpr int statusTechnical = 1;
constexpr int statusFailed = 2;
constexpr int statusNothingToCheck = 3;

constexpr char usage[] = N_(
    "usage: sealreport [-o FILE] [--json FILE] [--pdf FILE] [--paper a4|letter] [--key KEYFILE] [--strict]\n"
    "                  [--max-power KW] [--] LOGFILE\n"
    "       sealreport [--json FILE] [--key KEYFILE] [--strict] [--max-power KW] [--] LOGFILE LOGFILE...\n"
    "       sealreport --help | --version\n"
    "       sealreport --lang de|en ...\n");

// Beside every form above: the operator's key registers.
constexpr char registerUsage[] = N_(
    "       sealreport --keys REGISTER [--keys REGISTER]... [other options] [--] LOGFILE...\n"
    "       sealreport [--keys REGISTER]... --summary FILE.csv [--json FILE] [--strict] [--max-power KW] [--]\n"
    "                  FOLDER-OR-LOG...\n");

constexpr char registerHelp[] = N_(
    "Key registers: --keys REGISTER (given once or more) checks each log's key against an operator's key\n"
    "register, for each unit id its records name. A register is a CSV file (';' or ',' between the fields, a\n"
    "header line naming the columns label, key, valid_from, valid_to and note, the key as a PEM block, in base64 or\n"
    "as its SHA-256 fingerprint, the dates as 2026-11-30 or 2026-11-30T08:00:00Z) or PEM public key blocks, each\n"
    "after a line '# LABEL'. The key is confirmed when a register lists it for the unit (the label, the register's\n"
    "name and SHA-256 are said), NOT TRUSTED when one lists another key for the unit or the key for another unit\n"
    "(exit status 2), and a record dated outside the key's valid_from to valid_to is a problem to review. A key no\n"
    "register lists stands as without one. A register with a bad line is refused with the numbers of its bad\n"
    "lines (exit status 1). The JSON report's \"keyRegister\" and the evidence report say the same.\n"
    "\n"
    "Label photos: --key also takes a PNG or JPEG photo of the charger's label (at most 32 MiB): the text of its QR\n"
    "code is the key or fingerprint. A photo with no QR code, with codes that differ, or with one that holds no key\n"
    "is a wrong command line that says so.\n"
    "\n"
    "Folder audit: --summary FILE.csv checks every log under the folders given (recursively, regular files only,\n"
    "symbolic links never followed) and the logs given, on all cores, and writes one line per log to FILE.csv\n"
    "(';' between the fields: file, kind, unit ids, key fingerprint, key standing and the register's label,\n"
    "verdict, rows passed and failed, problems, the first problem in words), in the order of the names; --json\n"
    "FILE writes the same as JSON Lines, one object per log. - names standard output. How far the audit is\n"
    "shows on a terminal. The exit status is the worst of the logs', from best to worst 0, 3, 2, 1.\n");

// The help names the log limits as they are.
static_assert(logLineLimit == 2'000'000 && logByteLimit == std::size_t{512} << 20);
constexpr char help[] = N_(
    "Checks a charger log (transaction log or event log) as the window's Process button does, and writes the\n"
    "result grid as ';'-separated lines to standard output, or to FILE with -o; a log without records writes\n"
    "nothing. The result caption, the charger's key, the counts of rows that passed and failed and the\n"
    "findings across the whole log go to standard error; --json FILE writes all of it, with every row's\n"
    "verdict and reason, as one JSON document. --pdf FILE writes the evidence report of the check: the file's\n"
    "SHA-256, the key and its standing, the result, the findings, the failed rows with their fields and\n"
    "reasons (the first 1000; the rest counted by reason) and the passed rows, on A4 pages, or on Letter pages\n"
    "with --paper letter. --key KEYFILE\n"
    "confirms the log's key against the charger's key in KEYFILE (a regular file of at most 64 KiB holding a\n"
    "PEM public key block, the key in base64, or its SHA-256 fingerprint, read before the log) and says on\n"
    "standard error and in the report whether they are the same. sealcheck_file is run from this program's folder, in a\n"
    "temporary folder of its own that is removed afterwards. LOGFILE - reads the log from standard input;\n"
    "-- ends the options, so that a log whose name starts with - can follow. A log may have at most 2000000\n"
    "lines and 512 MiB. --json - writes the JSON document to standard output instead of the grid.\n"
    "\n"
    "Transactions and what a charger can measure: the findings name a transaction whose power between two\n"
    "records is above --max-power KW (400 by default), whose energy is below zero or above what that power\n"
    "allows in its duration, that lasts longer than 48 hours, or whose rows show energy counted from another\n"
    "transaction's start because their own start is missing. Findings never change a row's verdict.\n"
    "\n"
    "Several logs are checked side by side on every CPU, each as a single log is, with one line per log on\n"
    "standard error (its name, verdict and counts) in the order given; --json then writes one JSON document per\n"
    "log, one per line (JSON Lines); no grid is written, and -o and --pdf, which name one file, take a single\n"
    "log. The exit status is the worst of the logs', from best to worst 0, 3, 2, 1.\n"
    "\n"
    "--lang de or --lang en writes the messages on standard error, this help and the PDF in German or English;\n"
    "without it the locale chooses (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The grid, the JSON and the exit\n"
    "status are the same in every language.\n"
    "\n"
    "The verdict line on standard error sums the check up: PASSED; PASSED WITH PROBLEMS (n problems to review)\n"
    "when every row passed but the findings name problems; FAILED; NOT TRUSTED when every row passed but the\n"
    "log's key is not the one in KEYFILE; INCOMPLETE; NOTHING CHECKED.\n"
    "\n"
    "Exit status: 0 every row passed (\"Result: OK!\"), with or without problems to review; 2 the log was\n"
    "checked and something failed, or its key is not the one in KEYFILE, or with --strict problems are left to\n"
    "review; 3 an empty log or a file of unknown format; 1 the file could not be read, the verifier could not\n"
    "be started or did not finish the check, the output could not be written, or the command line was wrong.\n");

struct Arguments {
    std::vector<std::string> logFiles;
    double maxPowerKw = 400;
    Paper paper = Paper::A4;
    std::optional<std::string> outputFile;
    std::optional<std::string> jsonFile;
    std::optional<std::string> pdfFile;
    std::optional<std::string> keyFile;
    std::vector<std::string> keyRegisters; // --keys, in the order given
    std::optional<std::string> summaryFile; // --summary: a folder audit
    bool strict = false; // problems to review fail the run
};

// The one file name after an option such as --json, or none with the message for a missing one.
bool takeFileName(int argc, char *argv[], int &i, std::optional<std::string> &name, const char *option) {
    if (i + 1 >= argc || name || argv[i + 1][0] == '\0') {
        std::fputs(fill(tr("sealreport: %1 needs one file name\n"), {option}).c_str(), stderr);
        return false;
    }
    name = argv[++i];
    return true;
}

std::optional<Arguments> parseArguments(int argc, char *argv[], bool &wantsHelp, bool &wantsVersion) {
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (arg.empty()) {
                std::fputs(tr("sealreport: the log file name is empty\n"), stderr);
                return std::nullopt;
            }
            arguments.logFiles.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--lang") {
            // Read before anything is written, in main; here only skipped with its value.
            ++i;
        } else if (arg == "--strict") {
            arguments.strict = true;
        } else if (arg == "--help" || arg == "-h") {
            wantsHelp = true;
            return std::nullopt;
        } else if (arg == "--version") {
            wantsVersion = true;
            return std::nullopt;
        } else if (arg == "--max-power") {
            // Kilowatts, a positive number; anything else is a wrong command line.
            char *end = nullptr;
            const char *text = i + 1 < argc ? argv[i + 1] : "";
            errno = 0;
            const double kw = std::strtod(text, &end);
            if (*text == '\0' || *end != '\0' || errno != 0 || !(kw > 0) || kw > 1e9) {
                std::fputs(tr("sealreport: --max-power needs a power in kW above 0\n"), stderr);
                return std::nullopt;
            }
            arguments.maxPowerKw = kw;
            ++i;
        } else if (arg == "--paper") {
            const std::string name = i + 1 < argc ? argv[i + 1] : "";
            if (name != "a4" && name != "letter") {
                std::fputs(tr("sealreport: --paper needs a4 or letter\n"), stderr);
                return std::nullopt;
            }
            arguments.paper = name == "letter" ? Paper::Letter : Paper::A4;
            ++i;
        } else if (arg == "--summary") {
            if (!takeFileName(argc, argv, i, arguments.summaryFile, "--summary"))
                return std::nullopt;
        } else if (arg == "--keys") {
            std::optional<std::string> name;
            if (!takeFileName(argc, argv, i, name, "--keys"))
                return std::nullopt;
            arguments.keyRegisters.push_back(*name);
        } else if (arg == "-o" || arg == "--json" || arg == "--pdf" || arg == "--key") {
            std::optional<std::string> &name = arg == "-o"       ? arguments.outputFile
                                               : arg == "--json" ? arguments.jsonFile
                                               : arg == "--pdf"  ? arguments.pdfFile
                                                                 : arguments.keyFile;
            if (!takeFileName(argc, argv, i, name, arg.c_str()))
                return std::nullopt;
        } else {
            std::fputs(fill(tr("sealreport: unknown option %1 (a log named so goes after --)\n"), {visibleText(arg)}).c_str(),
                       stderr);
            return std::nullopt;
        }
    }
    if (arguments.logFiles.empty()) {
        std::fputs(tr("sealreport: no log file given\n"), stderr);
        return std::nullopt;
    }
    if (arguments.summaryFile && (arguments.outputFile || arguments.pdfFile || arguments.keyFile ||
                                  std::count(arguments.logFiles.begin(), arguments.logFiles.end(), "-") > 0)) {
        std::fputs(tr("sealreport: --summary takes folders and log files, and no -o, --pdf or --key\n"), stderr);
        return std::nullopt;
    }
    if (arguments.logFiles.size() > 1 && (arguments.outputFile || arguments.pdfFile)) {
        std::fputs(tr("sealreport: -o and --pdf name one file and so take one log\n"), stderr);
        return std::nullopt;
    }
    if (std::count(arguments.logFiles.begin(), arguments.logFiles.end(), "-") > 1) {
        std::fputs(tr("sealreport: standard input can be read once\n"), stderr);
        return std::nullopt;
    }
    return arguments;
}

// The table view, with the verifier run in the background so that a person at a terminal sees how far
// the check is: one line on standard error, rewritten in place, and gone when the run ends. In a pipe or a
// file nothing extra is written.
class ReportView : public ProcessView {
public:
    VerifierEnd runVerifier(const ExchangeFolder &folder, std::optional<std::size_t> resultLines) override {
        // A signal that ends this program ends the verifier first, so that its folder can go: the signals wait
        // from before the verifier is started until it is known.
        std::optional<SignalsHeld> held(std::in_place);
        VerifierRun run = startVerifierBesideProgram(folder, resultLines);
        ReportFolder::setRunningVerifier(run.pid());
        held.reset();
        followVerifier(run);
        return {run.exitStatus(), run.cancelled()};
    }

    void followVerifier(VerifierRun &run) override {
        if (::isatty(STDERR_FILENO) == 0)
            run.wait();
        else if (followVerifierRun(run, [](const std::string &text) { std::fprintf(stderr, "\r%s", text.c_str()); }))
            std::fputs("\r\033[K", stderr);
        ReportFolder::setRunningVerifier(0);
    }
};

// A key file holds a key or a fingerprint, a few lines at most; more is not a key file.
constexpr std::size_t keyFileByteLimit = std::size_t{64} << 10;

// The key file's text, read and judged before the log is touched, so that a wrong key file stops the run at
// once: a device (/dev/zero would never end), a pipe or a folder, a file over the limit, or one that holds
// none of the three forms is a wrong command line. Errors carry the message to print.
std::string readKeyFile(const std::string &path) {
    // Not blocking on a pipe nobody writes to; a regular file reads the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw std::runtime_error("Unable to open file \"" + path + "\"");
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::runtime_error(path + " is not a regular file");
    }
    // Read past the limit, so that a file that grew after fstat is told from one that fits.
    std::string bytes;
    try {
        bytes = readDescriptorBytes(fd, labelPhotoByteLimit);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    // A photo of the charger's label: the key is the text of its one QR code.
    if (looksLikeLabelPhoto(bytes)) {
        const LabelReading reading = readLabelPhoto(bytes);
        if (reading.outcome != LabelReading::Outcome::Key)
            throw std::runtime_error(path + ": " + labelReadingText(reading));
        return reading.text;
    }
    if (bytes.size() > keyFileByteLimit)
        throw std::runtime_error(path + " is larger than 64 KiB: not a key file");
    // Editors on some systems begin a text file they save with a UTF-8 byte order mark: it is no part of the key.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    if (!readsAsKeyEntry(bytes))
        throw std::runtime_error(path + " holds no public key or fingerprint");
    return bytes;
}

// From best to worst, for a run over several logs: the worst log's status is the run's. A log that could not be
// checked at all says less than one that failed, and so counts worst.
int badness(int status) {
    switch (status) {
    case statusOk:
        return 0;
    case statusNothingToCheck:
        return 1;
    case statusFailed:
        return 2;
    default:
        return 3;
    }
}

// What the command line asks for beside the logs, with names made absolute.
struct Outputs {
    std::optional<std::string> outputFile;
    std::optional<std::string> jsonFile; // none for standard output when jsonToStandardOutput
    bool jsonToStandardOutput = false;
    std::optional<std::string> pdfFile;
    std::optional<std::string> keyEntry;
    std::vector<KeyRegister> registers;
};

std::optional<std::string> absoluteName(const std::optional<std::string> &name) {
    return name ? std::optional<std::string>(fs::absolute(*name).string()) : std::nullopt;
}

// Of several logs, one line on standard error: the log's name, its verdict and its counts.
void writeLogLine(const std::string &logFile, const CheckOutcome &outcome) {
    std::fputs(fill(tr("%1: %2; rows: %3 passed, %4 failed\n"),
                    {visibleText(logFile), verdictHeadlineText(outcome.verdict), std::to_string(outcome.counts.passed),
                     std::to_string(outcome.counts.failed())})
                   .c_str(),
               stderr);
}

// Of one log, on standard error: the caption, the key, its check and its standing in the registers, the verdict,
// the counts and the findings.
void writeSummary(const CheckOutcome &outcome, const std::optional<KeyStanding> &standing) {
    std::fprintf(stderr, "%s\n", visibleText(outcome.caption.text()).c_str());
    if (outcome.keyLine) {
        // The key is told apart, never judged: only the user can tell whether it is the charger's.
        if (const std::optional<KeyDescription> &key = outcome.key)
            std::fputs(fill(tr("key: %1, SHA-256 %2\n"), {key->kind, key->fingerprint}).c_str(), stderr);
        else
            std::fputs(tr("key: not a readable public key\n"), stderr);
    }
    if (outcome.keyEntry)
        std::fputs(fill(tr("key check: %1\n"), {outcome.keyConfirmation ? keyMatchWords(outcome.keyConfirmation->match)
                                                                        : tr("the log has no key to compare")})
                       .c_str(),
                   stderr);
    if (standing)
        for (const std::string &line : registerLines(*standing))
            std::fputs(fill(tr("key register: %1\n"), {visibleText(line)}).c_str(), stderr);
    std::fputs(fill(tr("verdict: %1\n"), {verdictHeadlineText(outcome.verdict)}).c_str(), stderr);
    std::fputs(fill(tr("rows: %1 passed, %2 failed\n"),
                    {std::to_string(outcome.counts.passed), std::to_string(outcome.counts.failed())})
                   .c_str(),
               stderr);
    // What a failed check means, with its rows, is the first finding.
    if (const std::string failure = failureText(outcome); !failure.empty())
        std::fputs(fill(tr("finding: %1\n"), {visibleText(failure)}).c_str(), stderr);
    // Each finding's text names its rows. The problems come first, so that one problem of a large log never
    // waits behind its notes.
    for (const Finding::Kind kind : {Finding::Kind::Problem, Finding::Kind::Note})
        for (const Finding &finding : outcome.findings)
            if (finding.kind == kind)
                std::fputs(fill(finding.kind == Finding::Kind::Problem ? tr("finding: %1\n") : tr("note: %1\n"),
                                {visibleText(finding.text)})
                               .c_str(),
                           stderr);
}

// Checks one log and writes what is asked for; returns the log's exit status. Of several logs, each gives one
// line on standard error and its JSON document as one line of jsonLines (written at once to standard output).
int checkLog(const Arguments &arguments, const std::string &logFile, const Outputs &outputs, bool several,
             std::string &jsonLines) {
    // The log is read whole before the private folder is made: a pipe that never ends, or is never
    // written, leaves nothing behind when the program is stopped. Its digest is of the bytes read, taken on a
    // thread of its own while the check runs: only the reports name it.
    FileDigester digester(FileDigester::Hashing::Background, logHashingQueueBytes);
    LineStore lines = logFile == "-" ? readLogStream(STDIN_FILENO, "standard input", digester)
                                     : loadLogFile(fs::absolute(logFile).string(), digester);
    const std::time_t checkedAt = std::time(nullptr);
    ReportView view;
    const RunOptions options{.limits = {arguments.maxPowerKw * 1000.0, PlausibilityLimits{}.maxDurationSeconds},
                             .keyEntry = outputs.keyEntry};
    CheckOutcome outcome = [&] {
        const ReportFolder folder;
        return processLoadedLog(lines, view, folder.exchange(), {logFile, std::nullopt}, options);
    }();
    outcome.file.digest = digester.finish();
    const std::optional<KeyStanding> standing = standByKeyRegisters(outcome, outputs.registers);

    if (several)
        writeLogLine(logFile, outcome);
    else
        writeSummary(outcome, standing);
    const auto writeJson = [&] {
        nlohmann::json report = jsonReport(outcome);
        if (!outputs.registers.empty())
            report["keyRegister"] = registerJson(standing);
        // Cells hold the log's bytes as they are; bytes that are no UTF-8 text become U+FFFD, and the texts that
        // hold any carry their bytes in hex beside them. The rows are written as they are made, never held whole.
        // To a terminal, every character beyond ASCII is written as its \u escape: the same document, and nothing in
        // it that a terminal could act on.
        const bool ascii = outputs.jsonToStandardOutput && ::isatty(STDOUT_FILENO) != 0;
        const std::map<std::string, JsonElements> rows = {
            {"rows", [&](const JsonEmit &emit) { writeRows(outcome, emit); }},
            {"findings",
             [&](const JsonEmit &emit) {
                 forEachFindingJson(outcome, [&](const nlohmann::json &finding, std::span<const int> findingRows) {
                     emit(finding, "rows", findingRows);
                 });
             }},
            {"transactions", [&](const JsonEmit &emit) { writeTransactions(outcome, emit); }}};
        const int indent = several ? -1 : 2;
        if (several && !outputs.jsonToStandardOutput) {
            writeJsonStreamed(report, rows, indent, ascii, [&](std::string_view bytes) { jsonLines += bytes; });
            jsonLines += '\n';
        } else {
            std::optional<OutputStream> stream;
            if (outputs.jsonToStandardOutput)
                stream.emplace();
            else
                stream.emplace(*outputs.jsonFile);
            writeJsonStreamed(report, rows, indent, ascii, [&](std::string_view bytes) { stream->write(bytes); });
            stream->write("\n");
            stream->finish();
        }
    };
    // With both reports asked for, the JSON report is written on a thread of its own while the evidence report is
    // written here (its memory is then taken where the check's was given back), and the evidence report is put in
    // place only once the JSON report is whole: as when one was written after the other, a failed JSON report
    // leaves no evidence report, and of two errors the JSON report's is told.
    const bool json = outputs.jsonFile || outputs.jsonToStandardOutput;
    ReportProgress afterJson;
    std::optional<WorkBeside> jsonBeside;
    if (json && outputs.pdfFile) {
        // A JSON report that fails stops the evidence report at its next page.
        jsonBeside.emplace([&] {
            try {
                writeJson();
            } catch (...) {
                afterJson.cancel = true;
                throw;
            }
        });
        afterJson.beforeSaving = [&] {
            if (!jsonBeside->succeeded())
                throw ReportCancelled();
        };
    } else if (json) {
        writeJson();
    }
    if (outputs.pdfFile) {
        try {
            writeEvidencePdf(
                CheckRecord{.program = std::string("sealreport ") + SEAL_VERSION,
                            .checkedAt = checkedAt,
                            .fileName = logFile == "-" ? "standard input" : logFile,
                            .outcome = outcome,
                            .paper = arguments.paper,
                            .keyRegisterLines = standing ? registerLines(*standing) : std::vector<std::string>{}},
                *outputs.pdfFile, jsonBeside ? &afterJson : nullptr);
        } catch (...) {
            if (jsonBeside)
                jsonBeside->wait();
            throw;
        }
        // A filed paper copy is matched to its file by this digest.
        std::fputs(fill(tr("report: %1, SHA-256 %2\n"),
                        {visibleText(*arguments.pdfFile), digestFile(*outputs.pdfFile).sha256})
                       .c_str(),
                   stderr);
    }
    const int status = verdictExitStatus(outcome.verdict, arguments.strict);
    // The grid names no log, so of several it is not written; standard output may carry the JSON instead.
    if (several || (outputs.jsonToStandardOutput && !outputs.outputFile))
        return status;

    // As the window's Export: a grid with its title row alone has no records to write.
    if (outcome.cells.rowCount() < 2) {
        std::fputs(tr("No records to export\n"), stderr);
        return status;
    }
    // On a terminal the grid is read, not kept: nothing in it may drive the terminal. A file or a pipe gets
    // the export's bytes as they are, written line by line, so that no second copy of the grid is made.
    const bool onTerminal = !outputs.outputFile && ::isatty(STDOUT_FILENO) != 0;
    std::optional<OutputStream> stream;
    if (outputs.outputFile)
        stream.emplace(*outputs.outputFile);
    else
        stream.emplace();
    forEachGridExportLine(outcome.cells, [&](std::string &line) {
        if (onTerminal)
            line = visibleText(line);
        line += '\n';
        stream->write(line);
    });
    stream->finish();
    return status;
}

} // namespace

namespace {

// The language asked for with --lang, else the locale's; a wrong --lang is a wrong command line.
bool chooseLanguage(int argc, char *argv[]) {
    std::optional<Language> language;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg != "--lang")
            continue;
        const std::optional<Language> named = i + 1 < argc ? languageNamed(argv[i + 1]) : std::nullopt;
        if (!named || (argv[i + 1] != std::string_view("de") && argv[i + 1] != std::string_view("en"))) {
            std::fputs("sealreport: --lang needs de or en\n", stderr);
            return false;
        }
        language = named;
        ++i;
    }
    useLanguage(language.value_or(languageFromEnvironment()));
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    if (!chooseLanguage(argc, argv)) {
        std::fputs(usage, stderr);
        return statusTechnical;
    }
    bool wantsHelp = false;
    bool wantsVersion = false;
    const std::optional<Arguments> arguments = parseArguments(argc, argv, wantsHelp, wantsVersion);
    if (wantsHelp) {
        std::fputs(tr(usage), stdout);
        std::fputs(tr(registerUsage), stdout);
        std::fputs("\n", stdout);
        std::fputs(tr(help), stdout);
        std::fputs("\n", stdout);
        std::fputs(tr(registerHelp), stdout);
        return statusOk;
    }
    if (wantsVersion) {
        std::printf("sealreport %s\n", SEAL_VERSION);
        return statusOk;
    }
    if (!arguments) {
        std::fputs(tr(usage), stderr);
        return statusTechnical;
    }

    Outputs outputs;
    try {
        // Names are taken absolute, as the messages about them have always given them.
        outputs.outputFile = absoluteName(arguments->outputFile);
        outputs.jsonToStandardOutput = arguments->jsonFile == std::optional<std::string>("-");
        if (!outputs.jsonToStandardOutput)
            outputs.jsonFile = absoluteName(arguments->jsonFile);
        outputs.pdfFile = absoluteName(arguments->pdfFile);
        outputs.keyEntry =
            arguments->keyFile ? std::optional<std::string>(readKeyFile(*arguments->keyFile)) : std::nullopt;
        // Registers are read whole before any log: a register with a bad line stops the run.
        for (const std::string &path : arguments->keyRegisters)
            outputs.registers.push_back(KeyRegister::read(path));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "sealreport: %s\n", visibleText(errorText(error)).c_str());
        return statusTechnical;
    }

    if (arguments->summaryFile) {
        AuditSettings settings{.registers = std::move(outputs.registers),
                               .limits = {arguments->maxPowerKw * 1000.0, PlausibilityLimits{}.maxDurationSeconds},
                               .strict = arguments->strict};
        return runFolderAudit(arguments->logFiles, settings, {*arguments->summaryFile, arguments->jsonFile});
    }

    const bool several = arguments->logFiles.size() > 1;
    int worst = statusOk;
    std::string jsonLines;
    const auto checkOne = [&](const std::string &logFile, std::string &lines) {
        int status = statusTechnical;
        try {
            status = checkLog(*arguments, logFile, outputs, several, lines);
        } catch (const std::exception &error) {
            if (several)
                std::fprintf(stderr, "sealreport: %s: %s\n", visibleText(logFile).c_str(),
                             visibleText(errorText(error)).c_str());
            else
                std::fprintf(stderr, "sealreport: %s\n", visibleText(errorText(error)).c_str());
        }
        return status;
    };
    const std::vector<int> statuses =
        several ? sideBySide::checkLogs(arguments->logFiles, sideBySide::logsAtOnce(), checkOne, jsonLines,
                                        statusTechnical)
                : std::vector<int>{checkOne(arguments->logFiles.front(), jsonLines)};
    for (const int status : statuses) {
        if (badness(status) > badness(worst))
            worst = status;
    }
    if (several && outputs.jsonFile) {
        try {
            writeFileBytes(*outputs.jsonFile, jsonLines);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "sealreport: %s\n", visibleText(errorText(error)).c_str());
            return statusTechnical;
        }
    }
    return worst;
}
