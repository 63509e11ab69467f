// The window on logs whose signed text would reorder or hide itself, with the real verifier: every cell, finding
// and status line reads as the bytes were signed, and Enter on a row shows its record exactly as signed.
#include "Main.h"
#include "SignedDataView.h"
#include "SignerKey.h"
#include "TransactionsView.h"
#include "WindowFixture.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "FindingsPanel.h"
#include "files/FileBytes.h"
#include "ui/Colors.h"
#include "ui/GridModel.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>

#include <memory>
#include <string>

using namespace logcheck;

namespace {

const std::string override = "\xE2\x80\xAE";
const std::string pop = "\xE2\x80\xAC";
const QString markOverride = QString::fromUtf8("\u27E8U+202E\u27E9");
const QString markPop = QString::fromUtf8("\u27E8U+202C\u27E9");

QStringList findingTexts(const TPTBValidate &window) {
    QStringList texts;
    const QListWidget *list = window.findingsPanel()->list();
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class MarksWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void forgeriesShowMarksAndAreProblems_data();
    void forgeriesShowMarksAndAreProblems();
    void enterShowsTheRecordAsSigned();
    void fileNameShowsMarksInTitleAndStatusLine();
    void markupInALogIsNeverReadAsMarkup();

private:
    void process(const std::string &log, const std::string &name = "charger.log");

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TPTBValidate> m_window;
};

void MarksWindowTest::init() {
    m_fixture = std::make_unique<WindowFixture>(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    QVERIFY(m_fixture->isValid());
    m_window = std::make_unique<TPTBValidate>();
    PTBValidate = m_window.get();
}

void MarksWindowTest::cleanup() {
    QVERIFY(m_fixture->dialogs.boxes.empty());
    PTBValidate = nullptr;
    m_window.reset();
    m_fixture.reset();
}

void MarksWindowTest::process(const std::string &log, const std::string &name) {
    const std::string file = m_fixture->path(QString::fromStdString(name)).toStdString();
    writeFileBytes(file, log);
    m_fixture->dialogs.answers = {file};
    m_window->Button1->click();
    QVERIFY(m_fixture->dialogs.answers.empty());
}

void MarksWindowTest::forgeriesShowMarksAndAreProblems_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("col");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("finding");

    QTest::newRow("event text reversed") << QByteArray::fromStdString(sealsign::eventLog(
                                                p256(), {"2018-01-29T14:30:00Z/1/60/Charger start",
                                                         "2018-01-29T14:31:00Z/2/61/Charge complete " + override +
                                                             "hWk 05.0" + pop + " delivered"}))
                                         << 3 << QList<int>{2}
                                         << "CHARGE COMPLETE " + markOverride + "HWK 05.0" + markPop + " DELIVERED"
                                         << "Problem: Row 2's text holds a character that reverses the text after it";
    std::vector<std::string> records = sealsign::sampleTransactionRecords(3);
    for (std::string &record : records) {
        // Field 5, the identification, reversed on every row.
        std::size_t at = 0;
        for (int slash = 0; slash < 4; ++slash)
            at = record.find('/', at) + 1;
        record.replace(at, record.find('/', at) - at, override + "4D3C2B1A40" + pop);
    }
    QTest::newRow("card reversed") << QByteArray::fromStdString(sealsign::transactionLog(p256(), records)) << 5
                                   << QList<int>{1, 2, 3} << markOverride + "4D3C2B1A40" + markPop
                                   << "Problem: Row 1's identification holds a character that reverses the text "
                                      "after it";
}

void MarksWindowTest::forgeriesShowMarksAndAreProblems() {
    QFETCH(QByteArray, log);
    QFETCH(int, col);
    QFETCH(QList<int>, rows);
    QFETCH(QString, shown);
    QFETCH(QString, finding);
    process(log.toStdString());
    TPTBValidate &w = *m_window;
    // The signatures verify: the rows pass, and the marks make them problems to review.
    QCOMPARE(QString::fromStdString(w.ResultInfo->caption()), QString("Result: OK!"));
    const QAbstractItemModel &model = *w.Grid1->model();
    for (const int row : rows) {
        QCOMPARE(model.data(model.index(row - 1, col - 1), Qt::DisplayRole).toString(), shown);
        QCOMPARE(w.Grid1->rowMark(row), RowMark::Finding);
        // The cell itself, and so the export, keeps the bytes.
        QVERIFY(std::string(w.Grid1->cell(col, row)).find(override) != std::string::npos);
    }
    QVERIFY2(findingTexts(w).contains(finding), qPrintable(findingTexts(w).join('\n')));
    // The transactions view names the card as the grid does (column 2, the identification).
    if (col == 5)
        QCOMPARE(w.transactionsView()->table()->item(0, 2)->text(), shown);
    QVERIFY(w.findingsPanel()->list()->count() >= rows.size());

    // Drawn, the grid shows the marks in their own style; SEAL_SCREENSHOT_DIR keeps the picture to look at.
    w.resize(1100, 420);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage picture = w.grab().toImage();
    QVERIFY(!picture.isNull());
    if (const QByteArray dir = qgetenv("SEAL_SCREENSHOT_DIR"); !dir.isEmpty())
        picture.save(QString::fromUtf8(dir) + "/marks-" + QString(QTest::currentDataTag()).replace(' ', '-') + ".png");
}

void MarksWindowTest::enterShowsTheRecordAsSigned() {
    // Row 2 has eight fields, so the grid shows sequence 0 where the verifier read 2; row 3 has two fields after
    // the ninth, which the grid does not show.
    const std::vector<std::string> records{"1/2018-01-29T14:30:00Z/UNIT1/1/card/T1/1000Wh/1/0",
                                           "2/2018-01-29T14:35:00Z/UNIT1/1/card/T1/1500Wh/2",
                                           "3/2018-01-29T14:40:00Z/UNIT1/1/card/T1/3250Wh/3/0/kept/" + override + "x"};
    process(sealsign::transactionLog(p256(), records));
    TPTBValidate &w = *m_window;
    QCOMPARE(w.Grid1->cell(8, 2), std::string_view("0"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Grid1->setFocus();
    w.Grid1->setCurrentIndex(w.Grid1->model()->index(1, 2));
    QTest::keyClick(w.Grid1, Qt::Key_Return);
    SignedDataView *view = w.findChild<SignedDataView *>();
    QVERIFY(view && view->isVisible());
    QString text = view->text();
    QVERIFY2(text.contains(QString::fromStdString(records[1])), qPrintable(text));
    QVERIFY(text.contains("Sequence number the verifier read\n2\n"));
    QVERIFY(text.contains(QString::fromStdString(records[1]) + ",OK"));

    // A double click on another row shows that row in the same view.
    const QRect cell = w.Grid1->visualRect(w.Grid1->model()->index(2, 4));
    // A person's double click: the press of the first click, then the second.
    QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(w.findChildren<SignedDataView *>().size(), 1);
    text = view->text();
    QVERIFY2(text.contains("Field 10 (not in the grid)"), qPrintable(text));
    QVERIFY(text.contains("Field 11 (not in the grid)"));
    QVERIFY(text.contains(markOverride + "x"));
    QVERIFY(!text.contains(QString::fromStdString(override)));
    QVERIFY(text.contains(QString::fromStdString(records[2].substr(0, 20))));
    if (const QByteArray dir = qgetenv("SEAL_SCREENSHOT_DIR"); !dir.isEmpty())
        view->grab().save(QString::fromUtf8(dir) + "/signed-data.png");
}

void MarksWindowTest::fileNameShowsMarksInTitleAndStatusLine() {
    process(sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(2)), "ev" + override + "gol.log");
    TPTBValidate &w = *m_window;
    const QString message = w.findChild<QStatusBar *>()->currentMessage();
    QVERIFY2(message.contains("ev" + markOverride + "gol.log"), qPrintable(message));
    QVERIFY(!message.contains(QString::fromStdString(override)));
    QVERIFY(w.windowTitle().startsWith("ev" + markOverride + "gol.log"));
}

void MarksWindowTest::markupInALogIsNeverReadAsMarkup() {
    // Signed, but its reading is no number: the row fails with a reason that quotes it.
    process(sealsign::transactionLog(p256(), {"1/2018-01-29T14:30:00Z/UNIT1/1/C/T1/<b>1<b>Wh/1/0"}));
    const QAbstractItemModel &model = *m_window->Grid1->model();
    const QString tip = model.data(model.index(0, 6), Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains("&lt;B&gt;1&lt;B&gt;WH"), qPrintable(tip));
    QTextDocument shown;
    shown.setHtml(tip);
    QCOMPARE(shown.toPlainText(), QString("The meter reading \"<B>1<B>WH\" is no number of watt-hours."));
}

QTEST_MAIN(MarksWindowTest)
#include "MarksWindowTest.moc"
