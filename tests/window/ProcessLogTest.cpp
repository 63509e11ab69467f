// The Process button end to end: the real window object, a scripted open dialog and the real
// sealcheck_file, on charger logs made by the test signer.

#include "FindingsPanel.h"
#include "KeyPanel.h"
#include "LineFiles.h"
#include "Main.h"
#include "SignerKey.h"
#include "TransactionsView.h"
#include "VerdictBanner.h"
#include "WindowFixture.h"
#include "ui/FileDialogs.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "files/FileBytes.h"
#include "files/LogFile.h"
#include "ui/Colors.h"
#include "ui/MessageBox.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace logcheck;

using sealsign::KeyKind;
using sealsign::LogOptions;

namespace {

// Turns sequence numbers into event lines as yet unsigned. A gap or a wrong number in the list
// goes into the log as it stands, so {1, 2, 9, 4} gives a log whose third event is numbered 9.
std::vector<std::string> events(const std::vector<int> &sequences) {
    std::vector<std::string> lines;
    // The seconds have room for one digit after the fixed 0, so the number is taken modulo 10:
    // event 12 is stamped 07:00:02 but keeps 12 as its number and in its text.
    for (const int sequence : sequences)
        lines.push_back("2026-12-01T07:00:0" + std::to_string(sequence % 10) + "Z/" + std::to_string(sequence) +
                        "/60/charger start on channel " + std::to_string(sequence));
    return lines;
}

// Indexes count records from 0, unlike the sequence numbers and grid rows the tests expect: flip
// {2} damages the record numbered 3, drop {3} leaves out the one numbered 4. A wrongKey makes the
// signatures fail against the key the log names.
LogOptions damaged(std::vector<std::size_t> flip, std::vector<std::size_t> drop = {},
                   std::optional<KeyKind> wrongKey = std::nullopt) {
    LogOptions options;
    options.damage.flip = std::move(flip);
    options.damage.drop = std::move(drop);
    options.damage.wrongKey = wrongKey;
    return options;
}

// The default keeps the final line end, so a caller that gives just the style changes nothing else
// about the log.
LogOptions withLineEnd(sealsign::LineEnd lineEnd, bool finalLineEnd = true) {
    LogOptions options;
    options.lineEnd = lineEnd;
    options.finalLineEnd = finalLineEnd;
    return options;
}

} // namespace

// Drives one real window per test function or data row. init builds the fixture and the window,
// process runs a log through the Process button, and the checks then read the grid, label, panels
// and working files. QtTest finds the tests by their slots, and pairs each with the slot of the
// same name ending in _data.
class ProcessLogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void transactionLog_data();
    void transactionLog();
    void transactionLogWithoutRecordsIsEmpty();
    void eventLog_data();
    void eventLog();
    void lineEndsGiveTheSameRun_data();
    void lineEndsGiveTheSameRun();
    void eventLogWithoutAnyRecordIsEmpty();
    void eventRecordOfTheExample();
    void droppedFileIsProcessed();
    void transactionsAreListedChosenAndExported();
    void transactionsViewShowsTheLastCheckWhenOpened();
    void keyIsShownAndCanBeConfirmed();
    void problemsAreExplainedAndFound();
    void movedEventBreakIsNamed();
    void refusedFiles_data();
    void refusedFiles();
    void logIsReadOnceTheLastCheckWent_data();
    void logIsReadOnceTheLastCheckWent();
    void windowNamesTheCheckedFile();

private:
    // Presses Process with the given log picked in the open dialog.
    void process(const std::string &log);
    QStringList column(int col) const;
    QList<int> rowFlags() const;

    ScriptedDialogs &dialogs() { return m_fixture->dialogs; }

    // Members are destroyed in reverse order of declaration, so the window still goes before the
    // fixture it runs in if cleanup has not reset them.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TPTBValidate> m_window;
};

void ProcessLogTest::init() {
    // The window runs the verifier from its own folder: let it live beside the built sealcheck_file.
    m_fixture = std::make_unique<WindowFixture>(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    // A failed check returns from init at once, so no window is built over a fixture that could
    // not be set up.
    QVERIFY(m_fixture->isValid());
    m_window = std::make_unique<TPTBValidate>();
    // The global only points at the window; m_window owns it, so cleanup has to clear the global
    // before it destroys the window.
    PTBValidate = m_window.get();
}

// A message box nobody expected fails the test here, with its own text as the reason. A test that
// does expect a box must therefore compare it and then clear the list itself.
void ProcessLogTest::cleanup() {
    // The condition is repeated for the message because front() must not be called on an empty
    // list.
    QVERIFY2(dialogs().boxes.empty(), dialogs().boxes.empty() ? "" : dialogs().boxes.front().c_str());
    PTBValidate = nullptr;
    // The window goes first, while the fixture's folder and scripted dialogs still exist.
    m_window.reset();
    m_fixture.reset();
}

// The log is always written under the same name, so a second call in one test overwrites the first
// log. A failed check in here returns to the caller but does not stop it: the test goes on, and is
// reported as failed.
void ProcessLogTest::process(const std::string &log) {
    const std::string file = m_fixture->path("charger.log").toStdString();
    writeFileBytes(file, log);
    // The path must be queued before the click, since the scripted open dialog is asked during it.
    // That the queue is empty afterwards shows that the dialog really was asked.
    dialogs().answers = {file};
    m_window->Button1->click();
    QVERIFY(dialogs().answers.empty());
}

// Row 0 holds the titles, so reading starts at row 1, and a grid with nothing but titles gives an
// empty list.
QStringList ProcessLogTest::column(int col) const {
    QStringList texts;
    for (int row = 1; row < m_window->Grid1->rowCount(); ++row)
        texts << QString::fromStdString(std::string(m_window->Grid1->cell(col, row)));
    return texts;
}

// RowError is indexed by grid row, counted from 1 like the cells. Its values are reduced to 0 or
// 1, so the tests compare which rows are in error and not with what value.
QList<int> ProcessLogTest::rowFlags() const {
    QList<int> flags;
    for (int row = 1; row < m_window->Grid1->rowCount(); ++row)
        flags << (RowError.get(row) != 0 ? 1 : 0);
    return flags;
}

// The valid and sequence columns list the grid from top to bottom, including the rows added for
// missing numbers, so they can be longer than the log has records.
void ProcessLogTest::transactionLog_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("valid");
    QTest::addColumn<QStringList>("sequence");

    const std::vector<std::string> records = sealsign::sampleTransactionRecords(6);
    // Captures the records by reference, which is enough because it is called only while this
    // function runs.
    const auto log = [&](const LogOptions &options = {}) {
        return QByteArray::fromStdString(sealsign::transactionLog(p256(), records, options));
    };
    QTest::newRow("clean") << log() << "Result: OK!" << QStringList(6, "Yes")
                           << QStringList{"1", "2", "3", "4", "5", "6"};
    // Index 3 is record 4. The five remaining records verify, and a sixth row is added at the end
    // for the missing number 4 with No(6), which is the one error counted.
    QTest::newRow("dropped record") << log(damaged({}, {3})) << "Result: 1 Errors"
                                    << QStringList{"Yes", "Yes", "Yes", "Yes", "Yes", "No(6)"}
                                    << QStringList{"1", "2", "3", "5", "6", "4"};
    // One damaged record makes two errors: record 3 fails in its own row with No(5), and because a
    // record that fails does not count as present, number 3 is listed again at the end with No(6).
    QTest::newRow("damaged signature") << log(damaged({2})) << "Result: 2 Errors"
                                       << QStringList{"Yes", "Yes", "No(5)", "Yes", "Yes", "Yes", "No(6)"}
                                       << QStringList{"1", "2", "3", "4", "5", "6", "3"};
    // Here no missing numbers are added, though not one record verifies: the six No(5) rows are
    // the six errors.
    QTest::newRow("wrong key") << log(damaged({}, {}, KeyKind::Secp384r1)) << "Result: 6 Errors"
                               << QStringList(6, "No(5)") << QStringList{"1", "2", "3", "4", "5", "6"};
    // Joins two variations in one row, another key type and another line end, neither of which may
    // change the result.
    QTest::newRow("RSA, CR LF") << QByteArray::fromStdString(
                                       sealsign::transactionLog(sealsign::TestKey::load(KeyKind::Rsa2048), records,
                                                                withLineEnd(sealsign::LineEnd::CrLf)))
                                << "Result: OK!" << QStringList(6, "Yes") << QStringList{"1", "2", "3", "4", "5", "6"};
    LogOptions explicitKey;
    // The log's key line names the same curve by its written-out parameters. The signatures are
    // still made with p256(), so each row has to verify.
    explicitKey.keyText = sealsign::explicitParametersKeyBase64(KeyKind::Secp256r1, false);
    QTest::newRow("key with explicit curve parameters")
        << log(explicitKey) << "Result: OK!" << QStringList(6, "Yes") << QStringList{"1", "2", "3", "4", "5", "6"};
}

void ProcessLogTest::transactionLog() {
    QFETCH(QByteArray, log);
    QFETCH(QString, caption);
    QFETCH(QStringList, valid);
    QFETCH(QStringList, sequence);

    process(log.toStdString());

    QCOMPARE(QString::fromStdString(m_window->ResultInfo->caption()), caption);
    // The colour is derived from the caption, so a red "OK!" or a green error count fails even
    // where the text is right.
    QCOMPARE(m_window->ResultInfo->fontColor(), caption == "Result: OK!" ? clGreen : clRed);
    QCOMPARE(m_window->Grid1->colCount(), 11);
    QCOMPARE(column(10), valid);
    QCOMPARE(column(8), sequence);
    // Anything but a plain "Yes" must be flagged. For the dropped record this gives 0, 0, 0, 0, 0,
    // 1.
    QList<int> expectedFlags;
    for (const QString &v : valid)
        expectedFlags << (v == "Yes" ? 0 : 1);
    QCOMPARE(rowFlags(), expectedFlags);
    // Cells are addressed as column, then row. The first row can be checked for each data row
    // because record 1 is present in all of them, with or without a valid signature.
    QCOMPARE(m_window->Grid1->cell(1, 1), std::string_view("Start transaction"));
    QCOMPARE(m_window->Grid1->cell(7, 1), std::string_view("0.00 kWh"));
    // The date column is measured with a timestamp that has two more letters at its end, so a real
    // one fits with room to spare.
    QCOMPARE(m_window->Grid1->colWidth(2), m_window->Grid1->textWidth("2018-01-29T14:30:00ZZZ"));
    QCOMPARE(m_window->Grid1->selectedColor(), clSilver);
    // The verifier's input and output files are looked up in the current folder, here and in the
    // other tests.
    QVERIFY(QFile::exists("in.log"));
    QVERIFY(QFile::exists("out.log"));
}

// No record line: out.log holds nothing, and the label must not keep an earlier run's green caption.
void ProcessLogTest::transactionLogWithoutRecordsIsEmpty() {
    // This first run has to end green, or the second could not show that the caption is replaced.
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));

    process(sealsign::transactionLog(p256(), std::vector<std::string>{}));
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Log is empty!"));
    QCOMPARE(m_window->ResultInfo->fontColor(), clRed);
    // The title row alone is left, so the three rows of the first run are gone.
    QCOMPARE(m_window->Grid1->rowCount(), 1);
    // In this case in.log is written, with nothing in it. An event log that has a key line but no
    // event leaves no in.log at all.
    QCOMPARE(readFileBytes("in.log"), std::string());
}

// Flags hold 1 for a row in error. A gap or a wrong number marks single rows, while a bad
// signature marks them all, since one signature covers the whole event log.
void ProcessLogTest::eventLog_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringList>("numbers");

    const auto log = [](const std::vector<int> &sequences, const LogOptions &options = {}) {
        return QByteArray::fromStdString(sealsign::eventLog(p256(), events(sequences), options));
    };
    QTest::newRow("clean") << log({1, 2, 3, 4, 5}) << "Result: OK!" << QList<int>{0, 0, 0, 0, 0}
                           << QStringList{"1", "2", "3", "4", "5"};
    // The expected flags fit a comparison of each number with its row: row 3 holds 4 and row 4
    // holds 5, so both are wrong, although just one event is missing.
    QTest::newRow("gap") << log({1, 2, 4, 5}) << "Result: 2 Errors" << QList<int>{0, 0, 1, 1}
                         << QStringList{"1", "2", "4", "5"};
    // Row 4 holds 4 and passes, even though it follows a 9. Comparing each number with the one
    // before it would flag this row too.
    QTest::newRow("one wrong number") << log({1, 2, 9, 4}) << "Result: 1 Errors" << QList<int>{0, 0, 1, 0}
                                      << QStringList{"1", "2", "9", "4"};
    QTest::newRow("damaged") << log({1, 2, 3, 4}, damaged({1})) << "Result: Digital signature verification failed [154]"
                             << QList<int>{1, 1, 1, 1} << QStringList{"1", "2", "3", "4"};
    // The signature failure takes the place of the count of wrong numbers in the caption, so the
    // gap between 1 and 3 is not reported there.
    QTest::newRow("damaged, with a gap") << log({1, 3}, damaged({}, {}, KeyKind::BrainpoolP256r1))
                                         << "Result: Digital signature verification failed [154]" << QList<int>{1, 1}
                                         << QStringList{"1", "3"};
}

void ProcessLogTest::eventLog() {
    QFETCH(QByteArray, log);
    QFETCH(QString, caption);
    QFETCH(QList<int>, flags);
    QFETCH(QStringList, numbers);

    process(log.toStdString());

    QCOMPARE(QString::fromStdString(m_window->ResultInfo->caption()), caption);
    QCOMPARE(m_window->ResultInfo->fontColor(), caption == "Result: OK!" ? clGreen : clRed);
    QCOMPARE(m_window->Grid1->colCount(), 4);
    QCOMPARE(column(0), numbers);
    QCOMPARE(rowFlags(), flags);
    // The event type 60 is shown in words and the text in capitals. Each data row starts with
    // event 1, so these cells are the same for all of them.
    QCOMPARE(m_window->Grid1->cell(2, 1), std::string_view("Charger start"));
    QCOMPARE(m_window->Grid1->cell(3, 1), std::string_view("CHARGER START ON CHANNEL 1"));
    // The text column has a fixed width of 35 capital letters, whatever the texts in the log are.
    QCOMPARE(m_window->Grid1->colWidth(3), m_window->Grid1->textWidth(std::string(35, 'A')));
}

void ProcessLogTest::lineEndsGiveTheSameRun_data() {
    QTest::addColumn<bool>("eventLog");
    QTest::newRow("transaction log") << false;
    QTest::newRow("event log") << true;
}

// The run with plain LF sets the standard: its in.log and its times are kept, and the other line
// ends must give the same bytes and the same cells. The fourth case is also the one without a
// final line end.
void ProcessLogTest::lineEndsGiveTheSameRun() {
    QFETCH(bool, eventLog);
    // Empty until the first pass fills it, which is how the loop knows the run that sets the
    // standard.
    std::optional<std::string> firstInLog;
    QStringList firstDates;
    for (const LogOptions &options : {withLineEnd(sealsign::LineEnd::Lf), withLineEnd(sealsign::LineEnd::CrLf),
                                      withLineEnd(sealsign::LineEnd::Cr), withLineEnd(sealsign::LineEnd::Cr, false)}) {
        process(eventLog ? sealsign::eventLog(p256(), events({1, 2, 3}), options)
                         : sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3), options));
        QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));
        const std::string inLog = readFileBytes("in.log");
        if (!firstInLog) {
            firstInLog = inLog;
            // The time stands in column 1 of the event grid and column 2 of the transaction grid.
            firstDates = column(eventLog ? 1 : 2);
        }
        QCOMPARE(inLog, *firstInLog);
        QCOMPARE(column(eventLog ? 1 : 2), firstDates);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping,
        // and would split the list at its commas into further macro arguments.
        QCOMPARE(rowFlags(), (QList<int>{0, 0, 0}));
    }
}

// Nothing after the header but empty lines: the verifier would pass the empty file without checking
// anything, so the run must not end green.
void ProcessLogTest::eventLogWithoutAnyRecordIsEmpty() {
    process("Kerva eventlog2 export\n\n\n\n");
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Log is empty!"));
    QCOMPARE(m_window->ResultInfo->fontColor(), clRed);
    QCOMPARE(readFileBytes("in.log"), std::string());

    // With a key line but no event the run ends earlier: no in.log may be left, not even the one
    // from the run before.
    process("Kerva eventlog2 export\nKEY,\n");
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Log is empty!"));
    QVERIFY(!QFile::exists("in.log"));
}

// Shows the form of the verifier's input for an event log: the key, the events joined without any
// separator, and the signature, all on one line. Where one event ends is thus not part of what is
// signed.
void ProcessLogTest::eventRecordOfTheExample() {
    process("EventLog2 of a charger\nK,\nD1/1/60/T1\nD2/2/61/T2\n,S\n");
    QCOMPARE(readFileBytes("in.log"), std::string("K,D1/1/60/T1D2/2/61/T2,S\n"));
    // Key and signature are mere letters, so the check has to fail. Only the start of the caption
    // is compared, which leaves the error number open.
    QVERIFY(m_window->ResultInfo->caption().starts_with("Result: Digital signature verification failed ["));
    // The events are listed and named even though the signature fails; the failure shows in the
    // flags of both rows.
    QCOMPARE(column(2), (QStringList{"Charger start", "Charger stop"}));
    QCOMPARE(rowFlags(), (QList<int>{1, 1}));
}

// A file dropped onto the window goes the way of a file picked in the open dialog; a drag of several
// files is not taken.
void ProcessLogTest::droppedFileIsProcessed() {
    const std::string file = m_fixture->path("dropped.log").toStdString();
    writeFileBytes(file, sealsign::eventLog(p256(), events({1, 2, 3})));
    // Plays a drag as the window would receive it: the drop is sent only if the enter was
    // accepted. The result tells whether the enter was accepted and says nothing about what the
    // drop did.
    const auto drag = [this](const QList<QUrl> &urls) {
        // The events keep a pointer to this object and do not own it, so it has to outlive both of
        // them. sendEvent returns after the event was handled, which makes a local enough.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &drop);
        return true;
    };
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));

    // Several files are one too many, and the person is told so rather than see the drop refused.
    QVERIFY(drag({url, url}));
    QCOMPARE(dialogs().boxes,
             std::vector<std::string>{"One log at a time: sealview checks a single file. Drop or choose one log."});
    // Without this the expected box would fail the test in cleanup.
    dialogs().boxes.clear();
    // The caption is still the one from before any check, so the drop of two files started none.
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result:"));
    // An address that is not a local file is turned away as soon as it enters, without a box.
    QVERIFY(!drag({QUrl("https://example.org/charger.log")}));

    QVERIFY(drag({url}));
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));
    QCOMPARE(m_window->Grid1->rowCount(), 4);
    // The open dialog takes over the dropped path though it was never shown.
    QCOMPARE(m_window->OpenDialog1->fileName(), file);
}

// Two sessions as the signer wrote them, one after the other on the same meter; then the first without its start.
void ProcessLogTest::transactionsAreListedChosenAndExported() {
    TransactionsView &view = *m_window->transactionsView();
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6)));
    QCOMPARE(view.table()->rowCount(), 2);
    // The column is looked up by its title in row 0, so the test does not depend on where the grid
    // puts it.
    const QStringList titles = [this] {
        QStringList all;
        for (int col = 0; col < m_window->Grid1->colCount(); ++col)
            all << QString::fromStdString(std::string(m_window->Grid1->cells().cell(col, 0)));
        return all;
    }();
    const int idColumn = static_cast<int>(titles.indexOf("Transaction ID"));
    // indexOf gives -1 for a title that is not there, which would otherwise be used as a column
    // below.
    QVERIFY(idColumn > 0);
    // Rows 1 and 4 are the first of each session, so their IDs must be those of the view's two
    // rows.
    QCOMPARE(view.cellText(0, 0), std::string(m_window->Grid1->cells().cell(idColumn, 1)));
    QCOMPARE(view.cellText(1, 0), std::string(m_window->Grid1->cells().cell(idColumn, 4)));
    QVERIFY(view.cellText(0, 0) != view.cellText(1, 0));
    // The second session starts at the reading the first ended with.
    QCOMPARE(view.cellText(1, 6), view.cellText(0, 7));
    QVERIFY(view.cellText(0, 8).ends_with(" Wh)"));
    QCOMPARE(view.cellText(0, 11), std::string("yes"));

    view.table()->setCurrentCell(1, 0);
    QList<int> selected;
    // Model rows count from 0 and leave out the titles, hence the 1 added to get grid rows.
    for (const QModelIndex &index : m_window->Grid1->selectionModel()->selectedRows())
        selected << index.row() + 1;
    // The selection model promises no order for its rows, so they are sorted before the
    // comparison.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<int>{4, 5, 6}));

    const std::string csv = m_fixture->path("sessions.csv").toStdString();
    dialogs().answers = {csv};
    view.exportButton()->click();
    // The proposed name is made from the log's: charger.log gives charger-transactions.csv in the
    // same folder.
    QCOMPARE(dialogs().shown.back().startName, m_fixture->path("charger-transactions.csv").toStdString());
    const std::vector<std::string> lines = loadLines(csv);
    // One line of titles and one for each of the two sessions.
    QCOMPARE(lines.size(), std::size_t{3});
    QCOMPARE(lines[0], std::string("Transaction ID;Channel;Identification;Start time;End time;Duration (s);"
                                   "Start reading (Wh);End reading (Wh);Energy (Wh);Energy (kWh);"
                                   "Average power (W);Complete;Rows"));
    // The last field gives the session's grid rows, the same 4 to 6 that choosing it selected.
    QVERIFY(lines[2].ends_with(";yes;4-6"));

    // Without its start, the first session's energy is not known, in the view and in the export alike.
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6), damaged({}, {0})));
    QCOMPARE(view.table()->rowCount(), 2);
    QCOMPARE(view.cellText(0, 8), std::string("unknown"));
    QCOMPARE(view.cellText(0, 11), std::string("no"));
    dialogs().answers = {csv};
    view.exportButton()->click();
    QVERIFY(loadLines(csv)[1].find(";unknown;unknown;") != std::string::npos);
}

// The view's table is read as a person sees it, not through the view's own accessors: whether opened after a check,
// or open while one runs, it shows that check's sessions and no earlier one's.
void ProcessLogTest::transactionsViewShowsTheLastCheckWhenOpened() {
    TransactionsView &view = *m_window->transactionsView();
    // Found by its object name, so renaming the table in the view breaks this test.
    const auto *table = view.findChild<QTableWidget *>(QStringLiteral("TransactionsTable"));
    QVERIFY(table != nullptr);
    // An empty table has no item to read. The empty text then fails the comparison instead of the
    // test crashing on a null pointer.
    const auto firstId = [table] {
        return table->item(0, 0) ? table->item(0, 0)->text().toStdString() : std::string();
    };

    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6)));
    m_window->showTransactionsView();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(firstId(),
             std::string(m_window->Grid1->cells().cell(static_cast<int>(TransactionField::TransactionId), 1)));

    // The next check runs while the view is hidden. An event log has no sessions, so any row seen
    // after opening would be left over from the check before.
    view.hide();
    process(sealsign::eventLog(p256(), events({1, 2, 3})));
    m_window->showTransactionsView();
    QCOMPARE(table->rowCount(), 0);

    // This time the view stays open through the run and has to fill itself without being opened
    // again.
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6)));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(firstId(),
             std::string(m_window->Grid1->cells().cell(static_cast<int>(TransactionField::TransactionId), 1)));
}

// Every run that reaches a key line names the key; the user confirms it against the charger's own.
void ProcessLogTest::keyIsShownAndCanBeConfirmed() {
    KeyPanel &keys = *m_window->keyPanel();
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)));
    QVERIFY(keys.descriptionText().starts_with("Charger key: EC secp256r1, SHA-256 "));
    QVERIFY(keys.noticeText().starts_with("A green result shows only that the records were not changed"));
    QCOMPARE(keys.verdictText(), std::string());

    // A whole public key is accepted as input, here that of another curve, so the verdict must be
    // that the keys differ.
    keys.confirm(sealsign::TestKey::load(KeyKind::Secp384r1).publicKeyBase64());
    QCOMPARE(keys.verdictText(), std::string("the key differs from the one you entered"));
    QCOMPARE(keys.verdictColor(), clRed);

    // The fingerprint is cut from the panel's own text: "SHA-256 " is 8 characters long, and what
    // follows it is the value. confirm takes this as well as a whole key.
    const std::string fingerprint = keys.descriptionText().substr(keys.descriptionText().find("SHA-256 ") + 8);
    keys.confirm(fingerprint);
    QCOMPARE(keys.verdictText(), std::string("key confirmed"));
    QCOMPARE(keys.verdictColor(), clGreen);
    QCOMPARE(keys.noticeText(), std::string("Key confirmed: the log's key is the one you entered."));

    // A new run starts without a verdict; a run that ends before any key line shows no key.
    process(sealsign::eventLog(sealsign::TestKey::load(KeyKind::Rsa2048), events({1})));
    QVERIFY(keys.descriptionText().starts_with("Charger key: RSA 2048 bit, SHA-256 "));
    QCOMPARE(keys.verdictText(), std::string());
    // A key whose curve is written out as explicit parameters is that curve's key.
    LogOptions explicitKey;
    explicitKey.keyText = sealsign::explicitParametersKeyBase64(KeyKind::BrainpoolP384r1, true);
    process(sealsign::transactionLog(sealsign::TestKey::load(KeyKind::BrainpoolP384r1),
                                     sealsign::sampleTransactionRecords(2), explicitKey));
    QVERIFY(keys.descriptionText().starts_with("Charger key: EC brainpoolP384r1, SHA-256 "));
    // The first line is of neither known kind, so the run ends before it takes the key from the
    // second.
    process("neither kind of log\nKEY,\n");
    QCOMPARE(keys.descriptionText(), std::string("Charger key: none"));
}

// A failed row says why in its tooltip and the detail line; F8 and Shift+F8 walk the failed rows and the
// rows a finding names, wrapping around; "Show problems only" hides the rest from view but not from Export;
// every row's verdict shows as a shape in its header.
void ProcessLogTest::problemsAreExplainedAndFound() {
    // Record 2 damaged (so number 2 is also missing), record 4 written twice.
    LogOptions options;
    // Indexes from 0 again: 1 damages record 2, and 3 copies record 4.
    options.damage.flip = {1};
    options.forgery.copy = {3};
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6), options));
    // Eight rows come from six records: the copy of record 4 is row 7 with No(7), and row 8 stands
    // for the missing number 2 with No(6).
    QCOMPARE(column(10), (QStringList{"Yes", "No(5)", "Yes", "Yes", "Yes", "Yes", "No(7)", "No(6)"}));
    TPTBValidate &w = *m_window;
    StringGrid &grid = *w.Grid1;

    const QAbstractItemModel &model = *grid.model();
    // Model rows start at 0 without the titles, so index 1 is grid row 2 and index 7 is grid row
    // 8.
    QCOMPARE(model.data(model.index(1, 3), Qt::ToolTipRole).toString(),
             QString("The signature does not verify with the log's key."));
    QCOMPARE(model.data(model.index(7, 3), Qt::ToolTipRole).toString(),
             QString("Record 2 (row 2) did not verify, so its number counts as missing."));
    // A row that passed and is named by no finding has no tooltip at all, which the model reports
    // as an invalid value.
    QVERIFY(!model.data(model.index(0, 3), Qt::ToolTipRole).isValid());
    // Row 4 did verify, but the finding about its repeated number names it, so it is marked as a
    // finding and not as passed.
    const QList<RowMark> marks = {RowMark::Passed, RowMark::Failed, RowMark::Passed, RowMark::Finding,
                                  RowMark::Passed, RowMark::Passed, RowMark::Failed, RowMark::Failed};
    for (int row = 1; row <= 8; ++row) {
        QCOMPARE(grid.rowMark(row), marks[row - 1]);
        QVERIFY(model.headerData(row - 1, Qt::Vertical, Qt::DecorationRole).isValid());
    }
    // Failed rows and rows with a finding are merged in ascending order. This is the order F8
    // walks them in, and what "Show problems only" leaves visible.
    QCOMPARE(w.problemRows(), (std::vector<int>{2, 4, 7, 8}));
    QVERIFY(w.findingsPanel()->list()->item(0)->text().startsWith("Problem: Record number 4 appears more than once"));

    w.show();
    // Shortcuts are delivered only to an active window, so the keys must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QList<int> visited;
    // Four rows have problems, so the fifth press has to wrap around to the first of them.
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(&w, Qt::Key_F8);
        visited << grid.currentRow();
    }
    QCOMPARE(visited, (QList<int>{2, 4, 7, 8, 2}));
    QCOMPARE(w.findingsPanel()->detailText(),
             std::string("Row 2 failed: The signature does not verify with the log's key."));
    // Backwards from row 2 wraps to row 8; two more presses pass row 7 and stop at row 4.
    QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(grid.currentRow(), 8);
    QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(grid.currentRow(), 4);
    QCOMPARE(w.findingsPanel()->detailText(),
             std::string("Row 4: Record number 4 appears more than once (rows 4 and 7)"));

    // Choosing a finding goes to its first row.
    w.findingsPanel()->list()->setCurrentRow(1);
    // The signal is sent by hand, because selecting the entry in code is not the person's choice
    // that the panel reports.
    emit w.findingsPanel()->findingChosen(1);
    QCOMPARE(grid.currentRow(), 8);

    w.findingsPanel()->problemsOnly()->setChecked(true);
    QList<int> shown;
    // Hidden state is asked of the view, whose rows count from 0, so grid row 1 is row 0 there.
    for (int row = 1; row <= 8; ++row)
        if (!grid.isRowHidden(row - 1))
            shown << row;
    QCOMPARE(shown, (QList<int>{2, 4, 7, 8}));
    dialogs().answers = {m_fixture->path("all.csv").toStdString()};
    w.Button2->click();
    // Nine line ends are the titles and all eight rows, though four of them are hidden at this
    // moment.
    QCOMPARE(QString::fromStdString(readFileBytes(m_fixture->path("all.csv").toStdString())).count('\n'), 9);
    w.findingsPanel()->problemsOnly()->setChecked(false);
    QVERIFY(!grid.isRowHidden(0));
}

// An event log whose line break a forger moved: every row red, the findings strip names the line at fault first,
// and the two rows it concerns say so in their tooltips.
void ProcessLogTest::movedEventBreakIsNamed() {
    LogOptions options;
    // Event 4, counted from 0, is the fifth line, so the moved break lies between rows 5 and 6,
    // the two lines the finding names.
    options.forgery.moveBreak = {{4, 3}};
    process(sealsign::eventLog(p256(), sealsign::sampleEvents(8), options));
    TPTBValidate &w = *m_window;
    QCOMPARE(w.ResultInfo->caption(), std::string("Result: Event lines do not each hold one whole event"));
    // Kept without its prefix because the list shows it after "Problem: ", while the tooltips are
    // searched for the bare sentence.
    const QString finding = "Line 6 could also be read as the end of line 5: where one event ends is not signed";
    QCOMPARE(w.findingsPanel()->list()->item(0)->text(), "Problem: " + finding);
    const QAbstractItemModel &model = *w.Grid1->model();
    // Compares two truth values for each row, so the sentence must appear in rows 5 and 6 and must
    // be absent from the other six.
    for (int row = 1; row <= 8; ++row)
        QCOMPARE(model.data(model.index(row - 1, 0), Qt::ToolTipRole).toString().contains(finding),
                 row == 5 || row == 6);
}

// Files that are not logs to hold: each is refused with a message before anything changes, at once (a FIFO
// without a writer is not waited for), the last check staying on show to be reported, and the window stays usable.
// "@" stands for the test's folder.
void ProcessLogTest::refusedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // The end that both messages about size share; the line limit comes from the program's
    // constant, so the texts follow a change of it.
    const QString limits = "; at most " + QString::number(logLineLimit) + " lines and 512 MiB are checked";
    // This device never reaches an end, so a reader that did not look at the kind of file first
    // would not finish.
    QTest::newRow("a device") << "/dev/zero"
                              << "Unable to open file \"/dev/zero\": a device, not a file";
    QTest::newRow("a FIFO") << "@/fifo.log"
                            << "Unable to open file \"@/fifo.log\": a pipe, not a file";
    QTest::newRow("more lines than a log may have")
        << "@/lines.log"
        << "Log too large: \"@/lines.log\" has more than " + QString::number(logLineLimit) + " lines" + limits;
    QTest::newRow("more bytes than a log may have")
        << "@/large.log"
        << "Log too large: \"@/large.log\" has more than " + QString::number(logByteLimit) + " bytes" + limits;
    // 1,100 bytes times 1,999,998 records are 2,199,997,800 bytes, more than the 2,147,483,648 of
    // 2 GiB, while the file itself is only about 3 MB.
    QTest::newRow("a key line too long to repeat for every record")
        << "@/long-key.log"
        << "Log too large: its key line, once for each of its records, would take more than 2 GiB";
}

// Makes all the files for each data row, though each row opens just one. A good check comes first,
// so that there is something on show for the refusal to leave untouched.
void ProcessLogTest::refusedFiles() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    writeFileBytes(m_fixture->path("lines.log").toStdString(), std::string(logLineLimit + 1, '\n'));
    QFile large(m_fixture->path("large.log"));
    // Sets the size one byte over the limit without writing any content, so no half gigabyte has
    // to be produced.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(static_cast<qint64>(logByteLimit) + 1));
    large.close();
    // Nothing ever opens the other end, so an ordinary open for reading would block here for good.
    QCOMPARE(::mkfifo(m_fixture->path("fifo.log").toLocal8Bit().constData(), 0600), 0);
    // Within the limits of a log, but in.log would repeat its 1,100-byte key line for each of its 1,999,998 records.
    writeFileBytes(m_fixture->path("long-key.log").toStdString(),
                   "Kerva transactions export\n" + std::string(1100, 'K') + "\n" + std::string(logLineLimit - 2, '\n'));

    process(sealsign::eventLog(p256(), events({1, 2, 3})));
    const std::string banner = m_window->verdictBanner()->text();
    // replace changes the string itself as well as returning it. The same holds for the message
    // two lines on, so the status line below is compared with the text that already has the folder
    // in it.
    dialogs().answers = {name.replace('@', m_fixture->path()).toStdString()};
    m_window->Button1->click();
    QCOMPARE(dialogs().boxes, std::vector<std::string>{message.replace('@', m_fixture->path()).toStdString()});
    // A refused file is the person's to mend: nothing but OK, no choice to end the program.
    QCOMPARE(dialogs().boxKinds, std::vector<MessageBox::Kind>{MessageBox::Kind::Message});
    dialogs().boxes.clear();
    dialogs().boxKinds.clear();
    QCOMPARE(m_window->statusLine()->currentMessage(), "Not checked: " + message);
    // From here to in.log, each check confirms that the earlier run of three events is still
    // whole: caption, banner, rows, marks, report button and working file.
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));
    QCOMPARE(m_window->verdictBanner()->text(), banner);
    QCOMPARE(m_window->Grid1->rowCount(), 4);
    QCOMPARE(m_window->Grid1->rowMark(1), RowMark::Passed);
    QVERIFY(m_window->SaveReportButton->isEnabled());
    QVERIFY(QFile::exists("in.log"));

    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)));
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));
    QCOMPARE(m_window->Grid1->rowCount(), 3);
}

// A later Process lets the last check go before it reads the new log, so that the two are never held together: what
// it checks is the file as it is once the last grid was cut, the window saying meanwhile that it is checking, with
// nothing to report; a file refused only then leaves no check on show, and the next one is checked as ever.
void ProcessLogTest::logIsReadOnceTheLastCheckWent_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("checked") << false;
    QTest::newRow("refused as it is read") << true;
}

// Catches the moment between the old grid being cut and the new log being read, by swapping the
// file's content from a signal of the grid's model. What the run then shows tells which content it
// read.
void ProcessLogTest::logIsReadOnceTheLastCheckWent() {
    QFETCH(bool, refused);
    TPTBValidate &w = *m_window;
    process(sealsign::eventLog(p256(), events({1, 2, 3, 4, 5})));
    QCOMPARE(w.Grid1->rowCount(), 6);
    const std::string log = m_fixture->path("charger.log").toStdString();
    const std::string replacement = refused ? std::string(logLineLimit + 1, '\n')
                                            : sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2));
    // Both start at values that fail the checks below, so a hook that was never called cannot pass
    // unnoticed.
    std::optional<QString> statusWhileRead;
    bool reportWhileRead = true;
    const QMetaObject::Connection cut = connect(w.Grid1->model(), &QAbstractItemModel::rowsRemoved, this, [&] {
        // Rows may be removed more than once in a run; only the first time counts, as that is when
        // the last check goes.
        if (statusWhileRead)
            return;
        // Up to here the file holds the five events of the first run. If the program had read it
        // before this point, it would check those and not the replacement.
        writeFileBytes(log, replacement);
        statusWhileRead = w.statusLine()->currentMessage();
        reportWhileRead = w.SaveReportButton->isEnabled();
    });
    // The button is pressed directly because process would write the log itself first.
    dialogs().answers = {log};
    w.Button1->click();
    // The lambda refers to locals of this function, while the window lives on until cleanup. No
    // check stands between connecting and this line, since a failed one would return with the
    // connection still in place.
    disconnect(cut);
    QCOMPARE(statusWhileRead, QString::fromStdString("Checking " + log + "\u2026"));
    QVERIFY(!reportWhileRead);
    if (refused) {
        const std::string message = "Log too large: \"" + log + "\" has more than " + std::to_string(logLineLimit) +
                                    " lines; at most " + std::to_string(logLineLimit) +
                                    " lines and 512 MiB are checked";
        QCOMPARE(dialogs().boxes, std::vector<std::string>{message});
        dialogs().boxes.clear();
        QCOMPARE(w.statusLine()->currentMessage().toStdString(), "Not checked: " + message);
        // Unlike a file refused before the run starts, this one is found too long after the last
        // check was let go, so only the titles are left.
        QCOMPARE(w.Grid1->rowCount(), 1);
        QVERIFY(!w.SaveReportButton->isEnabled());
        QVERIFY(w.problemRows().empty());
        // A short log shows that the refusal left the window able to check; it also brings back
        // the green caption and the report button that both branches are compared with at the end.
        process(sealsign::eventLog(p256(), events({1, 2})));
        QCOMPARE(w.Grid1->rowCount(), 3);
    } else {
        // Two rows are the replacement's transactions. The old content would have given five.
        QCOMPARE(w.statusLine()->currentMessage().toStdString(), "Checked " + log + ": 2 rows");
        QCOMPARE(column(1), (QStringList{"Start transaction", "Status update"}));
    }
    QCOMPARE(w.ResultInfo->caption(), std::string("Result: OK!"));
    QVERIFY(w.SaveReportButton->isEnabled());
}

// After a run the title names the file the window shows and the status line says what was done last; each
// dialog says what it is for, and Export proposes the log's name, beside it. Ctrl+O is Process.
void ProcessLogTest::windowNamesTheCheckedFile() {
    TPTBValidate &w = *m_window;
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    const std::string log = m_fixture->path("charger.log").toStdString();
    // The titles are a row of the grid but are not counted in the messages.
    const std::string rows = std::to_string(w.Grid1->rowCount() - 1) + " rows";
    QCOMPARE(w.windowTitle(), QString("charger.log \u2014 PTB transaction validator Version 2.0"));
    QCOMPARE(w.statusLine()->currentMessage().toStdString(), "Checked " + log + ": " + rows);
    // back() is the dialog shown last, so these checks must come right after the step that opened
    // it.
    QCOMPARE(dialogs().shown.back().title, std::string("Open a charger log"));
    QCOMPARE(dialogs().shown.back().filters, (std::vector<std::string>{"Charger logs (*.log *.txt)", "All files (*)"}));

    const std::string csv = m_fixture->path("charger.csv").toStdString();
    dialogs().answers = {csv};
    w.Button2->click();
    QCOMPARE(dialogs().shown.back().title, std::string("Export the grid"));
    QCOMPARE(dialogs().shown.back().filters, (std::vector<std::string>{"CSV files (*.csv)", "All files (*)"}));
    QCOMPARE(dialogs().shown.back().startName, csv);
    QVERIFY(fileExists(csv));
    QCOMPARE(w.statusLine()->currentMessage().toStdString(), "Exported " + rows + " to " + csv);

    const std::string report = m_fixture->path("charger-report.pdf").toStdString();
    // No answer is queued, so the scripted dialog returns no file. The proposed name is still
    // checked, and the status line has to say that nothing was saved.
    w.saveReport();
    QCOMPARE(dialogs().shown.back().title, std::string("Save the evidence report"));
    QCOMPARE(dialogs().shown.back().filters, (std::vector<std::string>{"PDF files (*.pdf)", "All files (*)"}));
    QCOMPARE(dialogs().shown.back().startName, report);
    QCOMPARE(w.statusLine()->currentMessage().toStdString(), std::string("Report not saved: no file chosen"));

    const std::string second = m_fixture->path("second.txt").toStdString();
    writeFileBytes(second, sealsign::eventLog(p256(), events({1, 2})));
    w.show();
    // Ctrl+O is a shortcut, and so needs the active window just as F8 does.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    dialogs().answers = {second};
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    // The queued path was taken, which proves that the key opened the dialog and not merely that
    // the title changed.
    QVERIFY(dialogs().answers.empty());
    QCOMPARE(w.windowTitle(), QString("second.txt \u2014 PTB transaction validator Version 2.0"));
    QCOMPARE(w.statusLine()->currentMessage().toStdString(), "Checked " + second + ": 2 rows");
}

// Writes a main that creates the application and runs the private slots. As the class with
// Q_OBJECT is declared in a .cpp, the generated .moc has to be included at the end, or the program
// does not link.
QTEST_MAIN(ProcessLogTest)
#include "ProcessLogTest.moc"
