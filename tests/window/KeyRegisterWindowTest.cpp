// The window against an operator's key register: the key strip and the verdict line say what the register says,
// the same verdict sealreport gives for the same log and register; a register with bad lines is refused with them;
// the register's path is kept for the next start; "Check a folder…" fills a sortable table and Enter opens a log.
#include "FolderAuditView.h"
#include "KeyPanel.h"
#include "SignerKey.h"
#include "Main.h"
#include "ToolRun.h"
#include "VerdictLine.h"
#include "WindowFixture.h"
#include "ui/Label.h"

#include "files/FileBytes.h"
#include "present/VerdictText.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QDir>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace logcheck;
using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

// Gives a log of six sample records for the named unit, built with the P-256 key. The unit is put
// into the records before the log is built over them, so a log for KV42-0099 still verifies and
// differs only in whose it claims to be. Each record must contain KV42-0017: where find comes back
// with npos, replace throws std::out_of_range.
QByteArray logOfUnit(const std::string &unit, const sealsign::LogOptions &options = {}) {
    std::vector<std::string> records = sealsign::sampleTransactionRecords(6);
    for (std::string &record : records)
        record.replace(record.find("KV42-0017"), 9, unit);
    return QByteArray::fromStdString(sealsign::transactionLog(p256(), records, options));
}

} // namespace

// Runs the window against key registers, whole folders and label photos, with files written into a
// temporary folder. A register's path outlives the window that chose it, through QSettings, so the
// settings are cleared before and after every test; otherwise one row's register would still be in
// force in the next.
class KeyRegisterWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Settings of this test's own, so that no other test's settings are touched or touch these.
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        // Holds only for QSettings objects made after this call, so it has to come before the
        // first window and the first clear().
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init() {
        QSettings(QStringLiteral("sealview"), QStringLiteral("sealview")).clear();
        m_fixture = std::make_unique<WindowFixture>(std::string(SEAL_PROGRAM_DIR) + "/sealview");
        QVERIFY(m_fixture->isValid());
    }
    // Runs after a failed check too, where the test function returned early. The window was a
    // local of that function and is gone by now, so the global pointer is reset before anything
    // can follow it.
    void cleanup() {
        PTBValidate = nullptr;
        m_fixture.reset();
        QSettings(QStringLiteral("sealview"), QStringLiteral("sealview")).clear();
    }

    void sameVerdictAsSealreport_data();
    void sameVerdictAsSealreport();
    void badRegisterIsRefusedAndTheOldOneStays();
    void folderTableSortsAndOpensALog();
    void confirmKeyFromALabelPhoto();

private:
    QString path(const QString &name) const { return m_fixture->path(name); }
    std::unique_ptr<WindowFixture> m_fixture;
    // One folder for the whole run, not one for each test: setPath() has named it as the settings'
    // place, and it is deleted only with this object.
    QTemporaryDir m_settings;
};

// Each log is built with the P-256 key, called own here; other is the P-384 key, which signs none
// of them. A row varies the unit in the log and the one entry of the register, and names the
// verdict that both programs must reach.
void KeyRegisterWindowTest::sameVerdictAsSealreport_data() {
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("registerText");
    QTest::addColumn<QString>("word");  // the verdict
    QTest::addColumn<QString>("strip"); // the start of the key strip's register line
    const QByteArray own = QByteArray::fromStdString(p256().publicKeyBase64());
    const QByteArray other = QByteArray::fromStdString(p384().publicKeyBase64());
    QTest::newRow("confirmed with label") << QByteArray("KV42-0017") << "label;key\nKV42-0017;" + own + "\n"
                                          << "PASSED"
                                          << "Key register: key confirmed: KV42-0017 (";
    QTest::newRow("another key for the unit") << QByteArray("KV42-0017") << "label;key\nKV42-0017;" + other + "\n"
                                              << "NOT TRUSTED"
                                              << "Key register: NOT TRUSTED: another key for KV42-0017";
    // The key itself is listed, but under KV42-0017 while the log names KV42-0099. A known key is
    // not enough: the unit has to match as well.
    QTest::newRow("key under another unit") << QByteArray("KV42-0099") << "label;key\nKV42-0017;" + own + "\n"
                                            << "NOT TRUSTED"
                                            << "Key register: NOT TRUSTED: key of KV42-0017";
    // The end date leaves the key confirmed in the strip and only lowers the verdict, from PASSED
    // to PASSED WITH PROBLEMS.
    QTest::newRow("outside the validity dates")
        << QByteArray("KV42-0017") << "label;key;valid_to\nKV42-0017;" + own + ";2026-11-29\n"
        << "PASSED WITH PROBLEMS"
        << "Key register: key confirmed: KV42-0017 (";
    // Neither the unit nor its key is in this register. That is reported in the strip but takes
    // nothing from the verdict, unlike an entry that contradicts the log.
    QTest::newRow("not listed") << QByteArray("KV42-0017") << "label;key\nKV42-0018;" + other + "\n"
                                << "PASSED"
                                << "Key register: not in the key register";
}

// Sends the same two files through the window and through the sealreport program and holds both to
// one expected word, so that the two cannot drift apart unnoticed.
void KeyRegisterWindowTest::sameVerdictAsSealreport() {
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, registerText);
    QFETCH(QString, word);
    QFETCH(QString, strip);
    writeFileBytes(path("charger.log").toStdString(), logOfUnit(unit.toStdString()).toStdString());
    writeFileBytes(path("fleet.csv").toStdString(), registerText.toStdString());

    TPTBValidate window;
    PTBValidate = &window;
    window.useKeyRegister(path("fleet.csv").toStdString());
    window.openLogFile(path("charger.log").toStdString());
    QVERIFY(window.verdictLine()->verdict().has_value());
    QCOMPARE(QString::fromStdString(verdictWordText(*window.verdictLine()->verdict(), Wording::English)), word);
    QVERIFY2(window.keyPanel()->verdictText().starts_with(strip.toStdString()),
             window.keyPanel()->verdictText().c_str());

    // Runs in the fixture's folder, so the bare file names find the files written above. The
    // report itself goes to /dev/null; the verdict is read from standard error, where it must
    // begin a line.
    const Tool report =
        run(QString(SEAL_PROGRAM_DIR) + "/sealreport",
            {"--lang", "en", "--keys", "fleet.csv", "-o", "/dev/null", "charger.log"}, m_fixture->path());
    QVERIFY2(report.err.contains("\nverdict: " + word), qPrintable(report.err));

    // The register stays chosen for the next start.
    TPTBValidate next;
    QCOMPARE(next.keyRegister().path(), std::optional(path("fleet.csv").toStdString()));
}

void KeyRegisterWindowTest::badRegisterIsRefusedAndTheOldOneStays() {
    writeFileBytes(path("good.csv").toStdString(), "label;key\nKV42-0017;" + p256().publicKeyBase64() + "\n");
    writeFileBytes(path("bad.csv").toStdString(),
                   "label;key\nKV42-0017;" + p256().publicKeyBase64() + "\nKV42-0018;no key\n");
    TPTBValidate window;
    PTBValidate = &window;
    window.useKeyRegister(path("good.csv").toStdString());
    window.useKeyRegister(path("bad.csv").toStdString());
    // A single box for two registers also shows that good.csv was taken without a message. A
    // mismatch returns here, so front() below is never called on an empty list.
    QCOMPARE(m_fixture->dialogs.boxes.size(), std::size_t{1});
    QVERIFY2(m_fixture->dialogs.boxes.front().find("line 3: the key is no PEM public key") != std::string::npos,
             m_fixture->dialogs.boxes.front().c_str());
    QCOMPARE(window.keyRegister().path(), std::optional(path("good.csv").toStdString()));
}

// Three logs give three verdicts: a.log fits the register, b.log names a unit the key is not
// listed for, and old/c.log is damaged. The third row appears only if subfolders are searched too.
void KeyRegisterWindowTest::folderTableSortsAndOpensALog() {
    QDir(m_fixture->path()).mkpath("fleet/old");
    sealsign::LogOptions flipped;
    flipped.damage.flip = {2};
    writeFileBytes(path("fleet/a.log").toStdString(), logOfUnit("KV42-0017").toStdString());
    writeFileBytes(path("fleet/b.log").toStdString(), logOfUnit("KV42-0099").toStdString());
    writeFileBytes(path("fleet/old/c.log").toStdString(), logOfUnit("KV42-0017", flipped).toStdString());
    writeFileBytes(path("fleet.csv").toStdString(), "label;key\nKV42-0017;" + p256().publicKeyBase64() + "\n");
    TPTBValidate window;
    PTBValidate = &window;
    window.useKeyRegister(path("fleet.csv").toStdString());
    FolderAuditView *audit = window.checkFolder(path("fleet").toStdString());
    QVERIFY(audit->waitUntilDone(60000));
    QTableWidget *table = audit->table();
    QCOMPARE(table->rowCount(), 3);

    // By verdict, what needs a look first: the untrusted log, the failed one, then the one that passed.
    table->sortItems(0, Qt::AscendingOrder);
    // Sorted as plain words, FAILED would come before NOT TRUSTED. The expected order therefore
    // shows that the column sorts by rank and not by its text.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("NOT TRUSTED"));
    QCOMPARE(QString::fromStdString(audit->fileOfRow(0)), path("fleet/b.log"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("FAILED"));
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("PASSED"));
    QVERIFY(!table->item(0, 0)->icon().isNull());
    // The numbers sort as numbers: 5 passed rows before 6.
    table->sortItems(6, Qt::AscendingOrder);
    QCOMPARE(table->item(0, 6)->data(Qt::DisplayRole).toInt(), 5);

    // After the sort by passed rows, a.log and b.log tie with 6 each, and either may stand in the
    // last row. The opened log is therefore compared with the verdict its own row shows, not with
    // a fixed word.
    table->setCurrentCell(2, 1);
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(window.verdictLine()->verdict().has_value());
    QCOMPARE(QString::fromStdString(verdictWordText(*window.verdictLine()->verdict(), Wording::English)),
             table->item(2, 0)->text());
}

// "Label photo…" and a pasted path of a photo confirm the key from its QR code; a photo without one says so and
// confirms nothing.
void KeyRegisterWindowTest::confirmKeyFromALabelPhoto() {
    writeFileBytes(path("charger.log").toStdString(), logOfUnit("KV42-0017").toStdString());
    // Makes a label with the P-384 key, which is not the log's. The "--" ends qrencode's options,
    // so what follows is taken as the text to encode.
    QCOMPARE(run("/usr/bin/qrencode",
                 {"-s", "4", "-o", "label.png", "--", QString::fromStdString(p384().publicKeyBase64())},
                 m_fixture->path())
                 .status,
             0);
    QCOMPARE(run("/usr/bin/qrencode",
                 {"-s", "4", "-o", "own.png", "--", QString::fromStdString(p256().publicKeyBase64())},
                 m_fixture->path())
                 .status,
             0);
    // The right key is put into a turned JPEG, nearer to a photo than the straight PNG: the code
    // has to be found at an angle of 15 degrees and through lossy compression.
    QCOMPARE(run("/usr/bin/convert", {"own.png", "-rotate", "15", "own.jpg"}, m_fixture->path()).status, 0);
    QCOMPARE(run("/usr/bin/convert", {"-size", "80x80", "xc:white", "blank.png"}, m_fixture->path()).status, 0);
    TPTBValidate window;
    PTBValidate = &window;
    window.openLogFile(path("charger.log").toStdString());

    window.keyPanel()->confirmPhoto(path("blank.png").toStdString());
    QCOMPARE(QString::fromStdString(window.keyPanel()->verdictText()), QStringLiteral("the picture holds no QR code"));
    // The log had passed before any key was entered, and a picture without a code must leave that
    // verdict as it was.
    QCOMPARE(QString::fromStdString(verdictWordText(*window.verdictLine()->verdict(), Wording::English)),
             QStringLiteral("PASSED"));

    window.keyPanel()->confirmPhoto(path("label.png").toStdString());
    QCOMPARE(QString::fromStdString(window.keyPanel()->verdictText()),
             QStringLiteral("the key differs from the one you entered"));
    QCOMPARE(QString::fromStdString(verdictWordText(*window.verdictLine()->verdict(), Wording::English)),
             QStringLiteral("NOT TRUSTED"));

    // This time the path goes to confirm(), the entry for typed or pasted text, which has to
    // notice that it was given a picture. The matching key also lifts the NOT TRUSTED left by the
    // previous label.
    window.keyPanel()->confirm(path("own.jpg").toStdString());
    QCOMPARE(QString::fromStdString(window.keyPanel()->verdictText()), QStringLiteral("key confirmed"));
    QCOMPARE(QString::fromStdString(verdictWordText(*window.verdictLine()->verdict(), Wording::English)),
             QStringLiteral("PASSED"));
}

QTEST_MAIN(KeyRegisterWindowTest)
#include "KeyRegisterWindowTest.moc"
