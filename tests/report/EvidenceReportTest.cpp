// The evidence report as a person reads it: sealreport --pdf and the window's "Save report…" write one and the
// same report, and pdftotext finds in it the file's SHA-256, the key's fingerprint and standing, the caption and
// the counts, every failed row with its verdict under its reason, the passed rows as ranges, and on every page the
// file's name with the start of its SHA-256 and "page N of M". Fonts are embedded.
#include "Main.h"
#include "ToolRun.h"
#include "WindowFixture.h"

#include "files/FileBytes.h"
#include "files/FileDigest.h"
#include "keyinfo/KeyDescription.h"
#include "ui/MessageBox.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <optional>
#include <string>

using namespace logcheck;

using sealsign::KeyKind;

namespace {

const sealsign::TestKey &p256() {
    static const sealsign::TestKey key = sealsign::TestKey::load(KeyKind::Secp256r1);
    return key;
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

// Rows as the report lists them: "1–3, 5, 7–9".
QString ranges(const QList<int> &rows) {
    QStringList parts;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        parts << (last > i ? QString("%1–%2").arg(rows[i]).arg(rows[last]) : QString::number(rows[i]));
        i = last + 1;
    }
    return parts.join(", ");
}

// The report's text without what differs from run to run and program to program: the time of the check and
// the program's name.
QString withoutRunDetails(QString text) {
    text.remove(QRegularExpression("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d[^\\n]*"));
    text.remove(QRegularExpression("seal(report|view) [0-9.]+"));
    return text;
}

} // namespace

class EvidenceReportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportNamesWhatWasChecked_data();
    void reportNamesWhatWasChecked();
    void keyStanding_data();
    void keyStanding();
    void windowSavesTheSameReport();
    void paperAndReportDigest_data();
    void paperAndReportDigest();
    void nothingToSaveBeforeARun();
    void unwritableReportLeavesNothing();

private:
    Tool sealreport(const QStringList &args) {
        QProcess process;
        process.setWorkingDirectory(m_fixture->path());
        process.start(QString(SEAL_PROGRAM_DIR) + "/sealreport", args);
        Tool tool;
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit) {
            tool.status = process.exitCode();
            tool.err = QString::fromUtf8(process.readAllStandardError());
        }
        return tool;
    }
    QString path(const QString &name) const { return m_fixture->path(name); }

    std::unique_ptr<WindowFixture> m_fixture;
};

void EvidenceReportTest::init() {
    m_fixture = std::make_unique<WindowFixture>(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    QVERIFY(m_fixture->isValid());
}

void EvidenceReportTest::cleanup() {
    m_fixture.reset();
}

void EvidenceReportTest::reportNamesWhatWasChecked_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("kind");

    const std::vector<std::string> records = sealsign::sampleTransactionRecords(150);
    // Every other record from 60 on fails: tables that go on over pages, and passed rows in many ranges.
    sealsign::LogOptions damaged;
    damaged.damage.flip = {3, 17};
    for (std::size_t index = 60; index < 150; index += 2)
        damaged.damage.flip.push_back(index);
    damaged.damage.drop = {40};
    // A field of bytes that are no text and a line end's worth of control characters still make a report.
    sealsign::LogOptions odd;
    odd.edits = {{5, 3, "KV\xff\xfe\x01\x02-\xc3"}};
    QTest::newRow("clean transactions") << QByteArray::fromStdString(sealsign::transactionLog(p256(), records))
                                        << "Transaction log";
    QTest::newRow("damaged transactions: flipped and missing records")
        << QByteArray::fromStdString(sealsign::transactionLog(p256(), records, damaged)) << "Transaction log";
    QTest::newRow("signed field of bytes that are no text")
        << QByteArray::fromStdString(sealsign::transactionLog(p256(), records, odd)) << "Transaction log";
    sealsign::LogOptions event;
    event.damage.flip = {1};
    QTest::newRow("damaged events") << QByteArray::fromStdString(
                                           sealsign::eventLog(p256(), sealsign::sampleEvents(5), event))
                                    << "Event log";
    QTest::newRow("empty log") << QByteArray("Kerva transactions export\n") << "Empty log";
    QTest::newRow("unknown format") << QByteArray("a list\nof things\n") << "Unknown format";
}

// Checked against the JSON report of the same run: every failed row with its reason and verdict, the passed
// rows, the counts.
void EvidenceReportTest::reportNamesWhatWasChecked() {
    QFETCH(QByteArray, log);
    QFETCH(QString, kind);
    writeFileBytes(path("charger.log").toStdString(), log.toStdString());
    const Tool made = sealreport({"-o", "grid.csv", "--json", "run.json", "--pdf", "report.pdf", "charger.log"});
    QVERIFY2(made.status == 0 || made.status == 2 || made.status == 3, qPrintable(made.err));

    QFile jsonFile(path("run.json"));
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(jsonFile.readAll()).object();
    const PdfText pdf = readPdf(path("report.pdf"));
    const QString &text = pdf.text;
    QVERIFY(pdf.fontsEmbedded);
    QVERIFY(pdf.pages >= 1);

    const FileDigest digest = digestFile(path("charger.log").toStdString());
    QVERIFY(text.contains(QString::fromStdString(digest.sha256)));
    QVERIFY(text.contains(kind));
    QVERIFY(text.contains(json["key"]["fingerprint"].toString()));
    QVERIFY(text.contains(json["key"].isNull() ? "Key" : "integrity only: the key came with the log"));
    QVERIFY(text.contains("Result caption  " + QString(7, ' ') + json["caption"]["text"].toString()) ||
            text.contains(json["caption"]["text"].toString()));
    const int passed = json["counts"]["passed"].toInt();
    const int failed = json["counts"]["failed"].toInt();
    QVERIFY(text.contains(QString("%1 shown: %2 passed, %3 failed").arg(passed + failed).arg(passed).arg(failed)));
    const QString word = json["verdict"]["word"].toString();
    QCOMPARE(word, made.status == 3 ? "NOTHING CHECKED" : failed != 0 ? "FAILED"
                                   : json["verdict"]["problems"].toInt() == 0 ? "PASSED"
                                                                                : "PASSED WITH PROBLEMS");
    QVERIFY(text.contains(word + (word == "PASSED WITH PROBLEMS" ? " (" : ".")));

    // Every page: the file, the start of its digest, and its number of all.
    const QString furniture =
        "Evidence report · charger.log · SHA-256 " + QString::fromStdString(digest.sha256.substr(0, 16)) + "…";
    QCOMPARE(text.count(furniture), pdf.pages);
    for (int page = 1; page <= pdf.pages; ++page)
        QVERIFY2(text.contains(QString("page %1 of %2").arg(page).arg(pdf.pages)), qPrintable(QString::number(page)));

    QList<int> passedRows;
    const QStringList lines = text.split('\n');
    const QString flatText = QString(text).replace(QRegularExpression("\\s+"), " ");
    for (const QJsonValue &value : json["rows"].toArray()) {
        const QJsonObject row = value.toObject();
        const int number = row["row"].toInt();
        if (row["passed"].toBool()) {
            passedRows << number;
            continue;
        }
        // A long reason wraps onto the heading's next line.
        QVERIFY2(flatText.contains("Failed: " + row["reason"].toString()), qPrintable(row["reason"].toString()));
        // The row's line in its table: its number first, its verdict last.
        const QRegularExpression line(
            QString("^\\s*%1\\s.*%2\\s*$").arg(number).arg(QRegularExpression::escape(row["verdict"].toString())));
        QVERIFY2(!lines.filter(line).isEmpty(), qPrintable(QString("row %1").arg(number)));
    }
    // The ranges wrap over lines.
    if (!passedRows.isEmpty())
        QVERIFY2(text.simplified().contains(QString::number(passedRows.size()) + " rows passed: rows " +
                                            ranges(passedRows) + "."),
                 qPrintable(ranges(passedRows)));
    else
        QVERIFY(text.contains("No row passed."));
    if (failed == 0)
        QVERIFY(text.contains("No row failed."));
}

void EvidenceReportTest::keyStanding_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("standing");

    const KeyDescription key = *describeKeyDer(p256().publicKeyDer());
    const std::string base64 = p256().publicKeyBase64();
    std::string pem = "-----BEGIN PUBLIC KEY-----\n";
    for (std::size_t at = 0; at < base64.size(); at += 64)
        pem += base64.substr(at, 64) + "\n";
    pem += "-----END PUBLIC KEY-----\n";
    const KeyDescription other = *describeKeyDer(sealsign::TestKey::load(KeyKind::Secp384r1).publicKeyDer());

    QTest::newRow("fingerprint") << QByteArray::fromStdString(key.fingerprint) << 0
                                 << "confirmed against the key entered by the user (entered as the key's SHA-256 "
                                    "fingerprint)";
    QTest::newRow("PEM block") << QByteArray::fromStdString(pem) << 0
                               << "confirmed against the key entered by the user (entered as a PEM public key block)";
    QTest::newRow("another key: a clean log no longer passes")
        << QByteArray::fromStdString(other.fingerprint) << 2
        << "NOT CONFIRMED: the key entered by the user (entered as the key's SHA-256 fingerprint) is a different key";
    QTest::newRow("no key at all") << QByteArray("my charger's key") << 1 << "";
}

void EvidenceReportTest::keyStanding() {
    QFETCH(QByteArray, entry);
    QFETCH(int, status);
    QFETCH(QString, standing);
    writeFileBytes(path("charger.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    writeFileBytes(path("charger.key").toStdString(), entry.toStdString());
    const Tool made = sealreport({"--key", "charger.key", "--pdf", "report.pdf", "charger.log"});
    QCOMPARE(made.status, status);
    if (standing.isEmpty()) {
        QVERIFY(made.err.contains("charger.key holds no public key or fingerprint"));
        QVERIFY(!QFile::exists(path("report.pdf")));
        return;
    }
    // Wrapped lines of the report's text are joined before the sentence is looked for.
    const QString text = readPdf(path("report.pdf")).text.simplified();
    QVERIFY2(text.contains(standing), qPrintable(text));
}

// The window's report of a run is the report sealreport writes for the same log and the same key entry, but
// for the time and the program; the key the person confirmed in the window counts.
void EvidenceReportTest::windowSavesTheSameReport() {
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

    QCOMPARE(sealreport({"--key", "charger.key", "--pdf", "command.pdf", path("charger.log")}).status, 2);
    const PdfText fromWindow = readPdf(path("window.pdf"));
    QVERIFY(fromWindow.text.contains("(entered as the key in base64)"));
    const QString windowDigest = run("sha256sum", {path("window.pdf")}).out.section(' ', 0, 0);
    QVERIFY2(window.statusLine()->currentMessage().contains("SHA-256 " + windowDigest, Qt::CaseInsensitive),
             qPrintable(window.statusLine()->currentMessage()));
    QCOMPARE(withoutRunDetails(fromWindow.text), withoutRunDetails(readPdf(path("command.pdf")).text));
}

// A filed paper copy is matched to its file by the report's own digest, which sealreport prints and the
// window's status line shows; the paper is A4 unless Letter is asked for.
void EvidenceReportTest::paperAndReportDigest_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("A4 by default") << QStringList{} << "(A4)";
    QTest::newRow("Letter when asked for") << QStringList{"--paper", "letter"} << "(letter)";
}

void EvidenceReportTest::paperAndReportDigest() {
    QFETCH(QStringList, options);
    QFETCH(QString, pageSize);
    writeFileBytes(path("charger.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    const Tool made = sealreport(options + QStringList{"--pdf", "report.pdf", "-o", "/dev/null", "charger.log"});
    QCOMPARE(made.status, 0);
    QVERIFY2(run("pdfinfo", {path("report.pdf")}).out.contains(pageSize), qPrintable(pageSize));
    const QString digest = run("sha256sum", {path("report.pdf")}).out.section(' ', 0, 0);
    QCOMPARE(digest.size(), 64);
    QVERIFY2(made.err.contains(", SHA-256 " + digest, Qt::CaseInsensitive), qPrintable(made.err));
}

void EvidenceReportTest::nothingToSaveBeforeARun() {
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

// A report that cannot be written leaves neither a part of itself nor a temporary file.
void EvidenceReportTest::unwritableReportLeavesNothing() {
    writeFileBytes(path("charger.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)));
    const Tool made = sealreport({"--pdf", "no folder/report.pdf", "charger.log"});
    QCOMPARE(made.status, 1);
    QVERIFY(made.err.contains("Unable to create file"));
    QCOMPARE(QDir(m_fixture->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"charger.log"});
}

QTEST_MAIN(EvidenceReportTest)
#include "EvidenceReportTest.moc"
