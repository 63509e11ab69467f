// The verdict a person takes away: the banner above the grid, the rows of a log whose key is not the person's, and
// the grid's columns as a new log's kind lays them out. The real window and the real sealcheck_file, on logs made
// by the test signer.

#include "VerdictBanner.h"
#include "FindingsPanel.h"
#include "KeyPanel.h"
#include "Main.h"
#include "SignerKey.h"
#include "TransactionsView.h"
#include "WindowFixture.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "files/FileBytes.h"
#include "ui/Colors.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>
#include <string>

using namespace logcheck;

using sealsign::KeyKind;
using sealsign::LogOptions;

namespace {

LogOptions flipped(std::vector<std::size_t> flip) {
    LogOptions options;
    options.damage.flip = std::move(flip);
    return options;
}

enum class Ground { Passed, Problems, Failed, Untrusted, Undecided };

QColor groundColour(Ground ground) {
    switch (ground) {
    case Ground::Passed:
        return VerdictBanner::passedGround;
    case Ground::Problems:
        return VerdictBanner::problemsGround;
    case Ground::Failed:
        return VerdictBanner::failedGround;
    case Ground::Untrusted:
        return VerdictBanner::untrustedGround;
    case Ground::Undecided:
        break;
    }
    return VerdictBanner::undecidedGround;
}

} // namespace

Q_DECLARE_METATYPE(Ground)

class VerdictBannerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bannerSaysWhatToDo_data();
    void bannerSaysWhatToDo();
    void anotherKeyLeavesNothingGreen();
    void columnsStartAfreshForEachLogKind();
    void wideWindowLetsWrappedCellsReadOnOneLine();
    void windowMadeWiderSpreadsItsRoomAgain();
    void titlesSayWhatTheirColumnHolds();
    void nothingOffersWhatIsNotThere();
    void rowDetailNamesItsRowOnce();
    void transactionsOpenOverTheGrid();

private:
    void process(const std::string &log);
    QColor shownColour(int col, int row) const;

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TPTBValidate> m_window;
};

void VerdictBannerTest::init() {
    m_fixture = std::make_unique<WindowFixture>(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    QVERIFY(m_fixture->isValid());
    m_window = std::make_unique<TPTBValidate>();
    PTBValidate = m_window.get();
}

void VerdictBannerTest::cleanup() {
    QVERIFY(m_fixture->dialogs.boxes.empty());
    PTBValidate = nullptr;
    m_window.reset();
    m_fixture.reset();
}

void VerdictBannerTest::process(const std::string &log) {
    const std::string file = m_fixture->path("charger.log").toStdString();
    writeFileBytes(file, log);
    m_fixture->dialogs.answers = {file};
    m_window->Button1->click();
    QVERIFY(m_fixture->dialogs.answers.empty());
}

QColor VerdictBannerTest::shownColour(int col, int row) const {
    const QVariant brush =
        m_window->Grid1->model()->data(m_window->Grid1->model()->index(row - 1, col - 1), Qt::ForegroundRole);
    if (brush.isValid())
        return brush.value<QBrush>().color();
    return m_window->Grid1->prepareCanvas(col, row, GridDrawState{}, QColor(0, 0, 0));
}

void VerdictBannerTest::bannerSaysWhatToDo_data() {
    QTest::addColumn<std::string>("log");
    QTest::addColumn<std::string>("text");
    QTest::addColumn<Ground>("ground");
    // What a failure means, among the problems of the findings strip, before any note; none for a check that did
    // not fail.
    QTest::addColumn<QString>("failure");
    const auto records = sealsign::sampleTransactionRecords(6);
    QTest::newRow("passed") << sealsign::transactionLog(p256(), records)
                            << std::string("Passed: every row is as signed with this log's key \u2014 compare the "
                                           "key below with the charger's")
                            << Ground::Passed << QString();
    // A broken signature fails its row, and its number then counts as missing.
    QTest::newRow("one signature broken")
        << sealsign::transactionLog(p256(), records, flipped({2}))
        << std::string("Do not rely on this log: 2 of 7 rows are not as the charger signed them") << Ground::Failed
        << QString("Problem: 2 of 7 rows failed (rows 3, 7): do not rely on them; each one's reason is listed with the "
                   "failed rows.");
    // An event log is one signed record: a broken signature leaves nothing of it to rely on.
    QTest::newRow("event log, signature broken")
        << sealsign::eventLog(p256(), sealsign::sampleEvents(4), flipped({1}))
        << std::string("Do not rely on this log: it is not as the charger signed it") << Ground::Failed
        << QString("Problem: This file is not as the charger signed it: do not rely on it.");
    // A date that reads as no date leaves open where each event begins: the signature holds, the rows do not.
    std::vector<std::string> undated = sealsign::sampleEvents(4);
    undated[1] = "clock not set" + undated[1].substr(undated[1].find('/'));
    QTest::newRow("event log, signed, its rows not fixed")
        << sealsign::eventLog(p256(), undated)
        << std::string("Do not rely on the rows: the signature verifies, but not where each event begins and ends")
        << Ground::Failed
        << QString("Problem: The log's signature verifies, but it does not fix where one event ends and the next "
                   "begins, and this file's lines do not show it beyond doubt: do not rely on the rows as events.");
    QTest::newRow("empty") << std::string("transactions\n")
                           << std::string("Nothing checked: the file holds no records that could be checked")
                           << Ground::Undecided << QString();
}

void VerdictBannerTest::bannerSaysWhatToDo() {
    QFETCH(std::string, log);
    QFETCH(std::string, text);
    QFETCH(Ground, ground);
    QFETCH(QString, failure);
    VerdictBanner &banner = *m_window->verdictBanner();
    QCOMPARE(banner.text(), std::string("No log checked yet: press Process and choose a charger log"));
    QVERIFY(banner.ground() != VerdictBanner::passedGround);
    process(log);
    QCOMPARE(banner.text(), text);
    QCOMPARE(banner.ground(), groundColour(ground));
    // The laid-down caption keeps its own words and colour beside the banner.
    QCOMPARE(m_window->ResultInfo->fontColor(), ground == Ground::Passed ? clGreen : clRed);
    const QListWidget &findings = *m_window->findingsPanel()->list();
    int failureAt = -1;
    for (int i = 0; i < findings.count(); ++i) {
        if (findings.item(i)->text().contains("do not rely"))
            failureAt = i;
        else if (failureAt < 0 && !failure.isEmpty())
            QVERIFY2(findings.item(i)->text().startsWith("Problem: "), qPrintable(findings.item(i)->text()));
    }
    if (failure.isEmpty()) {
        QCOMPARE(failureAt, -1);
    } else {
        QVERIFY(failureAt >= 0);
        QCOMPARE(findings.item(failureAt)->text(), failure);
    }
}

// Confirming another key than the log's turns the green pass into "not trusted" everywhere a person looks: the
// banner, each row's verdict cell and the rows' colour; the cells and the caption keep their laid-down texts.
void VerdictBannerTest::anotherKeyLeavesNothingGreen() {
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    StringGrid &grid = *m_window->Grid1;
    const int valid = static_cast<int>(TransactionField::Valid);
    for (int row = 1; row < grid.rowCount(); ++row)
        QCOMPARE(shownColour(valid, row), clGreen);

    m_window->keyPanel()->confirm(sealsign::TestKey::load(KeyKind::Secp384r1).publicKeyBase64());
    QCOMPARE(m_window->verdictBanner()->text(),
             std::string("Not trusted: this log was signed with another key than the one you entered"));
    QCOMPARE(m_window->verdictBanner()->ground(), VerdictBanner::untrustedGround);
    for (int row = 1; row < grid.rowCount(); ++row) {
        QCOMPARE(grid.cell(valid, row), std::string_view("Yes"));
        QCOMPARE(grid.model()->index(row - 1, valid - 1).data().toString(), QString("Yes  \u2298 other key"));
        for (int col = 1; col < grid.colCount(); ++col)
            QVERIFY2(shownColour(col, row) != clGreen, qPrintable(QString("row %1, column %2").arg(row).arg(col)));
    }
    // The mark is shown whole.
    QVERIFY(grid.colWidth(valid) >= grid.textWidth("Yes  \u2298 other key"));
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));
    QCOMPARE(m_window->ResultInfo->fontColor(), clGreen);

    // The log's own key: proved, and green again.
    const std::string description = m_window->keyPanel()->descriptionText();
    m_window->keyPanel()->confirm(description.substr(description.find("SHA-256 ") + 8));
    QCOMPARE(m_window->verdictBanner()->ground(), VerdictBanner::passedGround);
    QCOMPARE(m_window->verdictBanner()->text(), std::string("Passed: every row is as the charger signed it"));
    QCOMPARE(grid.model()->index(0, valid - 1).data().toString(), QString("Yes"));
    QCOMPARE(shownColour(valid, 1), clGreen);
}

// The event log's wide columns do not stay for the transaction log after it: its verdict column is in view in a
// window of 1280 pixels.
void VerdictBannerTest::columnsStartAfreshForEachLogKind() {
    m_window->resize(1280, 680);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    StringGrid &grid = *m_window->Grid1;
    const std::string transactions = sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3));
    const auto widths = [&grid] {
        std::vector<int> all;
        for (int col = 0; col < grid.colCount(); ++col)
            all.push_back(grid.colWidth(col));
        return all;
    };
    process(transactions);
    const std::vector<int> fresh = widths();
    process(sealsign::eventLog(p256(), sealsign::sampleEvents(4)));
    QVERIFY(grid.colWidth(3) > 200);
    process(transactions);
    QCOMPARE(grid.colWidth(3), 100);
    QCOMPARE(widths(), fresh);
    const int valid = static_cast<int>(TransactionField::Valid);
    QTRY_VERIFY(grid.columnViewportPosition(valid - 1) + grid.columnWidth(valid - 1) <= grid.viewport()->width());
    QVERIFY(grid.columnViewportPosition(valid - 1) >= 0);
}

// A window wider than the columns gives its room to the columns whose cells would wrap, as far as their widest cell
// needs, and no further than the grid's width.
void VerdictBannerTest::wideWindowLetsWrappedCellsReadOnOneLine() {
    m_window->resize(1910, 1000);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    process(sealsign::eventLog(p256(), sealsign::sampleEvents(8)));
    StringGrid &grid = *m_window->Grid1;
    const QAbstractItemModel &model = *grid.model();
    // The numbering column is the vertical header, beside the viewport.
    int used = 0;
    for (int col = 1; col < grid.colCount(); ++col)
        used += grid.colWidth(col);
    QVERIFY2(used <= grid.viewport()->width(), qPrintable(QString::number(used)));
    for (int col = 1; col < grid.colCount(); ++col)
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString text = model.index(row, col - 1).data().toString();
            QVERIFY2(grid.fontMetrics().horizontalAdvance(text) < grid.colWidth(col), qPrintable(text));
        }
}

// The room is spread again as the window's width changes: a log checked in a narrow window reads on one line once
// the window is wide enough, and a column the person widened keeps the width given.
void VerdictBannerTest::windowMadeWiderSpreadsItsRoomAgain() {
    m_window->resize(900, 680);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(4)));
    StringGrid &grid = *m_window->Grid1;
    const int type = static_cast<int>(TransactionField::Type);
    const QString commit = grid.model()->index(2, type - 1).data().toString();
    QVERIFY2(commit.contains("Commit"), qPrintable(commit));
    const int needs = grid.fontMetrics().horizontalAdvance(commit);
    QVERIFY(grid.colWidth(type) < needs);
    m_window->resize(1280, 680);
    QTRY_VERIFY2(grid.colWidth(type) > needs, qPrintable(QString::number(grid.colWidth(type))));
    const int date = static_cast<int>(TransactionField::Date);
    grid.horizontalHeader()->resizeSection(date - 1, grid.colWidth(date) + 40);
    const int widened = grid.colWidth(date);
    m_window->resize(1300, 680);
    QTRY_COMPARE(m_window->width(), 1300);
    QCOMPARE(grid.colWidth(date), widened);
}

void VerdictBannerTest::titlesSayWhatTheirColumnHolds() {
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    const QAbstractItemModel &model = *m_window->Grid1->model();
    const auto tip = [&model](TransactionField field) {
        return model.headerData(static_cast<int>(field) - 1, Qt::Horizontal, Qt::ToolTipRole).toString();
    };
    QVERIFY(tip(TransactionField::Metervalue).startsWith("Energy since this transaction's start"));
    QVERIFY(tip(TransactionField::Valid).startsWith("Yes / No(n): see the legend"));
    // The legend names every code the column shows.
    for (int code = 1; code <= 6; ++code)
        QVERIFY2(tip(TransactionField::Valid).contains(QString("\nNo(%1): ").arg(code)),
                 qPrintable(tip(TransactionField::Valid)));
    // Every title is shown whole.
    const QHeaderView &header = *m_window->Grid1->horizontalHeader();
    for (int col = 1; col < m_window->Grid1->colCount(); ++col)
        QVERIFY(header.sectionSize(col - 1) >=
                header.fontMetrics().horizontalAdvance(model.headerData(col - 1, Qt::Horizontal).toString()));
}

// Before any check the problem buttons have nowhere to go and the transactions say why there are none; a new log
// starts with an empty key entry, since the entry was for the last log's key.
void VerdictBannerTest::nothingOffersWhatIsNotThere() {
    const auto button = [this](const char *text) {
        for (auto *candidate : m_window->findingsPanel()->findChildren<QAbstractButton *>())
            if (candidate->text() == QString(text))
                return candidate;
        return static_cast<QAbstractButton *>(nullptr);
    };
    QVERIFY(button("Next problem") && button("Previous problem") && button("Show problems only"));
    for (const char *text : {"Next problem", "Previous problem", "Show problems only"})
        QVERIFY2(!button(text)->isEnabled(), text);
    const auto *summary = m_window->transactionsView()->findChild<QLabel *>();
    QVERIFY(summary != nullptr);
    QVERIFY2(summary->text().startsWith("No transactions yet: check a transaction log"), qPrintable(summary->text()));

    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6), flipped({2})));
    for (const char *text : {"Next problem", "Previous problem", "Show problems only"})
        QVERIFY2(button(text)->isEnabled(), text);
    m_window->keyPanel()->entry()->setText("my charger's key");
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(3)));
    QCOMPARE(m_window->keyPanel()->entry()->text(), QString());
    QVERIFY(!button("Next problem")->isEnabled());

    process(sealsign::eventLog(p256(), sealsign::sampleEvents(3)));
    QVERIFY2(summary->text().contains("event log"), qPrintable(summary->text()));
}

// The transactions open over the grid, below the caption and the verdict, not over them at the screen's corner.
void VerdictBannerTest::transactionsOpenOverTheGrid() {
    m_window->resize(1280, 680);
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6)));
    m_window->showTransactionsView();
    QWidget &view = *m_window->transactionsView();
    QTRY_VERIFY(view.isVisible());
    const VerdictBanner &banner = *m_window->verdictBanner();
    QVERIFY(view.geometry().top() >= banner.mapToGlobal(QPoint(0, banner.height())).y());
    QVERIFY(m_window->screen()->availableGeometry().contains(view.geometry().topLeft()));
}

// A finding that begins with its row is the row's detail as it stands, not "Row 6: Row 6, ...".
void VerdictBannerTest::rowDetailNamesItsRowOnce() {
    // The sixth event of the sample story is a parameter change, a problem to review that names its row.
    process(sealsign::eventLog(p256(), sealsign::sampleEvents(6)));
    m_window->Grid1->goToRow(6);
    const std::string detail = m_window->findingsPanel()->detailText();
    QVERIFY2(detail.starts_with("Row 6, PTB parameter change detected"), detail.c_str());
}

QTEST_MAIN(VerdictBannerTest)
#include "VerdictBannerTest.moc"
