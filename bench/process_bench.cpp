// How long the window takes to show a large charger log, and how much memory it needs.
//
//   QT_QPA_PLATFORM=offscreen process_bench LOGFILE...
//
// For each log: the whole Process run through the real window (open dialog scripted), with the real
// verifier, whose own time is taken by running it once more on the window's in.log. Then the same run
// again with a stand-in verifier that only puts the first run's out.log back and notes the moment it ends:
// from that moment to the handler's return is the window's time from the verifier's return to a filled
// grid (reading out.log, decoding every row, filling the grid and RowError, the label), measured directly
// rather than as a difference of long, noisy runs. Loading the log and writing in.log are timed alone.
// Peak memory is the whole process's maximum resident size after the first run and after the third, beside the
// bound sealreport keeps.
#include "Main.h"
#include "QuietRun.h"
#include "files/LineStore.h"
#include "ui/FileDialogs.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "files/FileBytes.h"
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "ui/MessageBox.h"

#include "decode/EventLog.h"
#include "decode/LogKind.h"
#include "decode/TransactionLog.h"
#include "findings/Findings.h"
#include "process/InLogFile.h"
#include "verifier_exchange.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

#include <sys/resource.h>

using namespace logcheck;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A verifier that puts a saved out.log back, writes the wall-clock moment it is done into doneAt and ends
// with status 0, as the real one did on a clean log.
void writeStandIn(const QString &folder, const QString &savedOutLog, const QString &doneAt, int delaySeconds = 0) {
    const QString path = QDir(folder).filePath("sealcheck_file");
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nsleep " + QByteArray::number(delaySeconds) + "\ncp '" + savedOutLog.toLocal8Bit() +
                 "' out.log && exec date +%s.%N > '" + doneAt.toLocal8Bit() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// CPU seconds this process has used so far, user and system; its children are not counted.
double ownCpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakResidentKiB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: process_bench LOGFILE...\n");
        return 2;
    }
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    const std::string verifier = programDir + "/sealcheck_file";

    std::string picked;
    FileDialog::setTestHook([&picked](const FileDialog &) { return std::optional<std::string>(picked); });
    MessageBox::setTestHook([](MessageBox::Kind, const std::string &text) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return MessageBox::Answer::GoOn;
    });

    for (int i = 1; i < argc; ++i) {
        picked = QDir(QString::fromLocal8Bit(argv[i])).absolutePath().toStdString();
        QTemporaryDir work;
        QTemporaryDir standIn;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        {
            TPTBValidate window;
            PTBValidate = &window;

            setOwnExecutablePathForTesting(programDir + "/sealview");
            auto start = Clock::now();
            window.Button1->click();
            const double total = since(start);
            // The first Process alone, in a window that held no check before: what one run of the log needs.
            const long firstPeak = peakResidentKiB();
            const std::string caption = window.ResultInfo->caption();
            const int rows = window.Grid1->rowCount() - 1;
            const double verifierAlone =
                runQuietly(verifier, exchange::in_log_name, work.path().toStdString()).wallSeconds;

            start = Clock::now();
            window.show();
            QCoreApplication::processEvents();
            const double firstPaint = since(start);

            // F8 from the first row, and "Show problems only" on and off.
            start = Clock::now();
            window.goToNextProblem();
            QCoreApplication::processEvents();
            const double nextProblem = since(start);
            const std::size_t problemRows = window.problemRows().size();
            start = Clock::now();
            window.setProblemsOnly(true);
            QCoreApplication::processEvents();
            window.setProblemsOnly(false);
            QCoreApplication::processEvents();
            const double problemsOnly = since(start);

            const QString savedOutLog = QDir(standIn.path()).filePath("saved-out.log");
            QFile::copy(exchange::out_log_name, savedOutLog);
            const QString doneAt = QDir(standIn.path()).filePath("done-at");
            writeStandIn(standIn.path(), savedOutLog, doneAt);
            setOwnExecutablePathForTesting(QDir(standIn.path()).filePath("sealview").toStdString());
            double cpuStart = ownCpuSeconds();
            window.Button1->click();
            const double instantRunCpu = ownCpuSeconds() - cpuStart;
            const double handlerEnd =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            const double verifierEnd = std::stod(readFileBytes(doneAt.toStdString()));
            // The same run with a stand-in that takes a few seconds first: what the handler uses beyond the
            // instant run went on while it waited (polling out.log, the progress dialog), per second of waiting.
            constexpr int waitSeconds = 3;
            writeStandIn(standIn.path(), savedOutLog, doneAt, waitSeconds);
            cpuStart = ownCpuSeconds();
            window.Button1->click();
            const double waitingCpuShare = (ownCpuSeconds() - cpuStart - instantRunCpu) / waitSeconds;
            const long peak = peakResidentKiB();

            start = Clock::now();
            const LineStore lines = loadLogFile(picked);
            const LogKind kind = logKind(lines);
            if (kind == LogKind::Transactions)
                saveTransactionInLog("in-again.log", lines);
            else
                saveEventInLog("in-again.log", lines);
            const double loadAndInLog = since(start);
            // The pass that tells, before the last check is let go, whether the file would be refused.
            start = Clock::now();
            const std::size_t outlinedLines = outlineLogFile(picked).lines;
            const double outlineSeconds = since(start);

            // The checks across the whole log alone, on rows decoded beforehand.
            double findingsSeconds = 0;
            std::size_t findingCount = 0;
            if (kind == LogKind::Transactions) {
                const TransactionResults results = decodeTransactionResults(loadLogFile(exchange::out_log_name));
                start = Clock::now();
                findingCount = transactionFindings(results).size();
                findingsSeconds = since(start);
            } else if (kind == LogKind::Events) {
                const EventResults results = decodeEventLog(lines);
                start = Clock::now();
                findingCount = eventFindings(results).size();
                findingsSeconds = since(start);
            }

            // An event log fills its grid before the verifier runs, so for it the window's own time, the run
            // less the verifier, is the figure that counts; a transaction log fills it afterwards.
            std::printf("%s: %d rows, \"%s\"\n"
                        "  Process run %.3f s: the verifier alone %.3f s, the window's own time %.3f s\n"
                        "  of that: reading the log once without its lines %.3f s (%zu lines), loading it and writing "
                        "in.log %.3f s; from the verifier's return to a filled grid %.3f s\n  the window's CPU while "
                        "it waits for the verifier: %.1f%% of the time waited\n"
                        "  the findings alone %.3f s (%zu findings); F8 %.3f s over %zu problem rows; problems only on "
                        "and off %.3f s\n  first paint %.3f s, peak memory %.0f MiB after the first Process, %.0f MiB "
                        "after the third\n",
                        argv[i], rows, caption.c_str(), total, verifierAlone, total - verifierAlone, outlineSeconds,
                        outlinedLines, loadAndInLog, handlerEnd - verifierEnd, 100.0 * waitingCpuShare, findingsSeconds,
                        findingCount, nextProblem, problemRows, problemsOnly, firstPaint, firstPeak / 1024.0,
                        peak / 1024.0);
            // What sealreport may take for the same log: twice its size, 128 bytes a row and 64 MiB; a later Process
            // lets the last check go before it reads its log, and keeps it too.
            const double boundMiB = (2.0 * static_cast<double>(QFileInfo(QString::fromStdString(picked)).size()) +
                                     128.0 * static_cast<double>(rows)) /
                                        (1 << 20) +
                                    64;
            std::printf("  bound 2 x size + 128 B/row + 64 MiB = %.1f MiB: the first Process %s, the third %s\n",
                        boundMiB, firstPeak / 1024.0 <= boundMiB ? "within" : "over",
                        peak / 1024.0 <= boundMiB ? "within" : "over");
            PTBValidate = nullptr;
        }
        QDir::setCurrent(previous);
    }
    return 0;
}
