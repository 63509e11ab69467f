// The window on a real X display, placed by the window manager as sealview places itself: after an event log and
// then a transaction log, and after a key that is not the log's, the verdict banner and the verdict column lie
// whole on the screen, no title is cut, no cell wraps where the grid has room for it, the transactions open with
// every column in view, and nothing shows green that was not proved. tests/window/on_a_desktop.sh
// runs this on Xvfb with openbox at 1280 x 720 and 1366 x 768; run elsewhere (no X display), it is skipped.

#include "KeyPanel.h"
#include "Main.h"
#include "TransactionsView.h"
#include "VerdictBanner.h"
#include "WorkingFolder.h"
#include "ui/StringGrid.h"

#include "files/ExchangeFolder.h"
#include "files/FileBytes.h"
#include "files/ProgramPath.h"
#include "language/Language.h"
#include "ui/Colors.h"
#include "ui/ScreenPlace.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>

using namespace logcheck;

using sealsign::KeyKind;

Q_DECLARE_METATYPE(Language)

class DesktopLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void verdictInViewAfterEachLogKind_data();
    void verdictInViewAfterEachLogKind();

private:
    void verifyInView(const TPTBValidate &window, const char *when);
    void verifyNoNeedlessWrap(const TPTBValidate &window, const char *when);
};

void DesktopLayoutTest::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X display (QT_QPA_PLATFORM=xcb)");
    setOwnExecutablePathForTesting(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    // The window's kept place would stand in for the rule that fits it to the screen.
    QSettings(QStringLiteral("sealview"), QStringLiteral("sealview")).clear();
}

void DesktopLayoutTest::verdictInViewAfterEachLogKind_data() {
    QTest::addColumn<Language>("language");
    QTest::newRow("English") << Language::English;
    QTest::newRow("German") << Language::German;
}

void DesktopLayoutTest::verifyInView(const TPTBValidate &window, const char *when) {
    const QRect screen = window.screen()->availableGeometry();
    const QString where = QString("%1 on %2x%3").arg(when).arg(screen.width()).arg(screen.height());
    QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(where + ": the window reaches out of the screen"));

    const VerdictBanner &banner = *window.verdictBanner();
    QVERIFY2(banner.isVisible(), qPrintable(where));
    QVERIFY2(screen.contains(QRect(banner.mapToGlobal(QPoint(0, 0)), banner.size())),
             qPrintable(where + ": the banner is off screen"));
    const auto *bannerText = banner.findChild<QLabel *>(QStringLiteral("VerdictBannerText"));
    QVERIFY2(bannerText->fontMetrics().horizontalAdvance(bannerText->text()) <= bannerText->contentsRect().width(),
             qPrintable(where + ": the banner's text is cut: " + bannerText->text()));

    const StringGrid &grid = *window.Grid1;
    const int valid = static_cast<int>(TransactionField::Valid) - 1;
    QVERIFY2(!grid.horizontalScrollBar()->isVisible(), qPrintable(where + ": the grid scrolls sideways"));
    const int left = grid.columnViewportPosition(valid);
    QVERIFY2(left >= 0 && left + grid.columnWidth(valid) <= grid.viewport()->width(),
             qPrintable(where + QString(": the verdict column lies at %1 to %2 of a viewport %3 wide")
                                    .arg(left)
                                    .arg(left + grid.columnWidth(valid))
                                    .arg(grid.viewport()->width())));
    const QPoint rightEdge = grid.viewport()->mapToGlobal(QPoint(left + grid.columnWidth(valid) - 1, 0));
    QVERIFY2(screen.contains(rightEdge), qPrintable(where + ": the verdict column is off screen"));
    const QHeaderView &header = *grid.horizontalHeader();
    for (int col = 0; col < grid.colCount() - 1; ++col) {
        const QString title = grid.model()->headerData(col, Qt::Horizontal).toString();
        QVERIFY2(header.sectionSize(col) >= header.fontMetrics().horizontalAdvance(title),
                 qPrintable(where + ": the title " + title + " is cut"));
    }
}

// A cell wraps only where the grid has no room left for it: the room beside the columns is less than the cell
// lacks. The room kept for a vertical scroll bar to come counts as used.
void DesktopLayoutTest::verifyNoNeedlessWrap(const TPTBValidate &window, const char *when) {
    const StringGrid &grid = *window.Grid1;
    const QAbstractItemModel &model = *grid.model();
    const QString where = QString("%1 on %2x%3")
                              .arg(when)
                              .arg(window.screen()->availableGeometry().width())
                              .arg(window.screen()->availableGeometry().height());
    // The item's text lies inside its margins and the grid line.
    const int textMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    int used = 0;
    for (int col = 1; col < grid.colCount(); ++col)
        used += grid.colWidth(col);
    int room = grid.viewport()->width() - used;
    if (!grid.verticalScrollBar()->isVisible())
        room -= grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    for (int col = 1; col < grid.colCount(); ++col)
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString text = model.index(row, col - 1).data().toString();
            const int lacks = grid.fontMetrics().horizontalAdvance(text) + 2 * textMargin + 1 - grid.colWidth(col);
            QVERIFY2(lacks <= 0 || room < lacks,
                     qPrintable(
                         where +
                         QString(": \"%1\" wraps, %2 px short, beside %3 px of room").arg(text).arg(lacks).arg(room)));
        }
}

void DesktopLayoutTest::verdictInViewAfterEachLogKind() {
    QFETCH(Language, language);
    useLanguage(language);
    WorkingFolder folder;
    QVERIFY(folder.isValid());
    const sealsign::TestKey key = sealsign::TestKey::load(KeyKind::Secp256r1);
    const std::string events = folder.path("events.log").toStdString();
    const std::string transactions = folder.path("transactions.log").toStdString();
    writeFileBytes(events, sealsign::eventLog(key, sealsign::sampleEvents(12)));
    writeFileBytes(transactions, sealsign::transactionLog(key, sealsign::sampleTransactionRecords(60)));

    auto window = std::make_unique<TPTBValidate>();
    PTBValidate = window.get();
    window->setExchangeFolder(ExchangeFolder::open(folder.path().toStdString()));
    ScreenPlace::placeAtStart(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // openbox frames the window, and the window is placed again once its frame is known.
    QTest::qWait(300);

    window->openLogFile(events);
    window->openLogFile(transactions);
    QCOMPARE(window->verdictBanner()->ground(), VerdictBanner::passedGround);
    QTest::qWait(100);
    verifyInView(*window, "after an event log and a transaction log");
    verifyNoNeedlessWrap(*window, "after an event log and a transaction log");
    // The widest type, a start's, reads on one line on these screens.
    const StringGrid &shown = *window->Grid1;
    const int type = static_cast<int>(TransactionField::Type);
    const QString start = shown.model()->index(0, type - 1).data().toString();
    QVERIFY2(shown.fontMetrics().horizontalAdvance(start) < shown.colWidth(type), qPrintable(start));

    // The transactions open with every column in view, their titles on two lines where the screen is narrow.
    window->showTransactionsView();
    TransactionsView &transactionsView = *window->transactionsView();
    QTRY_VERIFY(transactionsView.isVisible());
    QTest::qWait(100);
    const QTableWidget &table = *transactionsView.table();
    QVERIFY2(!table.horizontalScrollBar()->isVisible(), "the transactions scroll sideways");
    QVERIFY(window->screen()->availableGeometry().contains(transactionsView.frameGeometry()));
    for (int col = 0; col < table.columnCount(); ++col) {
        const QStringList lines = table.horizontalHeaderItem(col)->text().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            QVERIFY2(table.horizontalHeader()->sectionSize(col) >=
                         table.horizontalHeader()->fontMetrics().horizontalAdvance(line),
                     qPrintable(line));
    }
    transactionsView.hide();

    window->keyPanel()->confirm(sealsign::TestKey::load(KeyKind::Secp384r1).publicKeyBase64());
    QCOMPARE(window->verdictBanner()->ground(), VerdictBanner::untrustedGround);
    QTest::qWait(100);
    verifyInView(*window, "after another key");
    verifyNoNeedlessWrap(*window, "after another key");
    StringGrid &grid = *window->Grid1;
    for (int row = 1; row < grid.rowCount(); ++row)
        for (int col = 1; col < grid.colCount(); ++col)
            QVERIFY(grid.prepareCanvas(col, row, GridDrawState{}, QColor(0, 0, 0)) != clGreen);
    PTBValidate = nullptr;
    useLanguage(Language::English);
}

QTEST_MAIN(DesktopLayoutTest)
#include "DesktopLayoutTest.moc"
