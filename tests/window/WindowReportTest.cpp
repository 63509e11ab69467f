// The window and sealreport on the same log: the same grid bytes from the window's Export as from sealreport, the
// same caption in the window's label as on sealreport's standard error, and the same evidence report from the
// window's "Save report…" as from sealreport --pdf. sealreport's own behaviour is tested headless in tests/report.

#include "KeyPanel.h"
#include "Main.h"
#include "SignerKey.h"
#include "ToolRun.h"
#include "WindowFixture.h"
#include "ui/FileDialogs.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "files/FileBytes.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

using namespace logcheck;

using sealsign::KeyKind;

namespace {

sealsign::LogOptions flipped(std::size_t index) {
    sealsign::LogOptions options;
    options.damage.flip = {index};
    return options;
}

// What a reader of the PDF gets: its text, the page count pdfinfo reads, and whether every font is embedded.
struct PdfText {
    QString text;
    int pages = 0;
    bool fontsEmbedded = false;
};

PdfText readPdf(const QString &file) {
    PdfText pdf;
    pdf.text = run("pdftotext", {"-layout", file, "-"}).out;
    const QRegularExpressionMatch pages =
        QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption).match(run("pdfinfo", {file}).out);
    pdf.pages = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    // pdffonts: two heading lines, then one line per font whose "emb" column says yes or no.
    const QStringList fonts = run("pdffonts", {file}).out.split('\n', Qt::SkipEmptyParts).mid(2);
    pdf.fontsEmbedded = !fonts.isEmpty();
    for (const QString &font : fonts)
        pdf.fontsEmbedded = pdf.fontsEmbedded && font.contains(QRegularExpression("\\syes\\s+yes\\s+yes\\s"));
    return pdf;
}

// The report's text without what differs from run to run and program to program: the time of the check and
// the program's name. The blanks between a line's texts count as one: pdftotext lays a page's texts out on a grid
// of its own, measured across the page, footer and program name included, so a program name two letters longer
// moves the columns of a table on its page by a blank.
QString withoutRunDetails(QString text) {
    text.remove(QRegularExpression("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d[^\\n]*"));
    text.remove(QRegularExpression("seal(report|view) [0-9.]+"));
    text.replace(QRegularExpression(" {2,}"), " ");
    return text;
}

} // namespace

class WindowReportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sameBytesAsTheWindowsExport_data();
    void sameBytesAsTheWindowsExport();
    void windowSavesTheSameReport();
    void nothingToSaveBeforeARun();

private:
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // Standard input: the null device, or these bytes through a pipe, or the file named by stdinFile.
    Run report(const QStringList &args, const std::optional<QByteArray> &piped = std::nullopt,
               const QString &stdinFile = {});
    // Process and Export in the window, then sealreport on the same log: the same bytes, the exit status,
    // the caption (in the window too) and the counts.
    void compareWithWindow(const QByteArray &log, int status, const QString &summary);
    QString path(const QString &name) const { return m_fixture->path(name); }

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void WindowReportTest::init() {
    m_fixture = std::make_unique<WindowFixture>(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_fixture->isValid() && m_tmp->isValid());
}

void WindowReportTest::cleanup() {
    m_fixture.reset();
    m_tmp.reset();
}

WindowReportTest::Run WindowReportTest::report(const QStringList &args, const std::optional<QByteArray> &piped,
                                   const QString &stdinFile) {
    QProcess process;
    process.setWorkingDirectory(m_fixture->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_tmp->path());
    process.setProcessEnvironment(environment);
    if (!piped)
        process.setStandardInputFile(stdinFile.isEmpty() ? QProcess::nullDevice() : stdinFile);
    process.start(QString(SEAL_PROGRAM_DIR) + "/sealreport", args);
    if (piped) {
        process.write(*piped);
        process.closeWriteChannel();
    }
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void WindowReportTest::sameBytesAsTheWindowsExport_data() {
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
    // Text after a record's signature is not shown: the row shows the signed data the verifier repeats.
    sealsign::LogOptions tail;
    tail.forgery.lastLineTail = ",not signed";
    QTest::newRow("text after the last signature")
        << QByteArray::fromStdString(sealsign::transactionLog(p256(), records, tail)) << 0
        << "Result: OK!\nrows: 5 passed, 0 failed\n";
    QTest::newRow("unknown") << QByteArray("a list\nof things\n") << 3
                             << "Result: File format unknown\nrows: 0 passed, 0 failed\nNo records to export\n";
}

void WindowReportTest::sameBytesAsTheWindowsExport() {
    QFETCH(QByteArray, log);
    QFETCH(int, status);
    QFETCH(QString, summary);
    compareWithWindow(log, status, summary);
}

void WindowReportTest::compareWithWindow(const QByteArray &log, int status, const QString &summary) {
    const QStringList expected = summary.split('\n', Qt::SkipEmptyParts);
    writeFileBytes(path("charger.log").toStdString(), log.toStdString());

    // The window: Process, then Export (or its "No records to export").
    TPTBValidate window;
    PTBValidate = &window;
    m_fixture->dialogs.answers = {path("charger.log").toStdString(), path("window.csv").toStdString()};
    window.Button1->click();
    QCOMPARE(QString::fromStdString(window.ResultInfo->caption()), expected.first());
    if (expected.size() > 1 && expected[1].startsWith("rows: 0 passed")) {
        for (int row = 1; row < window.Grid1->rowCount(); ++row)
            QVERIFY2(RowError.get(row) != 0, qPrintable(QString("row %1 passed").arg(row)));
    }
    window.Button2->click();
    PTBValidate = nullptr;
    const bool windowExported = QFile::exists(path("window.csv"));
    if (!windowExported) {
        QCOMPARE(m_fixture->dialogs.boxes, std::vector<std::string>{"No records to export"});
        m_fixture->dialogs.answers.clear();
    }
    QFile::remove("in.log");
    QFile::remove("out.log");

    const Run run = report({"charger.log"});
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, windowExported ? QByteArray::fromStdString(readFileBytes(path("window.csv").toStdString()))
                                     : QByteArray());
    // The caption first, the counts last but for the note on an empty grid; the key's lines between them.
    // The findings follow the counts; they are checked on their own.
    QStringList err = QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
    err.removeIf([](const QString &line) { return line.startsWith("finding: ") || line.startsWith("note: "); });
    QVERIFY2(err.size() >= expected.size(), run.err.constData());
    QCOMPARE(err.first(), expected.first());
    QCOMPARE(err.mid(err.size() - (expected.size() - 1)), expected.mid(1));
    // A caption about the key line leaves open whether that line still reads as a key.
    if (!expected.first().contains("key", Qt::CaseInsensitive))
        QCOMPARE(run.err.contains("\nkey: EC secp256r1, SHA-256 "), status != 3);

    // Nothing left behind: no exchange files in the caller's folder, no private folder in TMPDIR.
    QVERIFY(!QFile::exists("in.log"));
    QVERIFY(!QFile::exists("out.log"));
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The window's report of a run is the report sealreport writes for the same log and the same key entry, but
// for the time and the program; the key the person confirmed in the window counts.
void WindowReportTest::windowSavesTheSameReport() {
    sealsign::LogOptions damaged;
    damaged.damage.flip = {2};
    writeFileBytes(path("charger.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(9), damaged));
    writeFileBytes(path("charger.key").toStdString(), p256().publicKeyBase64());

    TPTBValidate window;
    PTBValidate = &window;
    m_fixture->dialogs.answers = {path("charger.log").toStdString(), path("window").toStdString()};
    window.Button1->click();
    QVERIFY(window.SaveReportButton->isEnabled());
    window.keyPanel()->confirm(p256().publicKeyBase64());
    window.SaveReportButton->click();
    const std::vector<std::string> &boxes = m_fixture->dialogs.boxes;
    QVERIFY2(boxes.empty(), boxes.empty() ? "" : boxes.front().c_str());
    // The save dialog starts at the log's name and adds the extension.
    QCOMPARE(window.ReportDialog->fileName(), path("window.pdf").toStdString());

    QCOMPARE(report({"--key", "charger.key", "--pdf", "command.pdf", path("charger.log")}).status, 2);
    const PdfText fromWindow = readPdf(path("window.pdf"));
    QVERIFY(fromWindow.text.contains("(entered as the key in base64)"));
    const QString windowDigest = run("sha256sum", {path("window.pdf")}).out.section(' ', 0, 0);
    QVERIFY2(window.statusLine()->currentMessage().contains("SHA-256 " + windowDigest, Qt::CaseInsensitive),
             qPrintable(window.statusLine()->currentMessage()));
    QCOMPARE(withoutRunDetails(fromWindow.text), withoutRunDetails(readPdf(path("command.pdf")).text));
}

void WindowReportTest::nothingToSaveBeforeARun() {
    TPTBValidate window;
    PTBValidate = &window;
    QVERIFY(!window.SaveReportButton->isEnabled());
    window.saveReport();
    QCOMPARE(m_fixture->dialogs.boxes, std::vector<std::string>{"No check to report: process a log first"});

    // A file that cannot be read changes nothing: the grid and its report stay. A run that ends in an error
    // once the grid was cut leaves nothing to report, not even the run before it.
    writeFileBytes(path("charger.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)));
    window.openLogFile(path("charger.log").toStdString());
    QVERIFY(window.SaveReportButton->isEnabled());
    window.openLogFile(path("no such.log").toStdString());
    QVERIFY(window.SaveReportButton->isEnabled());
    m_fixture->setProgramPath(path("elsewhere/sealview").toStdString());
    window.openLogFile(path("charger.log").toStdString());
    QVERIFY(m_fixture->dialogs.boxes.back().starts_with("Executable not found"));
    QVERIFY(!window.SaveReportButton->isEnabled());
}

QTEST_MAIN(WindowReportTest)
#include "WindowReportTest.moc"
