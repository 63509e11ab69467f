// The verifier launch against a stand-in program placed as sealcheck_file beside a pretended own executable.

#include "VerifierLaunch.h"
#include "AppError.h"
#include "FileBytes.h"
#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends this process's standard output and standard error to a file while it lives, so a test can see
// whether anything reached them.
class CapturedTerminal {
public:
    explicit CapturedTerminal(const QString &file) : m_file(file.toStdString()) {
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

} // namespace

class VerifierLaunchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exitStatus_data();
    void exitStatus();
    void missingVerifier();
    void childGetsOneArgumentAndNothingElse();
    void interruptedWaitGoesOn();

private:
    void installVerifier(bool executable);

    QTemporaryDir m_dir;
    QString m_programDir; // where the window program pretends to be installed
    QString m_workDir;    // the working folder, elsewhere
    QString m_previousDir;
};

void VerifierLaunchTest::init() {
    QVERIFY(m_dir.isValid());
    m_programDir = QDir(m_dir.path()).filePath("program");
    m_workDir = QDir(m_dir.path()).filePath("work");
    QVERIFY(QDir().mkpath(m_programDir));
    QVERIFY(QDir().mkpath(m_workDir));
    setOwnExecutablePathForTesting(QDir(m_programDir).filePath("sealview").toStdString());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_workDir));
}

void VerifierLaunchTest::cleanup() {
    QDir::setCurrent(m_previousDir);
    setOwnExecutablePathForTesting(std::nullopt);
    QDir(m_programDir).removeRecursively();
    QDir(m_workDir).removeRecursively();
}

void VerifierLaunchTest::installVerifier(bool executable) {
    const QString target = QDir(m_programDir).filePath("sealcheck_file");
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_PROGRAM), target));
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(target, permissions));
}

void VerifierLaunchTest::exitStatus_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("status");

    QTest::newRow("exit 0") << "exit:0" << true << 0;
    QTest::newRow("return -102 arrives as 154") << "exit:-102" << true << 154;
    QTest::newRow("exit 255") << "exit:255" << true << 255;
    QTest::newRow("no execute permission") << "exit:0" << false << 127;
    QTest::newRow("ended by SIGTERM") << "signal:15" << true << -SIGTERM;
    QTest::newRow("ended by SIGKILL") << "signal:9" << true << -SIGKILL;
}

void VerifierLaunchTest::exitStatus() {
    QFETCH(QString, argument);
    QFETCH(bool, executable);
    QFETCH(int, status);
    installVerifier(executable);

    VerifierExitStatus = 4711;
    CapturedTerminal terminal(QDir(m_dir.path()).filePath("terminal.txt"));
    RunVerifier(argument.toStdString());
    const std::string captured = terminal.captured();

    QCOMPARE(VerifierExitStatus, status);
    QCOMPARE(captured, std::string());
}

void VerifierLaunchTest::missingVerifier() {
    VerifierExitStatus = 0;
    try {
        RunVerifier("in.log");
        QFAIL("no error raised");
    } catch (const AppError &error) {
        const QString expected = "Executable not found: \"" + QDir(m_programDir).filePath("sealcheck_file") + "\"";
        QCOMPARE(QString::fromStdString(error.what()), expected);
    }
    QCOMPARE(VerifierExitStatus, -1);
}

void VerifierLaunchTest::childGetsOneArgumentAndNothingElse() {
    installVerifier(true);
    // Blanks, quotes and shell syntax reach the verifier as one unchanged argument, as no shell is involved.
    const std::string argument = "probe:probe 'report'; $HOME.txt";
    ::setenv("SEALVIEW_PROBE", "inherited", 1);
    RunVerifier(argument);
    ::unsetenv("SEALVIEW_PROBE");

    QCOMPARE(VerifierExitStatus, 0);
    const QString folder = QDir(m_workDir).canonicalPath();
    const std::string expected = "arguments=1\n"
                                 "argument=" +
                                 argument +
                                 "\n"
                                 "folder=" +
                                 folder.toStdString() +
                                 "\n"
                                 "variable=inherited\n"
                                 "null streams=111\n";
    QCOMPARE(readFileBytes(QDir(m_workDir).filePath("probe 'report'; $HOME.txt").toStdString()), expected);
}

namespace {
void ignoreSignal(int) {}
} // namespace

void VerifierLaunchTest::interruptedWaitGoesOn() {
    installVerifier(true);
    // A handler installed without SA_RESTART makes the wait return early with EINTR.
    struct sigaction interrupting = {};
    struct sigaction previous = {};
    interrupting.sa_handler = ignoreSignal;
    sigemptyset(&interrupting.sa_mask);
    QCOMPARE(::sigaction(SIGUSR1, &interrupting, &previous), 0);
    RunVerifier("interrupt");
    ::sigaction(SIGUSR1, &previous, nullptr);

    QCOMPARE(VerifierExitStatus, 7);
}

QTEST_GUILESS_MAIN(VerifierLaunchTest)
#include "VerifierLaunchTest.moc"
