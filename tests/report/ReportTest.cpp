// sealreport end to end: the same log gives the same grid bytes as the window's Export, the exit status
// sums the run up, and nothing is left in the caller's folder or the temporary folder.

#include "Main.h"
#include "WorkingFolder.h"

#include "FileBytes.h"
#include "FileNames.h"
#include "ui/MessageBox.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <optional>
#include <string>

using sealsign::KeyKind;

namespace {

const sealsign::TestKey &p256() {
    static const sealsign::TestKey key = sealsign::TestKey::load(KeyKind::Secp256r1);
    return key;
}

sealsign::LogOptions flipped(std::size_t index) {
    sealsign::LogOptions options;
    options.damage.flip = {index};
    return options;
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sameBytesAsTheWindowsExport_data();
    void sameBytesAsTheWindowsExport();
    void unreadableFile();
    void outputFileAndCommandLine();

private:
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    Run report(const QStringList &args);
    QString path(const QString &name) const { return m_dir->path(name); }

    std::unique_ptr<WorkingFolder> m_dir;
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::deque<std::string> m_dialogAnswers;
    std::vector<std::string> m_boxes;
};

void ReportTest::initTestCase() {
    FileDialog::setTestHook([this](const FileDialog &) -> std::optional<std::string> {
        if (m_dialogAnswers.empty())
            return std::nullopt;
        std::string answer = m_dialogAnswers.front();
        m_dialogAnswers.pop_front();
        return answer;
    });
    MessageBox::setTestHook([this](MessageBox::Kind, const std::string &text) {
        m_boxes.push_back(text);
        return MessageBox::Answer::GoOn;
    });
}

void ReportTest::init() {
    m_dir = std::make_unique<WorkingFolder>();
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_tmp->isValid());
    setOwnExecutablePathForTesting(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    m_dialogAnswers.clear();
    m_boxes.clear();
}

void ReportTest::cleanup() {
    setOwnExecutablePathForTesting(std::nullopt);
    m_dir.reset();
    m_tmp.reset();
}

void ReportTest::cleanupTestCase() {
    FileDialog::setTestHook(nullptr);
    MessageBox::setTestHook(nullptr);
}

ReportTest::Run ReportTest::report(const QStringList &args) {
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_tmp->path());
    process.setProcessEnvironment(environment);
    process.start(QString(SEAL_PROGRAM_DIR) + "/sealreport", args);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void ReportTest::sameBytesAsTheWindowsExport_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary");

    const std::vector<std::string> records = sealsign::sampleTransactionRecords(5);
    const std::vector<std::string> events = sealsign::sampleEvents(4);
    QTest::newRow("clean transactions") << QByteArray::fromStdString(sealsign::transactionLog(p256(), records)) << 0
                                        << "Result: OK!\nrows: 5 passed, 0 failed\n";
    QTest::newRow("damaged transactions")
        << QByteArray::fromStdString(sealsign::transactionLog(p256(), records, flipped(1))) << 2
        << "Result: 2 Errors\nrows: 4 passed, 2 failed\n";
    QTest::newRow("clean events") << QByteArray::fromStdString(sealsign::eventLog(p256(), events)) << 0
                                  << "Result: OK!\nrows: 4 passed, 0 failed\n";
    QTest::newRow("damaged events")
        << QByteArray::fromStdString(sealsign::eventLog(p256(), events, flipped(2))) << 2
        << "Result: Digital signature verification failed [154]\nrows: 0 passed, 4 failed\n";
    QTest::newRow("empty") << QByteArray("Kerva transactions export\n") << 3
                           << "Log is empty!\nrows: 0 passed, 0 failed\nNo records to export\n";
    QTest::newRow("unknown") << QByteArray("a list\nof things\n") << 3
                             << "Result: File format unknown\nrows: 0 passed, 0 failed\nNo records to export\n";
}

void ReportTest::sameBytesAsTheWindowsExport() {
    QFETCH(QByteArray, log);
    QFETCH(int, status);
    QFETCH(QString, summary);
    writeFileBytes(path("charger.log").toStdString(), log.toStdString());

    // The window: Process, then Export (or its "No records to export").
    TPTBValidate window;
    PTBValidate = &window;
    m_dialogAnswers = {path("charger.log").toStdString(), path("window.csv").toStdString()};
    window.Button1->click();
    window.Button2->click();
    PTBValidate = nullptr;
    const bool windowExported = QFile::exists(path("window.csv"));
    if (!windowExported) {
        QCOMPARE(m_boxes, std::vector<std::string>{"No records to export"});
        m_dialogAnswers.clear();
    }
    QFile::remove("in.log");
    QFile::remove("out.log");

    const Run run = report({"charger.log"});
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, windowExported ? QByteArray::fromStdString(readFileBytes(path("window.csv").toStdString()))
                                     : QByteArray());
    // The caption first, the counts last but for the note on an empty grid; the key's lines between them.
    const QStringList expected = summary.split('\n', Qt::SkipEmptyParts);
    const QStringList err = QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(err.size() >= expected.size(), run.err.constData());
    QCOMPARE(err.first(), expected.first());
    QCOMPARE(err.mid(err.size() - (expected.size() - 1)), expected.mid(1));
    QCOMPARE(run.err.contains("\nkey: EC secp256r1, SHA-256 "), status != 3);

    // Nothing left behind: no exchange files in the caller's folder, no private folder in TMPDIR.
    QVERIFY(!QFile::exists("in.log"));
    QVERIFY(!QFile::exists("out.log"));
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void ReportTest::unreadableFile() {
    const Run missing = report({"no such.log"});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.err.contains("Unable to open file"));
    QCOMPARE(missing.out, QByteArray());

    QDir(m_dir->path()).mkdir("folder.log");
    QCOMPARE(report({"folder.log"}).status, 1);
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void ReportTest::outputFileAndCommandLine() {
    writeFileBytes(path("charger.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)));
    const Run toFile = report({"-o", "report.csv", "charger.log"});
    QCOMPARE(toFile.status, 0);
    QCOMPARE(toFile.out, QByteArray());
    const Run toOut = report({"charger.log"});
    QCOMPARE(QByteArray::fromStdString(readFileBytes(path("report.csv").toStdString())), toOut.out);

    QCOMPARE(report({}).status, 1);
    QCOMPARE(report({"a.log", "b.log"}).status, 1);
    QCOMPARE(report({"--bogus", "a.log"}).status, 1);
    QCOMPARE(report({"charger.log", "-o"}).status, 1);
    const Run help = report({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("usage: sealreport [-o FILE] LOGFILE"));
}

QTEST_MAIN(ReportTest)
#include "ReportTest.moc"
