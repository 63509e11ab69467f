// The window in German and in English: its own texts, the captions and numbers it shows, what it keeps English
// for files whatever it shows, Qt's own texts, and how the language is chosen at start.

#include "WindowLanguage.h"
#include "KeyPanel.h"
#include "Main.h"
#include "TransactionsView.h"
#include "VerdictLine.h"
#include "WorkingFolder.h"
#include "transactions/Transactions.h"
#include "ui/FileDialogs.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "decode/ResultCaption.h"
#include "evidence/EvidencePdf.h"
#include "files/FileBytes.h"
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "launch/VerifierProgress.h"
#include "ui/MessageBox.h"
#include "ui/WindowText.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace logcheck;

// Drives the real window and the text functions behind it, and compares what they give with
// literal German and English strings. Most tests take a language from a data row, switch the
// process to it with speak(), build what they need and read the text back. The language, the
// stored setting, the message box hook and the environment are shared by the whole process, so the
// order of steps matters: cleanup() resets the language and the setting, and a test that changes
// the hook or Qt's default locale puts it back itself. The types declared here to Qt's meta-type
// system can then travel through test data columns.
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(std::optional<Language>)

namespace {

// The catalogue in the build folder, found beside the programs as an installed one is.
void speak(Language language) {
    // The path comes first because the catalogue is looked for relative to the program; the test
    // binary's own place would not lead to it.
    setOwnExecutablePathForTesting(std::string(SEAL_PROGRAM_DIR) + "/sealview");
    useLanguage(language);
}

// fromStdString reads the bytes as UTF-8, so umlauts, dashes and ellipses in the program's
// std::string texts compare correctly with QString literals.
QString text(const std::string &bytes) {
    return QString::fromStdString(bytes);
}

// What a person reads in one place of a fresh window.
QString shown(TPTBValidate &window, const QString &where) {
    if (where == "process")
        return window.Button1->text();
    if (where == "title")
        return window.windowTitle();
    if (where == "report button")
        return window.SaveReportButton->text();
    if (where == "result")
        return text(window.ResultInfo->caption());
    if (where == "settings")
        return window.findChild<QToolButton *>("SettingsButton")->text();
    if (where == "language menu")
        return window.findChild<QMenu *>("LanguageMenu")->title();
    if (where == "key")
        return text(window.keyPanel()->descriptionText());
    if (where == "transactions")
        return window.transactionsView()->windowTitle();
    // Joins the title and the first file filter, so one row checks both texts; the filter list
    // must not be empty.
    if (where == "open dialog")
        return text(window.OpenDialog1->title() + " | " + window.OpenDialog1->filters().front());
    // A misspelt place gives a text that matches no expected value, so the comparison fails and
    // names the place.
    return "no such place: " + where;
}

// One transaction whose figures agree with each other: 2234567 - 1000000 = 1234567 Wh, and over
// 7200 s, which is 2 h, that makes 617283.5 W. The half watt and the seven-digit energy are there
// to exercise rounding and digit grouping.
TransactionSummary summary() {
    TransactionSummary t;
    t.id = "17";
    t.channel = "1";
    t.rows = {1, 2, 3};
    t.startTime = "2026-12-01T10:00:00Z";
    t.endTime = "2026-12-01T12:00:00Z";
    t.durationSeconds = 7200;
    t.startReadingWh = 1000000;
    t.endReadingWh = 2234567;
    t.energyWh = 1234567;
    t.averagePowerW = 617283.5;
    t.complete = true;
    return t;
}

} // namespace

// Qt Test calls the private slots in the order they are declared, runs a test once for each row of
// its _data slot, and treats initTestCase and cleanup as hooks: once before the first test, and
// after each row.
class WindowLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowTexts_data();
    void windowTexts();
    void progress_data();
    void progress();
    void gridShownInGermanKeptAsLaidDown();
    void checkedLogShowsItsResultInGerman();
    void verdictLineNamesTheWindowsKey();
    void transactionNumbers_data();
    void transactionNumbers();
    void storedChoiceWinsOverLocale_data();
    void storedChoiceWinsOverLocale();
    void menuStoresChoiceForNextStart();
    void refusedFilesSaidInGerman_data();
    void refusedFilesSaidInGerman();
    void qtTexts(); // last: Qt's translations stay installed for the rest of the process

private:
    // Made in initTestCase and kept for the whole run, so files written for one row are still
    // there for the next.
    std::unique_ptr<WorkingFolder> m_dir;
};

void WindowLanguageTest::initTestCase() {
    // The stored choice goes to a settings file of the tests' own, not the person's.
    QStandardPaths::setTestModeEnabled(true);
    // Cleared only after test mode is on; the other way round, this would wipe the settings of
    // whoever runs the tests.
    QSettings(QStringLiteral("sealview"), QStringLiteral("sealview")).clear();
    m_dir = std::make_unique<WorkingFolder>();
    QVERIFY(m_dir->isValid());
    // Answers each message box at once with Ok, so that no test waits for a click.
    MessageBox::setTestHook([](MessageBox::Kind, const std::string &) { return MessageBox::Answer::Ok; });
}

// Runs even when a test has failed, so a German row or a stored "de" does not leak into the next
// one. Environment variables are not reset here; tests that depend on them set them first.
void WindowLanguageTest::cleanup() {
    speak(Language::English);
    QSettings(QStringLiteral("sealview"), QStringLiteral("sealview")).clear();
}

void WindowLanguageTest::windowTexts_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("expected");
    // Both translations of a place stand side by side, and the loop below turns each entry into an
    // English and a German row.
    const struct {
        const char *where;
        const char *english;
        const char *german;
    } places[] = {
        {"process", "&Process", "&Prüfen"},
        {"title", "PTB transaction validator Version 2.0", "PTB-Transaktionsprüfer Version 2.0"},
        {"report button", "Save &report\u2026", "&Bericht speichern\u2026"},
        {"result", "Result:", "Ergebnis:"},
        {"settings", "Settings", "Einstellungen"},
        {"language menu", "Language (from the next start)", "Sprache (ab dem nächsten Start)"},
        {"key", "Charger key: none", "Ladesäulen-Schlüssel: keiner"},
        {"transactions", "Transactions", "Transaktionen"},
        {"open dialog", "Open a charger log | Charger logs (*.log *.txt)",
         "Ladesäulen-Protokoll öffnen | Ladesäulen-Protokolle (*.log *.txt)"},
    };
    for (const auto &place : places) {
        // The expected text goes through fromUtf8 because it holds characters outside ASCII; the
        // row name is built printf-style from the place.
        QTest::addRow("English %s", place.where)
            << Language::English << place.where << QString::fromUtf8(place.english);
        QTest::addRow("German %s", place.where) << Language::German << place.where << QString::fromUtf8(place.german);
    }
}

void WindowLanguageTest::windowTexts() {
    QFETCH(Language, language);
    QFETCH(QString, where);
    QFETCH(QString, expected);
    // Must come before the window is built: a window takes its texts at construction and keeps
    // them.
    speak(language);
    TPTBValidate window;
    QCOMPARE(shown(window, where), expected);
}

void WindowLanguageTest::progress_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English records") << Language::English << "records"
                                     << "Checking record 1234 of 20000 (0:07)";
    QTest::newRow("German records") << Language::German << "records"
                                    << "Datensatz 1.234 von 20.000 wird geprüft (0:07)";
    QTest::newRow("English signature") << Language::English << "signature"
                                       << "Checking the log's signature (1:05)";
    QTest::newRow("German signature") << Language::German << "signature"
                                      << "Die Signatur des Protokolls wird geprüft (1:05)";
    // The page total is grouped in English too, 2,599, while the record counts in the English row
    // above stay ungrouped, 20000; German groups both.
    QTest::newRow("English pages") << Language::English << "pages"
                                   << "Writing page 120 of 2,599 (0:07)";
    QTest::newRow("German pages") << Language::German << "pages"
                                  << "Seite 120 von 2.599 wird geschrieben (0:07)";
    QTest::newRow("English layout") << Language::English << "layout"
                                    << "Laying out the report (0:03)";
    QTest::newRow("German layout") << Language::German << "layout"
                                   << "Der Bericht wird aufgebaut (0:03)";
}

void WindowLanguageTest::progress() {
    QFETCH(Language, language);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    speak(language);
    // The arguments select the wording. Times are in milliseconds: 7000 reads 0:07 and 65000 reads
    // 1:05. Without record counts the text is about the signature, and with 0 of 0 pages it is
    // about the layout. The page argument counts from zero, so 119 is shown as page 120.
    std::string shownText;
    if (what == "records")
        shownText = verifierProgressText(1234, 20000, 7000);
    else if (what == "signature")
        shownText = verifierProgressText(std::nullopt, std::nullopt, 65000);
    else if (what == "pages")
        shownText = reportProgressText(119, 2599, 7000);
    else
        shownText = reportProgressText(0, 0, 3000);
    QCOMPARE(text(shownText), expected);
}

void WindowLanguageTest::gridShownInGermanKeptAsLaidDown() {
    speak(Language::German);
    // Declared before the window so that it is destroyed after it: the folder must outlive the
    // window that uses it.
    QTemporaryDir exchange;
    TPTBValidate window;
    window.setExchangeFolder(ExchangeFolder::open(exchange.path().toStdString()));
    window.openLogFile(std::string(SEAL_SAMPLES_DIR) + "/transactions.log");
    // The model is what the grid's view displays, so the translated texts are expected here, and
    // from cell() the untranslated ones.
    const QAbstractItemModel *model = window.Grid1->model();
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QString("Transaktion"));
    QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), QString("Energie seit Beginn"));
    QCOMPARE(model->index(1, 5).data().toString(), QString("T000201"));
    QCOMPARE(model->index(1, 0).data().toString(), QString("Statusmeldung"));
    QCOMPARE(model->index(1, 6).data().toString(), QString("1,07 kWh"));
    QCOMPARE(model->index(1, 9).data().toString(), QString("Ja"));
    // The cells, which the export and the report read, keep the laid-down texts.
    QCOMPARE(window.Grid1->cell(7, 0), std::string_view("Metervalue"));
    // cell() takes column then row and counts the heading row and the leading column, while the
    // model takes row then column without them. So cell(7, 2) and index(1, 6) are the same place,
    // "1.07 kWh" in one and "1,07 kWh" in the other.
    QCOMPARE(window.Grid1->cell(7, 2), std::string_view("1.07 kWh"));
    QCOMPARE(window.Grid1->cell(10, 2), std::string_view("Yes"));
}

// The result of a real check reaches the label through the person's language.
void WindowLanguageTest::checkedLogShowsItsResultInGerman() {
    speak(Language::German);
    QTemporaryDir exchange;
    TPTBValidate window;
    window.setExchangeFolder(ExchangeFolder::open(exchange.path().toStdString()));
    window.openLogFile(std::string(SEAL_SAMPLES_DIR) + "/transactions.log");
    // Read straight after openLogFile, so the check has to be finished and its caption set by the
    // time that call returns.
    QCOMPARE(text(window.ResultInfo->caption()), QString("Ergebnis: OK!"));
}

// The window's verdict line: the verdict's words and where to look next, with the window's own key for it.
void WindowLanguageTest::verdictLineNamesTheWindowsKey() {
    const CheckVerdict withProblems{VerdictKind::PassedWithProblems, 3};
    const CheckVerdict failed{VerdictKind::Failed, 1};
    // One line object serves both languages. Each verdict is set anew after the switch, so the
    // test says nothing about a text already shown when the language changes.
    VerdictLine line;
    speak(Language::German);
    line.setVerdict(withProblems);
    QCOMPARE(text(line.text()), QString("BESTANDEN MIT PROBLEMEN: 3 zu prüfende Probleme \u2014 F8"));
    // The count of 1 does not appear in the failed wording; only the verdict with problems states
    // its number.
    line.setVerdict(failed);
    QCOMPARE(
        text(line.text()),
        QString("NICHT BESTANDEN: nicht jede Zeile hat bestanden \u2014 F8 springt zu den nicht bestandenen Zeilen"));
    speak(Language::English);
    line.setVerdict(withProblems);
    QCOMPARE(text(line.text()), QString("PASSED WITH PROBLEMS: 3 problems to review \u2014 F8"));
    line.setVerdict(failed);
    QCOMPARE(text(line.text()), QString("FAILED: not every row passed \u2014 F8 goes to the failed rows"));
}

void WindowLanguageTest::transactionNumbers_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("energy");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("complete");
    // 1234567 Wh is rounded to two decimals as kWh, 1234.57. In English only the Wh figure is
    // grouped; in German both are, with point and comma swapped.
    QTest::newRow("English") << Language::English << "1234.57 kWh (1,234,567 Wh)"
                             << "617.28 kW"
                             << "yes";
    QTest::newRow("German") << Language::German << "1.234,57 kWh (1.234.567 Wh)"
                            << "617,28 kW"
                            << "ja";
}

void WindowLanguageTest::transactionNumbers() {
    QFETCH(Language, language);
    QFETCH(QString, energy);
    QFETCH(QString, power);
    QFETCH(QString, complete);
    speak(language);
    // Cells are picked by position: 8 is energy, 10 is average power and 11 is completeness. A
    // column inserted before them shifts these indexes.
    const std::vector<std::string> cells = transactionCells(summary());
    QCOMPARE(text(cells[8]), energy);
    QCOMPARE(text(cells[10]), power);
    QCOMPARE(text(cells[11]), complete);
    // The export is for a spreadsheet: the same bytes in every language.
    const std::vector<std::string> lines = transactionExportLines({summary()});
    // Unlike the cells, the export carries energy to three decimals, 1234.567, and power in whole
    // watts, 617283.5 becoming 617284. Rows 1, 2 and 3 are folded into "1-3", and the third field
    // is empty because the summary sets no value for it.
    QCOMPARE(text(lines[1]), QString("17;1;;2026-12-01T10:00:00Z;2026-12-01T12:00:00Z;7200;1000000;2234567;1234567;"
                                     "1234.567;617284;yes;1-3"));
}

void WindowLanguageTest::storedChoiceWinsOverLocale_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<Language>("expected");
    QTest::newRow("nothing stored, German locale") << ""
                                                   << "de_DE.UTF-8" << Language::German;
    QTest::newRow("nothing stored, C locale") << ""
                                              << "C" << Language::English;
    QTest::newRow("English stored, German locale") << "en"
                                                   << "de_DE.UTF-8" << Language::English;
    QTest::newRow("German stored, C locale") << "de"
                                             << "C" << Language::German;
    QTest::newRow("German stored, English locale") << "de"
                                                   << "en_GB.UTF-8" << Language::German;
    // A stored value that names no known language counts as nothing stored, so the locale decides.
    QTest::newRow("unknown stored, German locale") << "fr"
                                                   << "de_DE.UTF-8" << Language::German;
}

void WindowLanguageTest::storedChoiceWinsOverLocale() {
    QFETCH(QString, stored);
    QFETCH(QString, lang);
    QFETCH(Language, expected);
    // An empty column means that the key is left absent, not that an empty string is stored.
    if (!stored.isEmpty())
        QSettings(QStringLiteral("sealview"), QStringLiteral("sealview")).setValue("window/language", stored);
    // These variables take precedence over LANG when messages are localised; left set by the
    // caller's shell, they would override the row's locale.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        ::unsetenv(name);
    ::setenv("LANG", lang.toUtf8().constData(), 1);
    QCOMPARE(startLanguage(), expected);
}

void WindowLanguageTest::menuStoresChoiceForNextStart() {
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        ::unsetenv(name);
    ::setenv("LANG", "C", 1);
    // Built with nothing stored and a C locale, so the system choice stands for English and any
    // German at the next start can only come from the menu.
    TPTBValidate window;
    const QList<QAction *> choices = window.findChild<QMenu *>("LanguageMenu")->actions();
    QCOMPARE(choices.size(), 3);
    // Nothing stored: the system's language is the one checked.
    QVERIFY(choices[0]->isChecked());
    // Position 0 is the system's language and position 1 is German. Triggering one has to uncheck
    // the other, as the checks below show.
    QAction *german = choices[1];
    QCOMPARE(german->text(), QString("Deutsch"));
    german->trigger();
    QVERIFY(german->isChecked());
    QVERIFY(!choices[0]->isChecked());
    QCOMPARE(window.statusLine()->currentMessage(), QString("The language changes at the next start of sealview."));
    // This window keeps its language; the next start speaks German.
    QCOMPARE(window.Button1->text(), QString("&Process"));
    QCOMPARE(startLanguage(), Language::German);
    // Going back to the system choice takes effect as well: with LANG=C the next start is English
    // again, so the German choice no longer counts.
    choices[0]->trigger();
    QCOMPARE(startLanguage(), Language::English);
}

void WindowLanguageTest::qtTexts() {
    speak(Language::German);
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm";
    // Holds the default locale from before useQtLanguage changes it, for the last line to restore.
    // The installed translator is not removed.
    const QLocale before;
    // The result depends on whether this machine has Qt's German catalogue, so it is compared with
    // the file's existence, and the expected button text follows from it.
    const bool loaded = useQtLanguage(*qApp, Language::German);
    // Without Qt's translations, Qt's own buttons stay English and the window goes on in German.
    QCOMPARE(loaded, QFile::exists(catalogue));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString(loaded ? "Abbrechen" : "Cancel"));
    // Qt's input fields write numbers as a German reader does.
    QCOMPARE(QLocale().toString(400.5, 'f', 3), QString("400,500"));
    QLocale::setDefault(before);
}

// The @ in a message stands for the temporary folder, whose path differs from run to run; the test
// fills it in before comparing.
void WindowLanguageTest::refusedFilesSaidInGerman_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing.log"
                             << "Die Datei \"@/missing.log\" lässt sich nicht öffnen: Sie existiert nicht";
    QTest::newRow("a FIFO") << "fifo.log"
                            << "Die Datei \"@/fifo.log\" lässt sich nicht öffnen: Sie ist eine Pipe, keine Datei";
    QTest::newRow("more lines than a log may have")
        << "lines.log"
        << "Protokoll zu groß: \"@/lines.log\" hat mehr als 2000000 Zeilen; geprüft werden höchstens 2000000 Zeilen "
           "und 512 MiB";
}

// A file refused before it is checked is the person's to mend: said in their language, with nothing but OK to
// press, never the choice to end the program.
void WindowLanguageTest::refusedFilesSaidInGerman() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    speak(Language::German);
    const QString folder = m_dir->path();
    // One newline more than the limit: about 2 MB, far below the 512 MiB bound, so only the number
    // of lines can cause the refusal. The expected message spells the limit out as 2000000 and has
    // to change with the constant.
    writeFileBytes((folder + "/lines.log").toStdString(), std::string(logLineLimit + 1, '\n'));
    // The folder is shared by the rows and mkfifo fails if the name exists, so the pipe of the row
    // before is removed first.
    QFile::remove(folder + "/fifo.log");
    // Opening a pipe for reading normally blocks until something writes to it, and nothing does
    // here, so this row also shows that the window does not hang on one.
    QCOMPARE(::mkfifo((folder + "/fifo.log").toLocal8Bit().constData(), 0600), 0);
    std::vector<std::pair<MessageBox::Kind, std::string>> boxes;
    // Records kind and text of each box instead of showing it. The hook refers to a local vector,
    // so it must not stay installed after this function returns.
    MessageBox::setTestHook([&boxes](MessageBox::Kind kind, const std::string &text) {
        boxes.emplace_back(kind, text);
        return MessageBox::Answer::Ok;
    });
    TPTBValidate window;
    window.openLogFile((folder + "/" + name).toStdString());
    // Put back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the hook pointing at a vector that is gone.
    MessageBox::setTestHook([](MessageBox::Kind, const std::string &) { return MessageBox::Answer::Ok; });
    // Exactly one box: the refusal is neither silent nor reported twice.
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].first, MessageBox::Kind::Message);
    QCOMPARE(text(boxes[0].second), message.replace('@', folder));
}

// Supplies main() with the QApplication that the widgets and qApp need. The moc include after it
// is required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(WindowLanguageTest)
#include "WindowLanguageTest.moc"
