// A verifier run while the window keeps answering: progress, Cancel, and runs that end before the check
// is done, which never count as a pass, in the window and in sealreport. A stand-in plays the verifier,
// told by STANDIN_PLAN how fast it writes its result lines and how it ends.

#include "Main.h"
#include "WindowFixture.h"
#include "ui/FileDialogs.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "RunProgress.h"
#include "files/FileBytes.h"
#include "ui/Colors.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

using namespace logcheck;

namespace {

// A transaction log of n records; the stand-in does not read them.
std::string transactionLog(int records) {
    // Two lines come before the records, so transactionLog(10) has twelve lines, while the
    // captions expected below count 10 records.
    std::string log = "Kerva transactions export\nKEY,\n";
    for (int k = 1; k <= records; ++k)
        log += "record " + std::to_string(k) + ",SIG\n";
    return log;
}

// The dialog is made inside the window's click handling, so the tests hold no pointer to it and
// look through the top-level widgets. A hidden dialog counts as absent and gives nullptr.
RunProgress *visibleProgress() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<RunProgress *>(widget); progress != nullptr && progress->isVisible())
            return progress;
    return nullptr;
}

// An empty string means that no dialog is visible, which the tests use to tell "not shown yet"
// from a text. The dialog must own a QLabel, because the result of findChild is used unchecked.
QString shownProgressText() {
    RunProgress *progress = visibleProgress();
    return progress != nullptr ? progress->findChild<QLabel *>()->text() : QString();
}

// How the grid draws its data rows: each row's mark, and whether any of its cells is painted green.
struct DrawnRows {
    QList<RowMark> marks;
    int greenRows = 0;
};

DrawnRows drawnRows(StringGrid &grid) {
    DrawnRows drawn;
    for (int row = 1; row < grid.rowCount(); ++row) {
        drawn.marks << grid.rowMark(row);
        bool green = false;
        for (int col = 1; col < grid.colCount(); ++col)
            green = green || grid.prepareCanvas(col, row, GridDrawState{false, false, false}, Qt::black) == clGreen;
        drawn.greenRows += green ? 1 : 0;
    }
    return drawn;
}

} // namespace

class UnfinishedRunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void progressText_data();
    void progressText();
    void windowAnswersAndShowsProgress();
    void cancelEndsTheVerifier();
    void unfinishedRunIsNeverAPass_data();
    void unfinishedRunIsNeverAPass();

private:
    void process(const std::string &log, const QString &plan);

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_programs;
    std::unique_ptr<TPTBValidate> m_window;
};

// The stand-in as sealcheck_file beside a copy of sealreport and a pretended sealview.
void UnfinishedRunTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_programs = std::make_unique<QTemporaryDir>();
    // A failed QVERIFY leaves init() here, so nothing is copied into a folder that could not be
    // made.
    QVERIFY(m_fixture->isValid() && m_programs->isValid());
    const QDir programs(m_programs->path());
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_PROGRAM), programs.filePath("sealcheck_file")));
    QVERIFY(QFile::copy(QString(SEAL_PROGRAM_DIR) + "/sealreport", programs.filePath("sealreport")));
    // Sets the exact rights, replacing whatever the copies brought along; without the execute
    // right neither program could be started.
    for (const char *name : {"sealcheck_file", "sealreport"})
        QVERIFY(QFile::setPermissions(programs.filePath(name), QFile::ReadOwner | QFile::ExeOwner));
    // No file called sealview is put there; the path serves to make its folder the place where
    // programs are looked for. It is set before the window is built, so the window has it from the
    // start.
    m_fixture->setProgramPath(programs.filePath("sealview").toStdString());
    m_window = std::make_unique<TPTBValidate>();
    PTBValidate = m_window.get();
}

void UnfinishedRunTest::cleanup() {
    // The global pointer does not own the window, so it is cleared before the window is destroyed
    // and cannot dangle.
    PTBValidate = nullptr;
    m_window.reset();
    // Printed after the window is gone but before the fixture that holds the texts is, so boxes
    // raised while closing appear too.
    for (const std::string &text : m_fixture->dialogs.boxes)
        qWarning("message box: %s", text.c_str());
    // The plan lives in the process environment and would otherwise reach the next test's child
    // processes.
    qunsetenv("STANDIN_PLAN");
    m_programs.reset();
    m_fixture.reset();
}

void UnfinishedRunTest::process(const std::string &log, const QString &plan) {
    const std::string file = m_fixture->path("charger.log").toStdString();
    writeFileBytes(file, log);
    qputenv("STANDIN_PLAN", plan.toUtf8());
    // Must be in place before the click, since the click does not return until the run has ended.
    m_fixture->dialogs.answers = {file};
    m_window->Button1->click();
}

void UnfinishedRunTest::progressText_data() {
    // QTest checks streamed values against the column's exact type, hence the spelled-out
    // optionals and the LL suffixes in the rows.
    QTest::addColumn<std::optional<std::size_t>>("checked");
    QTest::addColumn<std::optional<std::size_t>>("total");
    QTest::addColumn<long long>("elapsed");
    QTest::addColumn<QString>("text");
    // Milliseconds are cut down to whole seconds: 7400 gives 0:07.
    QTest::newRow("records") << std::optional<std::size_t>(12) << std::optional<std::size_t>(40) << 7'400LL
                             << "Checking record 12 of 40 (0:07)";
    // 754000 ms are 754 s, which is 12 times 60 plus 34, so 12:34. A count of 0 is still shown as
    // a count.
    QTest::newRow("minutes") << std::optional<std::size_t>(0) << std::optional<std::size_t>(200000) << 754'000LL
                             << "Checking record 0 of 200000 (12:34)";
    // Without counts the text speaks of the one signature instead of records.
    QTest::newRow("one signature") << std::optional<std::size_t>() << std::optional<std::size_t>() << 61'000LL
                                   << "Checking the log's signature (1:01)";
}

void UnfinishedRunTest::progressText() {
    QFETCH(std::optional<std::size_t>, checked);
    QFETCH(std::optional<std::size_t>, total);
    QFETCH(long long, elapsed);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(RunProgress::progressText(checked, total, elapsed)), text);
}

// While the stand-in writes its lines (about 1.5 s), timers fire, the dialog appears after about half a
// second, and its count goes up.
void UnfinishedRunTest::windowAnswersAndShowsProgress() {
    bool timerFired = false;
    QStringList seen;
    QTimer::singleShot(100, [&] { timerFired = true; });
    QTimer::singleShot(250, [&] { seen << shownProgressText(); });
    QTimer::singleShot(800, [&] { seen << shownProgressText(); });
    QTimer::singleShot(1300, [&] { seen << shownProgressText(); });
    process(transactionLog(15), "lines:15:100:exit:0");

    QVERIFY(timerFired);
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0], QString()); // too early for the dialog
    const QRegularExpression count("^Checking record (\\d+) of 15 \\(0:0[01]\\)$");
    const QRegularExpressionMatch first = count.match(seen[1]);
    const QRegularExpressionMatch second = count.match(seen[2]);
    QVERIFY2(first.hasMatch() && second.hasMatch(), qPrintable(seen.join(" | ")));
    QVERIFY(second.captured(1).toInt() > first.captured(1).toInt());

    QCOMPARE(visibleProgress(), nullptr);
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));
    // A run to its end shows its rows as checked.
    const DrawnRows drawn = drawnRows(*m_window->Grid1);
    QCOMPARE(drawn.marks.size(), 15);
    QVERIFY(!drawn.marks.contains(RowMark::NotChecked));
    QCOMPARE(drawn.greenRows, 15);
}

// Escape in the dialog ends the stand-in at once; nothing of it is left, and the caption says the check
// did not finish.
void UnfinishedRunTest::cancelEndsTheVerifier() {
    // Stays invalid until start(), so isValid() below tells whether the lambda got as far as
    // pressing Escape; a QVERIFY failing inside the lambda leaves only the lambda.
    QElapsedTimer sinceCancel;
    QTimer::singleShot(800, [&] {
        RunProgress *progress = visibleProgress();
        QVERIFY(progress != nullptr);
        sinceCancel.start();
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    // Left alone, this plan would take about 10 s, so a return within 3 s of Escape shows that the
    // run was cut short.
    process(transactionLog(100), "lines:100:100:exit:0");
    QVERIFY(sinceCancel.isValid());
    QVERIFY(sinceCancel.elapsed() < 3000);

    const pid_t standIn = std::stoi(readFileBytes(m_fixture->path("standin.pid").toStdString()));
    // Signal 0 delivers nothing and just asks whether the process exists. An ended child that
    // nobody has waited for still exists, so ESRCH also shows that it was reaped.
    QVERIFY(::kill(standIn, 0) != 0 && errno == ESRCH);
    const std::string caption = m_window->ResultInfo->caption();
    // How many records were checked before Escape depends on timing, so only the text around that
    // number is compared.
    QVERIFY2(caption.starts_with("Result: Check incomplete (cancelled; ") &&
                 caption.ends_with(" of 100 records checked)"),
             caption.c_str());
    QCOMPARE(m_window->ResultInfo->fontColor(), clRed);
    const QString status = m_window->statusLine()->currentMessage();
    QVERIFY2(status.startsWith("Check of " + m_fixture->path("charger.log") + " cancelled: "), qPrintable(status));
}

void UnfinishedRunTest::unfinishedRunIsNeverAPass_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("caption");

    const QByteArray tenRecords = QByteArray::fromStdString(transactionLog(10));
    QTest::newRow("killed after whole lines")
        << tenRecords << "lines:4:0:signal:9"
        << "Result: Check incomplete (the verifier was ended by signal 9; 4 of 10 records checked)";
    QTest::newRow("out.log not written to its end")
        << tenRecords << "lines:5:0:exit:155"
        << "Result: Check incomplete (the verifier's exit status 155; 5 of 10 records checked)";
    // A clean exit status is not enough: nine result lines for ten records leave the check
    // incomplete.
    QTest::newRow("exit 0 with lines missing") << tenRecords << "lines:9:0:exit:0"
                                               << "Result: Check incomplete (9 of 10 records checked)";
    // With all ten lines in, the caption drops the count, yet the ending by a signal still
    // prevents a pass.
    QTest::newRow("all lines, then killed") << tenRecords << "lines:10:0:signal:15"
                                            << "Result: Check incomplete (the verifier was ended by signal 15)";
    QTest::newRow("event log, killed") << QByteArray("Kerva eventlog2 export\nKEY,\n2026/1/1/x\n,SIG\n")
                                       << "lines:0:0:signal:9"
                                       << "Result: Check incomplete (the verifier was ended by signal 9)";
}

// Rows already written keep their cells, but none is drawn or marked as passed: a verifier disturbed half way
// proves nothing about the lines it left. The caption is red in the window, and sealreport says the same and
// exits 1.
void UnfinishedRunTest::unfinishedRunIsNeverAPass() {
    QFETCH(QByteArray, log);
    QFETCH(QString, plan);
    QFETCH(QString, caption);
    process(log.toStdString(), plan);
    QCOMPARE(QString::fromStdString(m_window->ResultInfo->caption()), caption);
    QCOMPARE(m_window->ResultInfo->fontColor(), clRed);
    StringGrid &grid = *m_window->Grid1;
    QVERIFY(grid.rowCount() > 1);
    const DrawnRows drawn = drawnRows(grid);
    QCOMPARE(drawn.greenRows, 0);
    QVERIFY2(!drawn.marks.contains(RowMark::Passed) && !drawn.marks.contains(RowMark::Finding), qPrintable(plan));
    if (grid.colCount() == 11) {
        // The stand-in's lines all end in ",OK": their cells stay as laid down, shown as not checked.
        QCOMPARE(grid.cell(10, 1), std::string_view("Yes"));
        QCOMPARE(drawn.marks, QList<RowMark>(grid.rowCount() - 1, RowMark::NotChecked));
    }

    QProcess report;
    report.setWorkingDirectory(m_fixture->path());
    report.start(QDir(m_programs->path()).filePath("sealreport"), {"charger.log"});
    QVERIFY(report.waitForFinished(30000));
    QCOMPARE(report.exitStatus(), QProcess::NormalExit);
    QCOMPARE(report.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(report.readAllStandardError()).section('\n', 0, 0), caption);
}

QTEST_MAIN(UnfinishedRunTest)
#include "UnfinishedRunTest.moc"
