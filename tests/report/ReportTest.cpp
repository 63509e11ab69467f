// sealreport end to end: the same log gives the same grid bytes as the window's Export, the exit status
// sums the run up, and nothing is left in the caller's folder or the temporary folder, also when the
// input is hostile or the program is ended by a signal.

#include "Main.h"
#include "WindowFixture.h"

#include "files/FileBytes.h"
#include "files/LogFile.h"
#include "ui/MessageBox.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace logcheck;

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
    void init();
    void cleanup();

    void sameBytesAsTheWindowsExport_data();
    void sameBytesAsTheWindowsExport();
    void unsignedTextNeverPasses_data();
    void unsignedTextNeverPasses();
    void findingsOnSignedLogs_data();
    void findingsOnSignedLogs();
    void keyCheckIsOfTheKeyTheVerifierUsed_data();
    void keyCheckIsOfTheKeyTheVerifierUsed();
    void jsonReport();
    void severalLogsAsJsonLines();
    void severalLogsSideBySideAsOneAfterTheOther();
    void severalLogsEndedBySignal();
    void unreadableFile();
    void outputFileAndCommandLine();
    void hostileInput_data();
    void hostileInput();
    void endedBySignal_data();
    void endedBySignal();

private:
    void endedBySignalDuringReport(int signal);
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

void ReportTest::init() {
    m_fixture = std::make_unique<WindowFixture>(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_fixture->isValid() && m_tmp->isValid());
}

void ReportTest::cleanup() {
    m_fixture.reset();
    m_tmp.reset();
}

ReportTest::Run ReportTest::report(const QStringList &args, const std::optional<QByteArray> &piped,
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
    // Text after a record's signature is not shown: the row shows the signed data the verifier repeats.
    sealsign::LogOptions tail;
    tail.forgery.lastLineTail = ",not signed";
    QTest::newRow("text after the last signature")
        << QByteArray::fromStdString(sealsign::transactionLog(p256(), records, tail)) << 0
        << "Result: OK!\nrows: 5 passed, 0 failed\n";
    QTest::newRow("unknown") << QByteArray("a list\nof things\n") << 3
                             << "Result: File format unknown\nrows: 0 passed, 0 failed\nNo records to export\n";
}

void ReportTest::sameBytesAsTheWindowsExport() {
    QFETCH(QByteArray, log);
    QFETCH(int, status);
    QFETCH(QString, summary);
    compareWithWindow(log, status, summary);
}

void ReportTest::compareWithWindow(const QByteArray &log, int status, const QString &summary) {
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

// Forms a charger never writes, in which a valid signature stands beside text it does not cover: whatever
// the verifier says of the signature, no row passes, and the caption says why.
void ReportTest::unsignedTextNeverPasses_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("summary");

    const std::vector<std::string> records = sealsign::sampleTransactionRecords(4);
    const std::vector<std::string> events = sealsign::sampleEvents(3);
    const auto forged = [](auto &&change) {
        sealsign::LogOptions options;
        change(options);
        return options;
    };
    const auto eventsAppended = [](std::string tail, sealsign::LineEnd lineEnd) {
        return [tail, lineEnd](sealsign::LogOptions &options) {
            options.lineEnd = lineEnd;
            options.forgery.lastLineTail = tail;
            options.forgery.appendedLines = {"2026-12-01T09:00:00Z/5/60/Forged start", "2026-12-01T09:01:00Z/6/61/x",
                                             ""};
        };
    };
    const auto tx = [&](auto &&change) {
        return QByteArray::fromStdString(transactionLog(p256(), records, forged(change)));
    };
    const auto ev = [&](auto &&change) { return QByteArray::fromStdString(eventLog(p256(), events, forged(change))); };
    const QString outside = "Result: Log holds text outside the signed record\n";

    QTest::newRow("events, rows appended after the signature")
        << ev(eventsAppended(",", sealsign::LineEnd::Lf)) << outside + "rows: 0 passed, 6 failed\n";
    QTest::newRow("events, blanks after the final comma")
        << ev(eventsAppended(", \t", sealsign::LineEnd::Lf)) << outside + "rows: 0 passed, 6 failed\n";
    QTest::newRow("events, rows appended, CR LF")
        << ev(eventsAppended(",", sealsign::LineEnd::CrLf)) << outside + "rows: 0 passed, 6 failed\n";
    QTest::newRow("events, every row forged after a record on the key line") << ev([](sealsign::LogOptions &options) {
        options.forgery.recordOnKeyLine = true;
        options.forgery.appendedLines = {"2026-12-01T09:00:00Z/1/60/Forged", "2026-12-01T09:01:00Z/2/61/x", ""};
    }) << outside + "rows: 0 passed, 2 failed\n";
    QTest::newRow("events, empty line after the signature")
        << ev([](sealsign::LogOptions &options) { options.forgery.appendedLines = {""}; })
        << outside + "rows: 0 passed, 4 failed\n";

    const auto garbage = [](sealsign::LogOptions &options) {
        options.forgery.recordOnKeyLine = true;
        options.forgery.appendedLines = {"any text", "more text"};
    };
    QTest::newRow("transactions, a record on the key line")
        << tx(garbage) << "Result: Key line holds text after the key\nrows: 0 passed, 6 failed\n";
    QTest::newRow("transactions, a record on the key line, CR LF") << tx([&](sealsign::LogOptions &options) {
        garbage(options);
        options.lineEnd = sealsign::LineEnd::CrLf;
    }) << "Result: Key line holds text after the key\nrows: 0 passed, 6 failed\n";
    const auto keyOnEveryRecord = [](sealsign::LogOptions &options) { options.forgery.keyOnEveryRecord = true; };
    QTest::newRow("transactions, no key line, a key on every record")
        << tx(keyOnEveryRecord) << "Result: Key line holds no key\nrows: 0 passed, 4 failed\n";
    // The key line holds a comma and blanks only: the records still bring their own keys.
    QByteArray commaOnly = tx(keyOnEveryRecord);
    commaOnly.replace("export\n\n", "export\n , \n");
    QTest::newRow("transactions, key line of a comma and blanks, a key on every record")
        << commaOnly << "Result: Key line holds no key\nrows: 0 passed, 4 failed\n";
    // The key line holds the first part of the key, every record line the rest of it.
    const std::string key = p256().publicKeyBase64();
    QByteArray splitKey = tx(keyOnEveryRecord);
    splitKey.replace(QByteArray::fromStdString("\n" + key.substr(0, 20)), "\n");
    splitKey.replace("export\n\n", QByteArray::fromStdString("export\n" + key.substr(0, 20) + "\n"));
    QTest::newRow("transactions, key line without its comma, key finished by every record")
        << splitKey << "Result: Record not separated from the key line's key\nrows: 0 passed, 4 failed\n";
    // A NUL byte before the key: the verifier sees empty lines, checks nothing and exits 0.
    const auto nulBeforeKey = [](sealsign::LogOptions &options) { options.forgery.keyLinePrefix = std::string(1, '\0'); };
    QTest::newRow("events, NUL before the key")
        << ev(nulBeforeKey) << "Result: Key line holds a NUL byte\nrows: 0 passed, 3 failed\n";
    QTest::newRow("transactions, NUL before the key")
        << tx(nulBeforeKey) << "Result: Key line holds a NUL byte\nrows: 0 passed, 0 failed\nNo records to export\n";
    // Where the event lines break is not signed.
    const QString notWhole = "Result: Event lines do not each hold one whole event\n";
    QTest::newRow("events, the last event hidden on the line before")
        << ev([](sealsign::LogOptions &options) { options.forgery.merge = {{2, false}}; })
        << notWhole + "rows: 0 passed, 2 failed\n";
    QTest::newRow("events, a middle event hidden, an empty line left")
        << ev([](sealsign::LogOptions &options) { options.forgery.merge = {{1, true}}; })
        << notWhole + "rows: 0 passed, 2 failed\n";
    QTest::newRow("events, a line break moved")
        << ev([](sealsign::LogOptions &options) { options.forgery.moveBreak = {{0, 4}}; })
        << notWhole + "rows: 0 passed, 3 failed\n";
    // mbed TLS reads the forger's key and stops at the PEM footer after it.
    const auto footerKey = [](sealsign::LogOptions &options) {
        options.damage.wrongKey = KeyKind::Secp256k1;
        options.forgery.footerKey = true;
    };
    const QString notAsRead = "Result: Key line is not exactly the key the verifier reads\n";
    QTest::newRow("transactions, the forger's key before a PEM footer")
        << tx(footerKey) << notAsRead + "rows: 0 passed, 4 failed\n";
    QTest::newRow("events, the forger's key before a PEM footer")
        << ev(footerKey) << notAsRead + "rows: 0 passed, 3 failed\n";
    QTest::newRow("transactions, a record copied")
        << tx([](sealsign::LogOptions &options) { options.forgery.copy = {1}; })
        << "Result: 1 Errors\nrows: 4 passed, 1 failed\n";
    QTest::newRow("transactions, two records copied") << tx([](sealsign::LogOptions &options) {
        options.forgery.copy = {3, 0};
    }) << "Result: 2 Errors\nrows: 4 passed, 2 failed\n";
}

void ReportTest::unsignedTextNeverPasses() {
    QFETCH(QByteArray, log);
    QFETCH(QString, summary);
    compareWithWindow(log, 2, summary);
}

// Logs signed as the charger would sign them, whose every row passes, while a check across the whole log
// finds something: the verdicts and the export stay as the window shows them, and the finding is told.
void ReportTest::findingsOnSignedLogs_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("finding");

    // Three records of one transaction: readings 1000, 1900 and 3250 Wh at 08:00, 08:15 and 08:30.
    const auto tx = [](std::vector<sealsign::FieldEdit> edits) {
        sealsign::LogOptions options;
        options.edits = std::move(edits);
        return QByteArray::fromStdString(
            sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3), options));
    };
    QTest::newRow("a reading that goes down")
        << tx({{1, 7, "900Wh"}}) << "Result: OK!\nrows: 3 passed, 0 failed\n"
        << "finding: The meter reading on channel 1 goes down from 1000 Wh (row 1) to 900 Wh (row 2)";
    QTest::newRow("a transaction without commit") << tx({{2, 1, "2"}}) << "Result: OK!\nrows: 3 passed, 0 failed\n"
                                                  << "finding: Transaction T000101 has no commit (start at row 1)";
    QTest::newRow("a clock set back")
        << tx({{1, 2, "2026-11-30T07:45:00Z"}}) << "Result: OK!\nrows: 3 passed, 0 failed\n"
        << "finding: The clock goes back from 2026-11-30T08:00:00Z (row 1) to 2026-11-30T07:45:00Z (row 2)";
    QTest::newRow("the energy of a transaction") << tx({}) << "Result: OK!\nrows: 3 passed, 0 failed\n"
                                                 << "note: Transaction T000101 on channel 1: 2.25 kWh (rows 1\u20133)";
    sealsign::LogOptions clockSet;
    clockSet.edits = {{1, 3, "3"}};
    QTest::newRow("an event that matters for trust")
        << QByteArray::fromStdString(sealsign::eventLog(p256(), sealsign::sampleEvents(2), clockSet))
        << "Result: OK!\nrows: 2 passed, 0 failed\n"
        << "finding: Row 2, Timeset: the clock was set; time stamps before and after may not compare";
}

void ReportTest::findingsOnSignedLogs() {
    QFETCH(QByteArray, log);
    QFETCH(QString, summary);
    QFETCH(QString, finding);
    compareWithWindow(log, 0, summary);
    const Run run = report({"charger.log"});
    QVERIFY2(QString::fromUtf8(run.err).split('\n').contains(finding), run.err.constData());
}

// The JSON report, parsed back: the file, the key, the caption and counts, every row with its verdict and
// the reason of a failed one, and the findings with their rows.
// --key compares the charger's key with the key the verifier checked the records with; a log whose key line
// names no such key is not confirmed either.
void ReportTest::keyCheckIsOfTheKeyTheVerifierUsed_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("keyLine");
    QTest::addColumn<QString>("keyCheck");

    const std::vector<std::string> records = sealsign::sampleTransactionRecords(3);
    const sealsign::TestKey forger = sealsign::TestKey::load(KeyKind::Secp256k1);
    sealsign::LogOptions footer;
    footer.damage.wrongKey = KeyKind::Secp256k1;
    footer.forgery.footerKey = true;
    sealsign::LogOptions verticalTab;
    verticalTab.forgery.keyLinePrefix = "\v";
    sealsign::LogOptions nul;
    nul.forgery.keyLinePrefix = std::string(1, '\0');
    const QString forgerKey = "key: EC secp256k1, SHA-256 F50A FDD8";
    const QString differs = "key check: the key differs from the one you entered";

    QTest::newRow("the forger's key before a PEM footer")
        << QByteArray::fromStdString(sealsign::transactionLog(p256(), records, footer)) << forgerKey << differs;
    QTest::newRow("the forger's key after a vertical tab")
        << QByteArray::fromStdString(sealsign::transactionLog(forger, records, verticalTab)) << forgerKey << differs;
    QTest::newRow("NUL before the key") << QByteArray::fromStdString(sealsign::transactionLog(p256(), records, nul))
                                        << "key: not a readable public key"
                                        << "key check: the log has no key to compare";
}

void ReportTest::keyCheckIsOfTheKeyTheVerifierUsed() {
    QFETCH(QByteArray, log);
    QFETCH(QString, keyLine);
    QFETCH(QString, keyCheck);
    writeFileBytes(path("charger.log").toStdString(), log.toStdString());
    writeFileBytes(path("charger.key").toStdString(), p256().publicKeyBase64() + "\n");
    const Run run = report({"--key", "charger.key", "charger.log"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(keyLine.toUtf8()), run.err.constData());
    QVERIFY2(run.err.contains(keyCheck.toUtf8() + "\n"), run.err.constData());
}

void ReportTest::jsonReport() {
    const std::string clean = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3));
    writeFileBytes(path("clean.log").toStdString(), clean);
    writeFileBytes(path("damaged.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3), flipped(1)));
    QCOMPARE(report({"--json", "clean.json", "clean.log"}).status, 0);
    QCOMPARE(report({"--json", "damaged.json", "damaged.log"}).status, 2);

    const auto load = [this](const char *name) {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    };
    const QJsonObject good = load("clean.json");
    QCOMPARE(good["format"].toString(), QString("sealreport"));
    QCOMPARE(good["version"].toInt(), 2);
    QCOMPARE(good["file"]["name"].toString(), QString("clean.log"));
    QCOMPARE(good["file"]["size"].toInteger(), static_cast<qint64>(clean.size()));
    QCOMPARE(good["file"]["sha256"].toString(),
             QString(QCryptographicHash::hash(QByteArray::fromStdString(clean), QCryptographicHash::Sha256).toHex()));
    QCOMPARE(good["kind"].toString(), QString("transactions"));
    QCOMPARE(good["key"]["kind"].toString(), QString("EC secp256r1"));
    QVERIFY(good["key"]["fingerprint"].toString().startsWith("B2EF 0DE7"));
    QCOMPARE(good["caption"]["text"].toString(), QString("Result: OK!"));
    QCOMPARE(good["counts"]["passed"].toInt(), 3);
    QCOMPARE(good["rows"].toArray().size(), 3);
    QCOMPARE(good["rows"][0]["verdict"].toString(), QString("Yes"));
    QVERIFY(!good["rows"][0].toObject().contains("reason"));
    QCOMPARE(good["findings"][1]["text"].toString(), QString("Transaction T000101 on channel 1: 2.25 kWh (rows 1–3)"));
    QCOMPARE(good["findings"][1]["rows"].toArray(), (QJsonArray{1, 3}));

    const QJsonObject bad = load("damaged.json");
    QCOMPARE(bad["caption"]["text"].toString(), QString("Result: 2 Errors"));
    QCOMPARE(bad["counts"]["failed"].toInt(), 2);
    const QJsonObject second = bad["rows"][1].toObject();
    QCOMPARE(second["passed"].toBool(), false);
    QCOMPARE(second["verdict"].toString(), QString("No(5)"));
    QCOMPARE(second["reason"].toString(), QString("The signature does not verify with the log's key."));
    QCOMPARE(bad["rows"][3]["reason"].toString(), QString("Record number 2 is missing."));
    QCOMPARE(bad["findings"][0]["kind"].toString(), QString("problem"));
    QCOMPARE(bad["findings"][0]["text"].toString(), QString("Record numbers missing: 2 (1)"));
}

// A folder of logs in one command: one summary line each, the worst exit status, and one JSON document per log
// on standard output, each valid against the published schema, with the transactions as the signer wrote them.
void ReportTest::severalLogsAsJsonLines() {
    const auto record = [](int type, const char *time, const char *id, long long wattHours, int sequence) {
        return std::to_string(type) + "/2026-11-30T" + time + "Z/U1/1/CARD7/" + id + "/" + std::to_string(wattHours) +
               "Wh/" + std::to_string(sequence) + "/0";
    };
    writeFileBytes(path("fast.log").toStdString(),
                   sealsign::transactionLog(p256(), {record(1, "08:00:00", "T1", 1000, 1),
                                                     record(3, "08:41:00", "T1", 9'989'000, 2)}));
    writeFileBytes(path("nostart.log").toStdString(),
                   sealsign::transactionLog(p256(), {record(1, "08:00:00", "T1", 1000, 1),
                                                     record(3, "08:30:00", "T1", 3000, 2),
                                                     record(3, "09:00:00", "T2", 4000, 3)}));
    writeFileBytes(path("damaged.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3), flipped(1)));
    writeFileBytes(path("events.log").toStdString(), sealsign::eventLog(p256(), sealsign::sampleEvents(8)));

    const Run run = report({"--json", "-", "fast.log", "nostart.log", "damaged.log", "events.log"});
    QCOMPARE(run.status, 2); // the damaged log's, worse than the others' 0
    QCOMPARE(run.err, QByteArray("fast.log: PASSED WITH PROBLEMS (2 problems to review); rows: 2 passed, 0 failed\n"
                                 "nostart.log: PASSED WITH PROBLEMS (2 problems to review); rows: 3 passed, 0 failed\n"
                                 "damaged.log: FAILED; rows: 2 passed, 2 failed\n"
                                 "events.log: PASSED WITH PROBLEMS (1 problem to review); rows: 8 passed, 0 failed\n"));
    const QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last(), QByteArray());

    // Each document against the schema, with Debian's python3-jsonschema.
    for (int i = 0; i < 4; ++i) {
        const QString file = path(QString("doc%1.json").arg(i));
        writeFileBytes(file.toStdString(), lines[i].toStdString());
        QProcess python;
        python.start("python3", {"-c",
                                 "import json, sys, jsonschema\n"
                                 "schema = json.load(open(sys.argv[1]))\n"
                                 "jsonschema.Draft202012Validator.check_schema(schema)\n"
                                 "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2])))\n",
                                 SEAL_SCHEMA_FILE, file});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    }

    const QJsonObject fast = QJsonDocument::fromJson(lines[0]).object();
    const QJsonObject session = fast["transactions"][0].toObject();
    QCOMPARE(session["startReadingWh"].toInteger(), 1000);
    QCOMPARE(session["endReadingWh"].toInteger(), 9'989'000);
    QCOMPARE(session["energyWh"].toInteger(), 9'988'000);
    QCOMPARE(session["durationSeconds"].toInteger(), 2460);
    QCOMPARE(session["complete"].toBool(), true);
    QStringList codes;
    for (const QJsonValue finding : fast["findings"].toArray())
        if (finding["kind"].toString() == "problem")
            codes << finding["code"].toString();
    QCOMPARE(codes, (QStringList{"power-too-high", "energy-too-high"}));
    QCOMPARE(fast["rows"][1]["fields"]["readingWh"].toInteger(), 9'989'000);
    QCOMPARE(fast["rows"][1]["fields"]["energyWh"].toInteger(), 9'988'000);

    const QJsonObject unknown = QJsonDocument::fromJson(lines[1]).object()["transactions"][1].toObject();
    QCOMPARE(unknown["id"].toString(), QString("T2"));
    QVERIFY(unknown["energyWh"].isNull());
    QCOMPARE(unknown["energyFromOtherStart"].toBool(), true);
}

// Many logs of every kind checked side by side give byte for byte what checking them one after the other gives:
// the lines on standard error in the order of the logs, the JSON lines on standard output or in a file, the
// worst status; a log read from standard input and names that cannot be read take their places too.
void ReportTest::severalLogsSideBySideAsOneAfterTheOther() {
    const std::vector<std::string> records = sealsign::sampleTransactionRecords(4);
    const std::vector<std::string> events = sealsign::sampleEvents(5);
    const std::string kinds[] = {
        sealsign::transactionLog(p256(), records),
        sealsign::transactionLog(p256(), records, flipped(2)),
        sealsign::eventLog(p256(), events),
        sealsign::eventLog(p256(), events, flipped(1)),
        "Kerva transactions export\n",
        "a list\nof things\n",
        // Long enough that its verifier starts workers while the small logs around it are checked.
        sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(120)),
    };
    QStringList logs;
    for (int i = 0; i < 28; ++i) {
        const QString name = QString("log%1.log").arg(i, 2, 10, QChar('0'));
        writeFileBytes(path(name).toStdString(), kinds[i % std::size(kinds)]);
        logs << name;
        if (i == 9)
            logs << "missing.log";
        if (i == 17)
            logs << "-";
    }
    const QByteArray piped = QByteArray::fromStdString(kinds[1]);

    for (const QStringList &json : {QStringList{"--json", "-"}, QStringList{"--json", "lines.json"}}) {
        const QString jsonTarget = json.last();
        qputenv("SEALCHECK_THREADS", "1");
        const Run inTurn = report(json + logs, piped);
        const QByteArray inTurnJson =
            jsonTarget == "-" ? inTurn.out : QByteArray::fromStdString(readFileBytes(path(jsonTarget).toStdString()));
        QCOMPARE(inTurn.status, 1); // the missing log's
        QCOMPARE(inTurn.err.count('\n'), logs.size());
        QCOMPARE(inTurnJson.count('\n'), logs.size() - 1);
        for (const char *atOnce : {"3", "8", ""}) {
            if (*atOnce != '\0')
                qputenv("SEALCHECK_THREADS", atOnce);
            else
                qunsetenv("SEALCHECK_THREADS");
            const Run sideBySide = report(json + logs, piped);
            const QByteArray sideBySideJson =
                jsonTarget == "-" ? sideBySide.out
                                  : QByteArray::fromStdString(readFileBytes(path(jsonTarget).toStdString()));
            QCOMPARE(sideBySide.status, inTurn.status);
            QCOMPARE(sideBySide.err, inTurn.err);
            QCOMPARE(sideBySide.out, inTurn.out);
            QCOMPARE(sideBySideJson, inTurnJson);
        }
        qunsetenv("SEALCHECK_THREADS");
    }
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Ended while several logs are checked side by side: every check under way ends its verifier and removes its
// folder, and sealreport ends by the same signal.
void ReportTest::severalLogsEndedBySignal() {
    const QTemporaryDir programs;
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_PROGRAM), QDir(programs.path()).filePath("sealcheck_file")));
    QVERIFY(QFile::copy(QString(SEAL_PROGRAM_DIR) + "/sealreport", QDir(programs.path()).filePath("sealreport")));
    for (const char *name : {"sealcheck_file", "sealreport"})
        QVERIFY(QFile::setPermissions(QDir(programs.path()).filePath(name), QFile::ReadOwner | QFile::ExeOwner));
    QStringList logs;
    for (int i = 0; i < 6; ++i) {
        logs << QString("charger%1.log").arg(i);
        writeFileBytes(path(logs.last()).toStdString(),
                       sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    }

    QProcess process;
    process.setWorkingDirectory(m_fixture->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_tmp->path());
    environment.insert("STANDIN_PLAN", "lines:100000:100:exit:0");
    environment.insert("SEALCHECK_THREADS", "3");
    process.setProcessEnvironment(environment);
    process.start(QDir(programs.path()).filePath("sealreport"), logs);

    // Each stand-in writes its process id into the folder it runs in; three run at once.
    const QDir tmp(m_tmp->path());
    const auto standIns = [&tmp] {
        std::vector<pid_t> pids;
        for (const QString &folder : tmp.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const std::string file = tmp.filePath(folder + "/standin.pid").toStdString();
            if (fileExists(file) && !readFileBytes(file).empty())
                pids.push_back(std::stoi(readFileBytes(file)));
        }
        return pids;
    };
    QTRY_VERIFY_WITH_TIMEOUT(standIns().size() == 3, 30000);
    const std::vector<pid_t> running = standIns();

    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), SIGTERM);
    QCOMPARE(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    for (const pid_t standIn : running)
        QVERIFY(::kill(standIn, 0) != 0 && errno == ESRCH);
}

void ReportTest::unreadableFile() {
    const Run missing = report({"no such.log"});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.err.contains("Unable to open file"));
    QCOMPARE(missing.out, QByteArray());

    QDir(m_fixture->path()).mkdir("folder.log");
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
    const Run twoWithOneGrid = report({"-o", "x.csv", "a.log", "b.log"});
    QCOMPARE(twoWithOneGrid.status, 1);
    QVERIFY(twoWithOneGrid.err.startsWith("sealreport: -o and --pdf name one file and so take one log\n"));
    QCOMPARE(report({"--bogus", "a.log"}).status, 1);
    QCOMPARE(report({"charger.log", "-o"}).status, 1);
    const Run help = report({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith(
        "usage: sealreport [-o FILE] [--json FILE] [--pdf FILE] [--paper a4|letter] [--key KEYFILE] [--strict]\n"
        "                  [--max-power KW] [--] LOGFILE"));
    const Run wrongPaper = report({"--paper", "legal", "charger.log"});
    QCOMPARE(wrongPaper.status, 1);
    QVERIFY(wrongPaper.err.startsWith("sealreport: --paper needs a4 or letter\n"));
    const Run version = report({"--version"});
    QCOMPARE(version.status, 0);
    QVERIFY(version.out.startsWith("sealreport "));
}

// What a careless or hostile user may give: files that are not files, logs beyond the limits, names that
// look like options. Each gets a plain message and exit status 1, at once, or is read as it should be; and
// nothing stays in the temporary folder. "@" stands for the caller's folder.
void ReportTest::hostileInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("piped"); // standard input through a pipe; a null array for none
    QTest::addColumn<QString>("stdinFile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QByteArray none;
    const QByteArray lineEnds(static_cast<qsizetype>(logLineLimit) + 1, '\n');
    const QString tooManyLines = " has more than " + QString::number(logLineLimit) + " lines; at most " +
                                 QString::number(logLineLimit) + " lines and 512 MiB are checked";
    const QByteArray log =
        QByteArray::fromStdString(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));

    QTest::newRow("only line ends, one more than a log may have")
        << QStringList{"lines.log"} << none << "" << 1 << "sealreport: Log too large: \"@/lines.log\"" + tooManyLines;
    QTest::newRow("only line ends on standard input")
        << QStringList{"-"} << lineEnds << "" << 1 << "sealreport: Log too large: \"standard input\"" + tooManyLines;
    QTest::newRow("a long key line over many records")
        << QStringList{"longkey.log"} << none << "" << 1
        << "sealreport: Log too large: its key line, once for each of its records, would take more than 2 GiB";
    QTest::newRow("a device") << QStringList{"/dev/zero"} << none << "" << 1
                              << "sealreport: Unable to open file \"/dev/zero\": a device, not a file";
    QTest::newRow("a FIFO with a writer") << QStringList{"fifo.log"} << none << "" << 1
                                          << "sealreport: Unable to open file \"@/fifo.log\": a pipe, not a file";
    QTest::newRow("a device on standard input")
        << QStringList{"-"} << none << "/dev/zero" << 1
        << "sealreport: Unable to read standard input: a device, not a file or a pipe";
    QTest::newRow("standard input, a pipe") << QStringList{"-"} << log << "" << 0 << "Result: OK!";
    QTest::newRow("standard input, a file") << QStringList{"-"} << none << "@/charger.log" << 0 << "Result: OK!";
    QTest::newRow("a name starting with a dash, after --")
        << QStringList{"--", "-x.log"} << none << "" << 0 << "Result: OK!";
    QTest::newRow("a name starting with a dash, without --")
        << QStringList{"-x.log"} << none << "" << 1
        << "sealreport: unknown option -x.log (a log named so goes after --)";
    QTest::newRow("two logs after --, the second missing: no grid, the worst status")
        << QStringList{"--", "charger.log", "-y.log"} << none << "" << 1
        << "charger.log: PASSED; rows: 3 passed, 0 failed";
    QTest::newRow("-o with an empty name")
        << QStringList{"-o", "", "charger.log"} << none << "" << 1 << "sealreport: -o needs one file name";
    QTest::newRow("an empty log name") << QStringList{""} << none << "" << 1
                                       << "sealreport: the log file name is empty";
    // A key file is read and judged before the log, so a wrong one stops the run at once.
    QTest::newRow("a device as the key file") << QStringList{"--key", "/dev/zero", "charger.log"} << none << "" << 1
                                              << "sealreport: /dev/zero is not a regular file";
    QTest::newRow("a FIFO as the key file") << QStringList{"--key", "fifo.log", "charger.log"} << none << "" << 1
                                            << "sealreport: fifo.log is not a regular file";
    QTest::newRow("a key file over 64 KiB, though it holds a key")
        << QStringList{"--key", "big.key", "charger.log"} << none << "" << 1
        << "sealreport: big.key is larger than 64 KiB: not a key file";
    QTest::newRow("a key file of no key, judged before a log too large")
        << QStringList{"--key", "charger.log", "lines.log"} << none << "" << 1
        << "sealreport: charger.log holds no public key or fingerprint";
}

void ReportTest::hostileInput() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, piped);
    QFETCH(QString, stdinFile);
    QFETCH(int, status);
    QFETCH(QString, message);

    const std::string log = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3));
    writeFileBytes(path("charger.log").toStdString(), log);
    writeFileBytes(path("-x.log").toStdString(), log);
    writeFileBytes(path("lines.log").toStdString(), std::string(logLineLimit + 1, '\n'));
    writeFileBytes(path("big.key").toStdString(), p256().publicKeyBase64() + std::string(64 << 10, '\n'));
    // 2048 copies of a 1 MiB key line come to just over 2 GiB.
    writeFileBytes(path("longkey.log").toStdString(),
                   "Kerva transactions export\n" + std::string(1 << 20, 'K') + ",\n" + std::string(2048, '\n'));
    // The test holds the FIFO open for reading and writing, so a reader would find a writer and data, and
    // would then wait for more for ever.
    QCOMPARE(::mkfifo(path("fifo.log").toLocal8Bit().constData(), 0600), 0);
    const int fifo = ::open(path("fifo.log").toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(fifo >= 0);
    QCOMPARE(::write(fifo, log.data(), 100), 100);

    const Run run = report(args, piped.isNull() ? std::nullopt : std::optional<QByteArray>(piped),
                           stdinFile.replace('@', m_fixture->path()));
    ::close(fifo);

    QCOMPARE(run.status, status);
    QCOMPARE(QString::fromUtf8(run.err).section('\n', 0, 0), message.replace('@', m_fixture->path()));
    QCOMPARE(run.out, status == 0 ? report({"charger.log"}).out : QByteArray());
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Ended while the verifier runs (a stand-in that writes a result line every tenth of a second): the
// verifier is ended, the private folder goes, and sealreport ends by the same signal. Ended while it writes
// the evidence report: the report's temporary file beside the target goes too.
void ReportTest::endedBySignal_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("duringReport");
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGINT during the report") << SIGINT << true;
    QTest::newRow("SIGTERM during the report") << SIGTERM << true;
    QTest::newRow("SIGHUP during the report") << SIGHUP << true;
}

void ReportTest::endedBySignal() {
    QFETCH(int, signal);
    QFETCH(bool, duringReport);
    if (duringReport) {
        endedBySignalDuringReport(signal);
        return;
    }

    const QTemporaryDir programs;
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_PROGRAM), QDir(programs.path()).filePath("sealcheck_file")));
    QVERIFY(QFile::copy(QString(SEAL_PROGRAM_DIR) + "/sealreport", QDir(programs.path()).filePath("sealreport")));
    for (const char *name : {"sealcheck_file", "sealreport"})
        QVERIFY(QFile::setPermissions(QDir(programs.path()).filePath(name), QFile::ReadOwner | QFile::ExeOwner));
    writeFileBytes(path("charger.log").toStdString(),
                   sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));

    QProcess process;
    process.setWorkingDirectory(m_fixture->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_tmp->path());
    environment.insert("STANDIN_PLAN", "lines:100000:100:exit:0");
    process.setProcessEnvironment(environment);
    process.start(QDir(programs.path()).filePath("sealreport"), {"charger.log"});

    // The stand-in writes its process id into the folder it runs in.
    const QDir tmp(m_tmp->path());
    const auto standInPidFile = [&tmp] {
        const QStringList folders = tmp.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1 ? tmp.filePath(folders.first() + "/standin.pid") : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(QFile(standInPidFile()).size() > 0, 30000);
    const pid_t standIn = std::stoi(readFileBytes(standInPidFile().toStdString()));

    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), signal);
    QCOMPARE(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(::kill(standIn, 0) != 0 && errno == ESRCH);
}

void ReportTest::endedBySignalDuringReport(int signal) {
    // Every event stands at the wrong row, so the report lists a thousand failed rows: long enough to be caught.
    writeFileBytes(path("charger.log").toStdString(), sealsign::eventLog(p256(), sealsign::sampleEvents(3000, 2)));
    QProcess process;
    process.setWorkingDirectory(m_fixture->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_tmp->path());
    process.setProcessEnvironment(environment);
    process.start(QString(SEAL_PROGRAM_DIR) + "/sealreport", {"--pdf", "report.pdf", "-o", "grid.csv", "charger.log"});

    const QDir dir(m_fixture->path());
    QElapsedTimer waited;
    waited.start();
    while (dir.entryList({"report.pdf.*"}).isEmpty() && process.state() != QProcess::NotRunning &&
           waited.elapsed() < 60000)
        QTest::qWait(1);
    QVERIFY2(!dir.entryList({"report.pdf.*"}).isEmpty(), "the report was never begun, or done before it was seen");

    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), signal);
    QCOMPARE(dir.entryList({"report.pdf*"}), QStringList());
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(ReportTest)
#include "ReportTest.moc"
