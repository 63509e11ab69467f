// The window: start-up state, the open dialog's first folder, row colours, the common start of the
// Process button, grid export and the error report. Dialogs and message boxes are answered by hooks.

#include "FindingsPanel.h"
#include "KeyPanel.h"
#include "Main.h"
#include "VerdictBanner.h"
#include "VerdictLine.h"
#include "WindowFixture.h"
#include "ui/FileDialogs.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StringGrid.h"

#include "files/FileBytes.h"
#include "files/ProgramPath.h"
#include "ui/Colors.h"
#include "ui/ErrorReport.h"
#include "ui/MessageBox.h"
#include "ui/ScreenPlace.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace logcheck;

Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

// A window class whose layout was never stored.
class TNoLayout : public Form {
    Q_OBJECT

public:
    // The error leaves the constructor, so no window comes to exist; missingLayoutIsAnError()
    // catches it and checks its text.
    TNoLayout() { loadStoredLayout({}); }
};

// Counts the pixels that have exactly this colour. RGB32 makes every pixel opaque, as colour.rgb()
// is, so whole values can be compared. A blended edge pixel does not count, which is why the
// callers turn antialiasing off.
int countPixels(const QImage &image, const QColor &colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixelColor(x, y).rgb() == colour.rgb())
                ++count;
    return count;
}

using Rows = QList<QStringList>;

// Sets the grid to the size of the rows and fills it. The first row fixes the number of columns,
// so no later row may be longer. Row 0 holds the titles and column 0 the numbering, as in the grid
// itself; setCell() takes the column first.
void fillGrid(StringGrid &grid, const Rows &rows) {
    grid.setColCount(rows.isEmpty() ? 0 : static_cast<int>(rows.first().size()));
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int col = 0; col < rows[row].size(); ++col)
            grid.setCell(col, row, rows[row][col].toStdString());
}

const QStringList gridTransactionTitles = {"No.",      "Type",           "Date",           "Unit id",
                                           "Channel",  "Identification", "Transaction ID", "Metervalue",
                                           "Sequence", "Error code",     "Valid"};
// The titles above as the first line of an exported file, joined by semicolons. A changed title
// has to be changed in both places.
const QByteArray transactionTitleLine =
    "No.;Type;Date;Unit id;Channel;Identification;Transaction ID;Metervalue;Sequence;Error code;Valid\n";

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUp();
    void resizeKeepsExportAtRightEdge();
    void narrowWindowKeepsControlsApart_data();
    void narrowWindowKeepsControlsApart();
    void placeOnScreen_data();
    void placeOnScreen();
    void missingLayoutIsAnError();
    void openDialogStartsInProgramFolder_data();
    void openDialogStartsInProgramFolder();
    void prepareCanvas_data();
    void prepareCanvas();
    void paintedTextColours();
    void millionRows();
    void processCommonStart_data();
    void processCommonStart();
    void processUnreadableFile();
    void exportGrid_data();
    void exportGrid();
    void exportFileName_data();
    void exportFileName();
    void exportNeedsRecords();
    void exportFailure_data();
    void exportFailure();
    void errorReportCanEndProgram(); // last: ending the program stops every event loop of this process

private:
    QString path(const QString &name) const { return m_fixture->path(name); }
    ScriptedDialogs &dialogs() { return m_fixture->dialogs; }
    void prepareOldRun();

    std::unique_ptr<WindowFixture> m_fixture;
    // Declared after the fixture, so it is destroyed before it, in the same order as cleanup()
    // takes: the window goes while the fixture is still there.
    std::unique_ptr<TPTBValidate> m_window;
};

// Runs before each data row as well. The fixture comes first, so the window is built with the
// scripted dialogs and the temporary folder already in place.
void MainWindowTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->isValid());
    m_window = std::make_unique<TPTBValidate>();
    PTBValidate = m_window.get();
}

// Checks the script from both sides: a dialog without a queued answer fails the test, and so does
// an answer that no dialog took. A test that expects no dialog therefore needs no check of its own
// for it.
void MainWindowTest::cleanup() {
    QVERIFY2(dialogs().unanswered == 0, "a dialog was shown that the test did not answer");
    QVERIFY2(dialogs().answers.empty(), "a dialog the test answered was not shown");
    PTBValidate = nullptr;
    m_window.reset();
    m_fixture.reset();
}

// Checks the window as built, before it is shown. The stored layout is 859 high: splitter 5, panel
// 59 and grid 795. The strips are inserted between these parts and below them, so the grid moves
// down by the height of those above and keeps its own.
void MainWindowTest::startUp() {
    TPTBValidate &w = *m_window;
    QCOMPARE(w.windowTitle(), QString("PTB transaction validator Version 2.0"));
    // The stored layout's client area with the verdict line and the verdict banner under the panel, and under the
    // grid the strip with the findings, the one that shows the log's key and the status line.
    constexpr int above = VerdictLine::stripHeight + VerdictBanner::stripHeight;
    // The strips under the grid, from top to bottom: findings, key, status line. Each expected
    // geometry below starts where the one before it ends.
    constexpr int below = FindingsPanel::stripHeight + KeyPanel::stripHeight + TPTBValidate::statusLineHeight;
    QCOMPARE(w.size(), QSize(1605, 859 + above + below));
    QCOMPARE(w.verdictBanner()->geometry(), QRect(0, 64 + VerdictLine::stripHeight, 1605, VerdictBanner::stripHeight));
    QCOMPARE(w.findingsPanel()->geometry(), QRect(0, 859 + above, 1605, FindingsPanel::stripHeight));
    QCOMPARE(w.keyPanel()->geometry(), QRect(0, 859 + above + FindingsPanel::stripHeight, 1605, KeyPanel::stripHeight));
    QCOMPARE(w.statusLine()->geometry(), QRect(0, 859 + above + FindingsPanel::stripHeight + KeyPanel::stripHeight,
                                               1605, TPTBValidate::statusLineHeight));
    QCOMPARE(w.statusLine()->currentMessage(), QString());

    QCOMPARE(w.Grid1->colCount(), 11);
    QCOMPARE(w.Grid1->rowCount(), 1);
    for (int col = 0; col < 11; ++col)
        QCOMPARE(w.Grid1->colWidth(col), 100);
    QCOMPARE(w.Grid1->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(w.Grid1->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(w.Grid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(w.Grid1->showGrid());
    QVERIFY(w.Grid1->colSizing());

    QCOMPARE(w.ResultInfo->caption(), std::string("Result:"));
    QLabel plain;
    // A label never touched gives the colour to expect, so the check holds under whatever palette
    // the test runs with.
    QCOMPARE(w.ResultInfo->fontColor(), plain.palette().color(plain.foregroundRole()));
    // Asks the window and not the application: the window is not shown yet, so the application has
    // no focus widget, while the window already knows which of its controls will get it.
    QCOMPARE(w.focusWidget(), w.Button1);
    QCOMPARE(w.Button1->text(), QString("&Process"));
    QCOMPARE(w.Button2->text(), QString("&Export"));
    QCOMPARE(w.Button1->font().pixelSize(), 29);
    QCOMPARE(w.Button2->font().pixelSize(), 29);
    QCOMPARE(w.ResultInfo->font().pixelSize(), 36);
    QCOMPARE(w.Button1->font().family(), QString("Arial"));

    QCOMPARE(w.Splitter1->geometry(), QRect(0, 0, 1605, 5));
    QCOMPARE(w.Panel1->geometry(), QRect(0, 5, 1605, 59));
    QCOMPARE(w.Grid1->geometry(), QRect(0, 64 + above, 1605, 795));
    QCOMPARE(w.Button1->geometry(), QRect(16, 10, 131, 41));
    QCOMPARE(w.Button2->geometry(), QRect(1456, 8, 131, 41));
    QCOMPARE(w.ResultInfo->pos(), QPoint(200, 10));

    QCOMPARE(w.SaveDialog1->defaultExt(), std::string(".csv"));
    // A folder with its closing slash and no file name, so the open dialog starts there with
    // nothing preselected.
    QCOMPARE(QString::fromStdString(w.OpenDialog1->fileName()), QCoreApplication::applicationDirPath() + "/");
}

// The window grows by 200, from 1605 to 1805. Export is tied to the right edge and moves from 1456
// to 1656; Process and the label stay on the left, and the grid takes up the change in both
// directions.
void MainWindowTest::resizeKeepsExportAtRightEdge() {
    TPTBValidate &w = *m_window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1805, 900);
    // Retried, because the layout follows the resize by way of events; once this one has arrived,
    // the rest can be compared directly.
    QTRY_COMPARE(w.Button2->x(), 1656);
    QCOMPARE(w.Button1->x(), 16);
    QCOMPARE(w.ResultInfo->x(), 200);
    constexpr int top = 64 + VerdictLine::stripHeight + VerdictBanner::stripHeight;
    QCOMPARE(w.Grid1->geometry(),
             QRect(0, top, 1805,
                   900 - top - FindingsPanel::stripHeight - KeyPanel::stripHeight - TPTBValidate::statusLineHeight));

    // Tab order: Process, Export, grid.
    w.activateWindow();
    // Key clicks move the keyboard focus only in the active window; being exposed is not enough
    // for that.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Button1->setFocus();
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Button2);
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Grid1);
}

// The same long caption appears at both widths: at 1605 it still fits in a smaller font, at 1270
// even the smallest allowed font is too wide and the text is cut.
void MainWindowTest::narrowWindowKeepsControlsApart_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("elided");

    const QString incomplete = "Result: Check incomplete (the verifier was ended by signal 9; 4 of 10 records checked)";
    QTest::newRow("design width") << 1605 << "Result: Digital signature verification failed [154]" << false;
    // A caption wider than its room is shown in a smaller font before it is cut.
    QTest::newRow("design width, long caption") << 1605 << incomplete << false;
    QTest::newRow("1280 screen, German signature caption")
        << 1270 << "Ergebnis: Prüfung der digitalen Signatur fehlgeschlagen [154]" << false;
    QTest::newRow("1366 screen") << 1358 << "Result: OK!" << false;
    QTest::newRow("1280 screen, long caption") << 1270 << incomplete << true;
}

// On a laptop's screen, less its window frame: the controls fit the window and none covers another, whatever
// the caption and the strips say; a caption too long for its room is cut and kept whole.
void MainWindowTest::narrowWindowKeepsControlsApart() {
    QFETCH(int, width);
    QFETCH(QString, caption);
    QFETCH(bool, elided);
    TPTBValidate &w = *m_window;
    w.ResultInfo->setCaption(caption.toStdString());
    // Far wider than any of the widths tested. It is set before the size hints are read, so a
    // strip that demanded room for its whole text would show up in them.
    w.findingsPanel()->setDetail("Row 1 failed: " + std::string(400, 'x'));
    // The window must be able to become this small at all: a larger minimum would stop the resize
    // below from reaching the size under test.
    QVERIFY(w.minimumSizeHint().width() <= 1270);
    QVERIFY(w.minimumSizeHint().height() <= 680);
    w.resize(width, 680);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.Panel1->width(), width);
    const QList<QWidget *> controls = {w.Button1, w.ResultInfo, w.SaveReportButton, w.Button2};
    // Compares each pair once: four controls give six pairs. The geometries are relative to the
    // panel, so they are held against its rect() and not against its geometry.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QVERIFY2(w.Panel1->rect().contains(controls[i]->geometry()), qPrintable(controls[i]->objectName()));
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " and " + controls[j]->objectName()));
    }
    QCOMPARE(w.ResultInfo->pos(), QPoint(200, 10));
    // caption() must give back the full text even when only a part of it is painted.
    QCOMPARE(QString::fromStdString(w.ResultInfo->caption()), caption);
    QCOMPARE(w.ResultInfo->isElided(), elided);
    // Shown whole in its room, in a font no smaller than the label allows.
    const QFont shown = w.ResultInfo->shownFont();
    // A font sized in pixels reports a point size of -1, so its pixel size is taken instead. Both
    // fonts compared below belong to the same label.
    const auto size = [](const QFont &font) { return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize(); };
    // One unit of tolerance, since a scaled font size may have been rounded down.
    QVERIFY(size(shown) >= size(w.ResultInfo->font()) * Label::smallestScale - 1);
    if (!elided)
        QVERIFY(QFontMetrics(shown).horizontalAdvance(caption) <= w.ResultInfo->contentsRect().width());
    for (const QWidget *strip : {static_cast<QWidget *>(w.findingsPanel()), static_cast<QWidget *>(w.keyPanel()),
                                 static_cast<QWidget *>(w.statusLine())})
        QVERIFY2(w.rect().contains(strip->geometry()), qPrintable(strip->objectName()));
}

void MainWindowTest::placeOnScreen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("framePosition");
    QTest::addColumn<QSize>("clientSize");

    // The design size 1605 x 1047 in a frame of 1 pixel at the sides, 20 above and 5 below.
    QTest::newRow("holds the design size") << QRect(0, 0, 1920, 1080) << QPoint(156, 4) << QSize(1605, 1047);
    // The frame takes 25 of the 1050 pixels of height and leaves 1025 for the client area. The
    // width still fits, so the window stays centred sideways at 156 and starts at the area's top,
    // 30.
    QTest::newRow("panel above: the grid gives up height")
        << QRect(0, 30, 1920, 1050) << QPoint(156, 30) << QSize(1605, 1025);
    // Too small both ways, so the area is filled: 1366 - 2 = 1364 wide and 768 - 25 = 743 high.
    QTest::newRow("laptop") << QRect(0, 0, 1366, 768) << QPoint(0, 0) << QSize(1364, 743);
    // The area need not start at 0,0: the position is given in the coordinates of the whole
    // desktop.
    QTest::newRow("second screen, panel above") << QRect(1920, 28, 1280, 692) << QPoint(1920, 28) << QSize(1278, 667);
    // Filling the area would leave 598 x 375, less than the minimum of 700 x 480, so the minimum
    // wins and the window runs over the right and lower edges.
    QTest::newRow("smaller than the controls need") << QRect(0, 0, 600, 400) << QPoint(0, 0) << QSize(700, 480);
}

// Where the window opens: centred at its design size where the area holds it, else filling the area, its frame
// never outside it, and never smaller than its controls need (then from the area's top-left corner).
void MainWindowTest::placeOnScreen() {
    QFETCH(QRect, available);
    QFETCH(QPoint, framePosition);
    QFETCH(QSize, clientSize);
    // The arguments are the design size, the least size, the frame's margins and the free area.
    // The rule is worked out from these alone, so screens can be tested that the machine does not
    // have.
    const ScreenPlace::Place place =
        ScreenPlace::fitted(QSize(1605, 1047), QSize(700, 480), QMargins(1, 20, 1, 5), available);
    QCOMPARE(place.framePosition, framePosition);
    QCOMPARE(place.clientSize, clientSize);
}

// QFAIL records the failure and returns; it does not throw, so the catch sees only the
// constructor's error. The message names the class in capitals.
void MainWindowTest::missingLayoutIsAnError() {
    try {
        TNoLayout window;
        QFAIL("a window without a stored layout was made");
    } catch (const AppError &error) {
        QCOMPARE(std::string(error.what()), std::string("Stored window layout \"TNOLAYOUT\" not found"));
    }
}

void MainWindowTest::openDialogStartsInProgramFolder_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("startName");
    QTest::addColumn<QString>("verifier");

    QTest::newRow("program folder") << "/opt/seal/bin/sealview"
                                    << "/opt/seal/bin/"
                                    << "/opt/seal/bin/sealcheck_file";
    QTest::newRow("root folder") << "/sealview"
                                 << "/"
                                 << "/sealcheck_file";
    // The dialog keeps the folder as it was written, doubled slash included, while the verifier's
    // path has it reduced to one. The two results are not derived in the same way.
    QTest::newRow("doubled delimiter") << "/opt//sealview"
                                       << "/opt//"
                                       << "/opt/sealcheck_file";
    QTest::newRow("relative folder") << "bin/sealview"
                                     << "bin/"
                                     << "bin/sealcheck_file";
    // Without a slash there is no folder to name: the dialog's name stays empty and the verifier
    // is a bare file name.
    QTest::newRow("no folder") << "sealview"
                               << ""
                               << "sealcheck_file";
}

void MainWindowTest::openDialogStartsInProgramFolder() {
    QFETCH(QString, executable);
    QFETCH(QString, startName);
    QFETCH(QString, verifier);
    m_fixture->setProgramPath(executable.toStdString());

    // The window was built with the fixture's first path, so the handler is run again by hand to
    // pick up the path just set. No executable has to exist at these places.
    m_window->FormCreate(m_window.get());

    QCOMPARE(QString::fromStdString(m_window->OpenDialog1->fileName()), startName);
    QCOMPARE(QString::fromStdString(verifierPathBeside(executable.toStdString())), verifier);
}

// A flag is the row's entry in RowError, where 0 draws green and the other values used here draw
// red; -1 sets no entry. Titles and the numbering column keep their own colour even beside a
// failed row, and selecting a row does not change its text colour.
void MainWindowTest::prepareCanvas_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("colour"); // invalid: the grid's own colour stays

    QTest::newRow("title row") << 3 << 0 << 0 << false << QColor();
    QTest::newRow("numbering column of a failed row") << 0 << 2 << 1 << false << QColor();
    QTest::newRow("entry 0") << 1 << 1 << 0 << false << clGreen;
    QTest::newRow("entry 1") << 5 << 2 << 1 << false << clRed;
    QTest::newRow("entry 3") << 10 << 3 << 3 << false << clRed;
    QTest::newRow("entry 6") << 4 << 4 << 6 << false << clRed;
    QTest::newRow("selected failed row") << 2 << 5 << 6 << true << clRed;
    QTest::newRow("selected passed row") << 2 << 6 << 0 << true << clGreen;
    QTest::newRow("row beyond the first 10000") << 7 << 20000 << 4 << false << clRed;
    QTest::newRow("row without an entry") << 7 << 3000000 << -1 << false << clGreen;
}

void MainWindowTest::prepareCanvas() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, flag);
    QFETCH(bool, selected);
    QFETCH(QColor, colour);
    if (flag >= 0)
        RowError.set(row, static_cast<std::uint8_t>(flag));
    // Blue is neither of the two verdict colours, so finding it afterwards proves that the handler
    // left the font alone.
    const QColor untouched(Qt::blue);
    m_window->Grid1->canvas().setFontColor(untouched);

    // The last flag marks the cell as fixed, which holds for the title row and for the numbering
    // column.
    m_window->Grid1PrepareCanvas(m_window->Grid1, col, row, GridDrawState{selected, false, col == 0 || row == 0});

    QCOMPARE(m_window->Grid1->canvas().fontColor(), colour.isValid() ? colour : untouched);
}

// Goes a step beyond prepareCanvas(): it paints the real grid and counts pixels, so a colour that
// is chosen but never reaches the screen is found as well.
void MainWindowTest::paintedTextColours() {
    StringGrid &grid = *m_window->Grid1;
    // Without antialiasing every text pixel has exactly the text colour.
    QFont font = grid.font();
    font.setStyleStrategy(QFont::NoAntialias);
    grid.setFont(font);
    Rows rows{gridTransactionTitles};
    for (int row = 1; row <= 3; ++row) {
        QStringList cells(11, "MMMM");
        cells[0] = QString::number(row);
        rows.append(cells);
    }
    fillGrid(grid, rows);
    // Rows 1 and 3 pass and row 2 fails. Row 3 is also selected, to show that its text stays green
    // on the silver ground.
    RowError.set(1, 0);
    RowError.set(2, 3);
    RowError.set(3, 0);
    grid.setSelectedColor(clSilver);
    grid.selectRows(3, 3);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // The fixed row and column are painted by the header views, not by the viewport, so they are
    // grabbed separately. Neither may show a verdict colour.
    for (QHeaderView *fixed : {grid.horizontalHeader(), grid.verticalHeader()}) {
        const QImage image = fixed->grab().toImage();
        QCOMPARE(countPixels(image, clRed), 0);
        QCOMPARE(countPixels(image, clGreen), 0);
    }
    struct Expected {
        QColor text;
        QColor other;
        bool selected;
    };
    const Expected expected[] = {{clGreen, clRed, false}, {clRed, clGreen, false}, {clGreen, clRed, true}};
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 10; ++col) {
            // The model does not count the fixed row and column, so grid cell 1,1 is index 0,0 in
            // it.
            const QRect cell = grid.visualRect(grid.model()->index(row - 1, col - 1));
            const QImage image = grid.viewport()->grab(cell).toImage();
            const Expected &e = expected[row - 1];
            QVERIFY2(countPixels(image, e.text) > 0, qPrintable(QString("cell %1, %2").arg(col).arg(row)));
            QCOMPARE(countPixels(image, e.other), 0);
            // Silver serves as the mark of the selection: it must appear in the cells of row 3 and
            // in no others.
            QCOMPARE(countPixels(image, clSilver) > 0, e.selected);
        }
    }
}

// Fills only the last of a million rows and checks that it can be reached, read and painted in its
// own colour. Row numbers have to stay exact this far down in the grid, in its model and in
// RowError.
void MainWindowTest::millionRows() {
    StringGrid &grid = *m_window->Grid1;
    QFont font = grid.font();
    font.setStyleStrategy(QFont::NoAntialias);
    grid.setFont(font);
    const int last = 1000000;
    // One more than the number of records, because the title row counts too.
    grid.setRowCount(last + 1);
    grid.setCell(0, last, std::to_string(last));
    grid.setCell(10, last, "MMMM");
    RowError.set(last, 5);
    QCOMPARE(grid.rowCount(), last + 1);
    QCOMPARE(grid.cell(10, last), std::string_view("MMMM"));
    // A cell that was never set reads as empty text, here one from the middle of the grid.
    QCOMPARE(grid.cell(5, last / 2), std::string_view());

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    grid.scrollToBottom();
    // Grid column 10 in the last row, less one each for the fixed column and row. It must lie in
    // the viewport, or the grab below would have nothing to count.
    const QRect cell = grid.visualRect(grid.model()->index(last - 1, 9));
    QVERIFY(grid.viewport()->rect().intersects(cell));
    QVERIFY(countPixels(grid.viewport()->grab(cell).toImage(), clRed) > 0);

    // Leaves only the title row, which the model does not count, so a million rows go down to
    // zero.
    grid.setRowCount(1);
    QCOMPARE(grid.model()->rowCount(), 0);
}

// A grid and a label as a run left them, and exchange files from that run.
void MainWindowTest::prepareOldRun() {
    fillGrid(*m_window->Grid1, {gridTransactionTitles, QStringList(11, "old"), QStringList(11, "old")});
    m_window->ResultInfo->setFontColor(clGreen);
    m_window->ResultInfo->setCaption("Result: OK!");
    // Bare names, so both files lie in the current folder, where the tests look for them with
    // fileExists().
    writeFileBytes("in.log", "old in.log\n");
    writeFileBytes("out.log", "old out.log\n");
}

void MainWindowTest::processCommonStart_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("caption");

    QTest::newRow("dialog cancelled") << true << QByteArray() << "Result: OK!";
    QTest::newRow("empty file") << false << QByteArray() << "Log is empty!";
    QTest::newRow("header line only") << false << QByteArray("Transactions\r\n") << "Log is empty!";
    QTest::newRow("header of neither kind")
        << false << QByteArray("transaction\nkey,\nrecord\n") << "Result: File format unknown";
}

// A cancelled dialog must leave everything of the old run in place: three grid rows, the green
// label and both exchange files. Once a file is chosen, all of that is cleared, even if the log
// turns out to hold nothing usable.
void MainWindowTest::processCommonStart() {
    QFETCH(bool, cancel);
    QFETCH(QByteArray, log);
    QFETCH(QString, caption);
    prepareOldRun();
    writeFileBytes(path("charger.log").toStdString(), log.toStdString());
    // An empty optional stands for a dialog the user closed without choosing.
    if (cancel)
        dialogs().answers.push_back(std::nullopt);
    else
        dialogs().answers.push_back(path("charger.log").toStdString());

    m_window->Button1->click();

    QCOMPARE(QString::fromStdString(m_window->ResultInfo->caption()), caption);
    QCOMPARE(m_window->ResultInfo->fontColor(), cancel ? clGreen : clRed);
    QCOMPARE(m_window->Grid1->rowCount(), cancel ? 3 : 1);
    QCOMPARE(m_window->Grid1->colCount(), 11);
    // The title row is there on both paths, so a grid that was cleared still shows its columns.
    QCOMPARE(m_window->Grid1->cell(4, 0), std::string_view("Channel"));
    QCOMPARE(fileExists("in.log"), cancel);
    QCOMPARE(fileExists("out.log"), cancel);
    // An empty log or one of unknown format is told in the label only, without a message box.
    QVERIFY(dialogs().boxes.empty());
}

// Unlike an empty log, a file that cannot be opened changes nothing: it is refused before the old
// result is cleared, so the grid, the label and the exchange files still belong together.
void MainWindowTest::processUnreadableFile() {
    prepareOldRun();
    dialogs().answers.push_back(path("missing.log").toStdString());

    m_window->Button1->click();

    QCOMPARE(dialogs().boxes.size(), std::size_t(1));
    // A refused file is said, with no end of the program to choose.
    QCOMPARE(dialogs().boxKinds[0], MessageBox::Kind::Message);
    QCOMPARE(QString::fromStdString(dialogs().boxes[0]),
             "Unable to open file \"" + path("missing.log") + "\": it does not exist");
    QCOMPARE(m_window->Grid1->rowCount(), 3);
    QCOMPARE(m_window->ResultInfo->caption(), std::string("Result: OK!"));
    QVERIFY(fileExists("in.log"));
    QVERIFY(fileExists("out.log"));
}

// Each row gives the grid's cells and the exact bytes expected: semicolons between cells, a line
// feed after every row, and the title row first.
void MainWindowTest::exportGrid_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("titles and rows")
        << Rows{gridTransactionTitles,
                {"1", "Start transaction", "2018-01-29T14:30:00Z", "U1", "1", "ID", "T7", "0.00 kWh", "1", "0", "Yes"},
                {"2", "Commit transaction", "2018-01-29T15:30:00Z", "U1", "1", "ID", "7", "2.25 kWh", "2", "0",
                 "No(5)"},
                {"3", "Invalid transaction code", "", "", "", "", "", "Invalid", "3", "0", "No(6)"}}
        << transactionTitleLine + QByteArray("1;Start transaction;2018-01-29T14:30:00Z;U1;1;ID;T7;0.00 kWh;1;0;Yes\n"
                                             "2;Commit transaction;2018-01-29T15:30:00Z;U1;1;ID;7;2.25 kWh;2;0;No(5)\n"
                                             "3;Invalid transaction code;;;;;;Invalid;3;0;No(6)\n");
    // Empty cells still get their separators: eleven columns make ten semicolons, so the columns
    // stay in line with the titles.
    QTest::newRow("row empty but for its number")
        << Rows{gridTransactionTitles, {"1", "", "", "", "", "", "", "", "", "", ""}}
        << transactionTitleLine + QByteArray("1;;;;;;;;;;\n");
    // Cells are written just as they stand. The semicolon, the quotation marks and the line break
    // inside them reach the file unchanged.
    QTest::newRow("semicolon and line break in cells, nothing quoted")
        << Rows{{"No.", "Date", "Event type", "Event Info"}, {"1", "A;B", "\"quoted\"", "two\nlines"}}
        << QByteArray("No.;Date;Event type;Event Info\n1;A;B;\"quoted\";two\nlines\n");
    QTest::newRow("long cell between others") << Rows{{"No.", "Event Info", "Valid"}, {"1", QString(300, 'x'), "Yes"}}
                                              << "No.;Event Info;Valid\n1;" + QByteArray(300, 'x') + ";Yes\n";
}

void MainWindowTest::exportGrid() {
    QFETCH(Rows, rows);
    QFETCH(QByteArray, file);
    fillGrid(*m_window->Grid1, rows);
    dialogs().answers.push_back(path("grid.csv").toStdString());

    m_window->Button2->click();

    // Compared as bytes, so a changed line ending or a missing last line feed would fail too.
    QCOMPARE(QByteArray::fromStdString(readFileBytes(path("grid.csv").toStdString())), file);
    QVERIFY(dialogs().boxes.empty());
}

// The name typed wins if a file of that name exists; only a new name without an extension gets
// .csv added. Thus report is overwritten where it exists and becomes report.csv where it does not.
void MainWindowTest::exportFileName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("written");

    QTest::newRow("new name without extension") << "report"
                                                << ""
                                                << "report.csv";
    QTest::newRow("existing name without extension") << "report"
                                                     << "report"
                                                     << "report";
    QTest::newRow("existing name with extension") << "report.txt"
                                                  << "report.txt"
                                                  << "report.txt";
}

void MainWindowTest::exportFileName() {
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(QString, written);
    // The old content is longer than the new one, so any remainder left behind the export would
    // show in the comparison.
    if (!existing.isEmpty())
        writeFileBytes(path(existing).toStdString(), "an older and longer content of the file\n");
    fillGrid(*m_window->Grid1, {{"No.", "Date"}, {"1", "today"}});
    dialogs().answers.push_back(path(typed).toStdString());

    m_window->Button2->click();

    QCOMPARE(readFileBytes(path(written).toStdString()), std::string("No.;Date\n1;today\n"));
    // The folder must hold this one file and nothing else, so neither a second file under the
    // other name nor a leftover from writing goes unnoticed.
    const QStringList files = QDir(m_fixture->path()).entryList(QDir::Files);
    QCOMPARE(files, QStringList{written});
}

// A new window has only the title row. The refusal comes before the save dialog opens, which the
// empty list of shown dialogs proves, and it is a plain message and not an error report.
void MainWindowTest::exportNeedsRecords() {
    m_window->Button2->click();

    QVERIFY(dialogs().shown.empty());
    QCOMPARE(dialogs().boxes.size(), std::size_t(1));
    QCOMPARE(dialogs().boxKinds[0], MessageBox::Kind::Message);
    QCOMPARE(dialogs().boxes[0], std::string("No records to export"));
    QVERIFY(QDir(m_fixture->path()).entryList(QDir::Files).isEmpty());
}

void MainWindowTest::exportFailure_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // "@" stands for the test's temporary folder.
    QTest::newRow("missing folder") << "@/no/such/grid.csv"
                                    << "Unable to create file \"@/no/such/grid.csv\"";
    QTest::newRow("name of a folder") << "@/folder.d"
                                      << "Unable to create file \"@/folder.d\"";
    QTest::newRow("folder without write permission") << "@/locked/grid.csv"
                                                     << "Unable to create file \"@/locked/grid.csv\"";
    // On Linux this device can be opened but fails every write as if the disk were full. The error
    // therefore comes from the writing, not from creating the file, and has another text.
    QTest::newRow("disk full") << "/dev/full"
                               << "Stream write error";
}

void MainWindowTest::exportFailure() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Permissions do not stop root, so the case could not fail as expected. Skipping happens
    // before an answer is queued, or cleanup() would complain that it was never used.
    if (name.startsWith("@/locked") && ::geteuid() == 0)
        QSKIP("root writes into folders without write permission");
    QVERIFY(QDir(m_fixture->path()).mkdir("folder.d"));
    QVERIFY(QDir(m_fixture->path()).mkdir("locked"));
    // Read and execute without write: the folder can be entered, but no file can be made in it.
    QVERIFY(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    fillGrid(*m_window->Grid1, {{"No.", "Date"}, {"1", "today"}});
    dialogs().answers.push_back(name.replace('@', m_fixture->path()).toStdString());

    m_window->Button2->click();

    QCOMPARE(dialogs().boxes.size(), std::size_t(1));
    // A failed export is shown as an error report, the kind that offers to end the program, unlike
    // the plain message for a log that cannot be opened.
    QCOMPARE(dialogs().boxKinds[0], MessageBox::Kind::ErrorReport);
    QCOMPARE(QString::fromStdString(dialogs().boxes[0]), message.replace('@', m_fixture->path()));
    QVERIFY(!ErrorReport::endRequested());

    // The user went on: the window works as before.
    dialogs().answers.push_back(path("grid.csv").toStdString());
    // The second export uses the same window and the same grid, so its file shows that the failure
    // damaged neither; the number of boxes stays at one.
    m_window->Button2->click();
    QCOMPARE(readFileBytes(path("grid.csv").toStdString()), std::string("No.;Date\n1;today\n"));
    QCOMPARE(dialogs().boxes.size(), std::size_t(1));
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Same failure as in exportFailure(), but this time the report is answered with the choice to end
// the program. That must stop the running event loop with a failure status and be remembered in
// ErrorReport.
void MainWindowTest::errorReportCanEndProgram() {
    fillGrid(*m_window->Grid1, {{"No.", "Date"}, {"1", "today"}});
    dialogs().answers.push_back(path("no/such/grid.csv").toStdString());
    dialogs().errorReportAnswer = MessageBox::Answer::EndProgram;

    // The click comes from the event loop, as a user's would, and ends it.
    QEventLoop loop;
    // A timer of 0 fires only once the loop runs, so the click is handled inside exec() and there
    // is a loop for the report to end.
    QTimer::singleShot(0, m_window->Button2, [this] { m_window->Button2->click(); });
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(0); }); // only so that a fault cannot hang the run
    // The guard timer leaves with 0, so a loop that had to be stopped by it is told apart from one
    // ended by the error report.
    QCOMPARE(loop.exec(), EXIT_FAILURE);
    QVERIFY(ErrorReport::endRequested());
    QCOMPARE(dialogs().boxes.size(), std::size_t(1));
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
