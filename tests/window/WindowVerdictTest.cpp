// The window's verdict line says what sealreport's verdict line says, for signer-made logs of every outcome, with
// the key the person confirmed in the window counted. An event that matters for trust is a problem row in the
// window. sealreport's own outputs of the verdict are tested headless in tests/report.
#include "KeyPanel.h"
#include "Main.h"
#include "SignerKey.h"
#include "ToolRun.h"
#include "VerdictLine.h"
#include "WindowFixture.h"
#include "present/VerdictText.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "files/FileBytes.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

using namespace logcheck;

using sealsign::KeyKind;

namespace {

// Six records, two whole transactions, nothing to review.
std::vector<std::string> twoTransactions() {
    return sealsign::sampleTransactionRecords(6);
}

} // namespace

class WindowVerdictTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sameVerdictEverywhere_data();
    void sameVerdictEverywhere();
    void trustEventIsAProblemRow();

private:
    // sealreport beside the real verifier, or beside the stand-in that ends as STANDIN_PLAN says.
    void preparePrograms(bool standIn);
    QString path(const QString &name) const { return m_fixture->path(name); }

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_programs;
};

void WindowVerdictTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_programs = std::make_unique<QTemporaryDir>();
    QVERIFY(m_fixture->isValid() && m_programs->isValid());
}

void WindowVerdictTest::cleanup() {
    PTBValidate = nullptr;
    qunsetenv("STANDIN_PLAN");
    m_programs.reset();
    m_fixture.reset();
}

void WindowVerdictTest::preparePrograms(bool standIn) {
    const QDir programs(m_programs->path());
    const QString verifier = standIn ? QStringLiteral(STANDIN_PROGRAM) : QString(SEAL_PROGRAM_DIR) + "/sealcheck_file";
    QVERIFY(QFile::copy(verifier, programs.filePath("sealcheck_file")));
    QVERIFY(QFile::copy(QString(SEAL_PROGRAM_DIR) + "/sealreport", programs.filePath("sealreport")));
    for (const char *name : {"sealcheck_file", "sealreport"})
        QVERIFY(QFile::setPermissions(programs.filePath(name), QFile::ReadOwner | QFile::ExeOwner));
    m_fixture->setProgramPath(programs.filePath("sealview").toStdString());
}

void WindowVerdictTest::sameVerdictEverywhere_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("keyEntry"); // the charger's key as the person enters it; empty for none
    QTest::addColumn<QString>("plan");     // the stand-in's plan; empty for the real verifier
    QTest::addColumn<QString>("headline");
    QTest::addColumn<int>("problems"); // of a pass
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("strictStatus");

    const QString ownKey = QString::fromStdString(p256().publicKeyBase64());
    const QString otherKey =
        QString::fromStdString(sealsign::TestKey::load(KeyKind::Secp384r1).publicKeyBase64());
    const auto log = [](const sealsign::LogOptions &options) {
        return QByteArray::fromStdString(sealsign::transactionLog(p256(), twoTransactions(), options));
    };
    sealsign::LogOptions clean;
    sealsign::LogOptions readingDown;
    readingDown.edits = {{4, 7, "1500Wh"}};
    sealsign::LogOptions flipped;
    flipped.damage.flip = {2};

    QTest::newRow("clean") << log(clean) << QString() << QString() << "PASSED" << 0 << 0 << 0;
    QTest::newRow("clean, key confirmed") << log(clean) << ownKey << QString() << "PASSED" << 0 << 0 << 0;
    // Record 5 reads less than the start of its transaction: that reading goes down.
    QTest::newRow("a reading that goes down")
        << log(readingDown) << QString() << QString() << "PASSED WITH PROBLEMS (1 problem to review)" << 1 << 0 << 2;
    QTest::newRow("signed, but not with the key entered")
        << log(clean) << otherKey << QString() << "NOT TRUSTED" << 0 << 2 << 2;
    QTest::newRow("a record changed") << log(flipped) << QString() << QString() << "FAILED" << 0 << 2 << 2;
    QTest::newRow("the verifier killed")
        << QByteArray("Kerva transactions export\nKEY,\nrecord 1,SIG\nrecord 2,SIG\nrecord 3,SIG\n") << QString()
        << "lines:1:0:signal:9"
        << "INCOMPLETE" << 0 << 1 << 1;
    QTest::newRow("empty file") << QByteArray() << QString() << QString() << "NOTHING CHECKED" << 0 << 3 << 3;
}

void WindowVerdictTest::sameVerdictEverywhere() {
    QFETCH(QByteArray, log);
    QFETCH(QString, keyEntry);
    QFETCH(QString, plan);
    QFETCH(QString, headline);
    QFETCH(int, problems);
    QFETCH(int, status);
    preparePrograms(!plan.isEmpty());
    if (!plan.isEmpty())
        qputenv("STANDIN_PLAN", plan.toUtf8());
    writeFileBytes(path("charger.log").toStdString(), log.toStdString());
    writeFileBytes(path("key.txt").toStdString(), keyEntry.toStdString());
    const QString word = headline.section(" (", 0, 0);

    // The window: the verdict line under the caption, which keeps its own text.
    TPTBValidate window;
    PTBValidate = &window;
    m_fixture->dialogs.answers = {path("charger.log").toStdString()};
    window.Button1->click();
    if (!keyEntry.isEmpty())
        window.keyPanel()->confirm(keyEntry.toStdString());
    QVERIFY(window.verdictLine()->verdict().has_value());
    QCOMPARE(QString::fromStdString(verdictHeadlineText(*window.verdictLine()->verdict(), Wording::English)), headline);
    QVERIFY2(window.verdictLine()->text().starts_with(word.toStdString() + ": "), window.verdictLine()->text().c_str());

    // sealreport: the same verdict line.
    QStringList args;
    if (!keyEntry.isEmpty())
        args << "--key" << path("key.txt");
    const QString sealreport = QDir(m_programs->path()).filePath("sealreport");
    const Tool report = run(sealreport, args + QStringList{"charger.log"}, m_fixture->path());
    QCOMPARE(report.status, status);
    QVERIFY2(report.err.contains("\nverdict: " + headline + "\n"), qPrintable(report.err));
    QCOMPARE(report.err.section('\n', 0, 0), QString::fromStdString(window.ResultInfo->caption()));
    if (word.startsWith("PASSED"))
        QCOMPARE(int(window.verdictLine()->verdict()->problems), problems);
}

// A power failure in a signed event log: a problem row (its mark, F8, "Show problems only") that keeps its verdict.
void WindowVerdictTest::trustEventIsAProblemRow() {
    preparePrograms(false);
    std::vector<std::string> events = sealsign::sampleEvents(5);
    events[3] = sealsign::withField(sealsign::withField(events[3], 3, "81"), 4, "Powerfail occurred on mains");
    writeFileBytes(path("events.log").toStdString(), sealsign::eventLog(p256(), events));

    TPTBValidate window;
    PTBValidate = &window;
    m_fixture->dialogs.answers = {path("events.log").toStdString()};
    window.Button1->click();
    QCOMPARE(window.ResultInfo->caption(), std::string("Result: OK!"));
    QCOMPARE(verdictHeadlineText(*window.verdictLine()->verdict(), Wording::English), std::string("PASSED WITH PROBLEMS (1 problem to review)"));
    QCOMPARE(window.problemRows(), std::vector<int>{4});
    window.Grid1->goToRow(1);
    window.goToNextProblem();
    QCOMPARE(window.Grid1->currentRow(), 4);
    window.setProblemsOnly(true);
    for (int row = 1; row <= 5; ++row)
        QCOMPARE(window.Grid1->isRowHidden(row - 1), row != 4);
    // The row keeps its verdict and colour.
    QCOMPARE(int(RowError.get(4)), 0);
}

QTEST_MAIN(WindowVerdictTest)
#include "WindowVerdictTest.moc"
