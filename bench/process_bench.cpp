// How long the window takes to show a large charger log, and how much memory it needs.
//
//   QT_QPA_PLATFORM=offscreen process_bench LOGFILE...
//
// For each log: the whole Process run through the real window (open dialog scripted), then the parts it
// is made of, each timed on its own in the same folder: the verifier alone on the window's in.log, and
// loading the log and writing in.log. What is left is the window's time from the verifier's return to a
// filled grid: reading out.log, decoding every row, filling the grid and RowError, setting the label.
// Peak memory is the whole process's maximum resident size after the run.
#include "Main.h"

#include "core/FileNames.h"
#include "core/LineList.h"
#include "ui/MessageBox.h"

#include "EventLog.h"
#include "LogKind.h"
#include "TransactionLog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runVerifierAlone(const std::string &verifier) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(verifier.c_str(), verifier.c_str(), "in.log", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return since(start);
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
    setOwnExecutablePathForTesting(programDir + "/sealview");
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
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        {
            TPTBValidate window;
            PTBValidate = &window;

            auto start = Clock::now();
            window.Button1->click();
            const double total = since(start);

            start = Clock::now();
            window.show();
            QCoreApplication::processEvents();
            const double firstPaint = since(start);
            const long peak = peakResidentKiB();

            const double verifierAlone = runVerifierAlone(verifier);

            start = Clock::now();
            std::vector<std::string> lines = loadLines(picked);
            const LogKind kind = logKind(lines);
            saveLines("in-again.log",
                      kind == LogKind::Transactions ? transactionInLogLines(std::move(lines)) : eventInLogLines(lines));
            const double loadAndInLog = since(start);

            std::printf("%s: %d rows, \"%s\"\n  Process run %.3f s = verifier %.3f s + loading the log and writing "
                        "in.log %.3f s + from the verifier's return to a filled grid %.3f s\n  first paint %.3f s, "
                        "peak memory %.0f MiB\n",
                        argv[i], window.Grid1->rowCount() - 1, window.ResultInfo->caption().c_str(), total,
                        verifierAlone, loadAndInLog, total - verifierAlone - loadAndInLog, firstPaint, peak / 1024.0);
            PTBValidate = nullptr;
        }
        QDir::setCurrent(previous);
    }
    return 0;
}
