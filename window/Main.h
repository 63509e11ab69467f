#pragma once

#include "KeyRegisterSetting.h"
#include "RowFlagView.h"
#include "evidence/Paper.h"
#include "files/ExchangeFolder.h"
#include "process/CheckOutcome.h"
#include "ui/Form.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FindingsPanel;
class FolderAuditView;
class KeyPanel;
class Label;
class OpenDialog;
class Panel;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QPushButton;
class QStatusBar;
class SaveDialog;
class Splitter;
class StringGrid;
class TransactionsView;
class VerdictBanner;
class VerdictLine;
struct GridDrawState;
enum class RowMark;

namespace logcheck {
class LineStore;
struct PlausibilityLimits;
} // namespace logcheck

// The window: a Process button that checks a charger log, an Export button that saves the grid, the
// result label and the result grid. Its components come from the stored layout "TPTBVALIDATE", which
// also binds the handlers below by name. All state that outlives a handler lives in the components
// and in the globals at the end of this file.
class TPTBValidate : public Form {
    Q_OBJECT

public:
    explicit TPTBValidate(QWidget *parent = nullptr);
    ~TPTBValidate() override;

    QPushButton *Button1;
    QPushButton *Button2;
    Label *ResultInfo;
    Panel *Panel1;
    StringGrid *Grid1;
    SaveDialog *SaveDialog1;
    Splitter *Splitter1;
    OpenDialog *OpenDialog1;

    // Process: loads the log the user picks, cuts the grid to its title row, removes the old exchange
    // files and hands the lines to the branch for the log's kind.
    void Button1Click(QObject *Sender);
    // Export: writes the grid, title row included, as ";"-separated lines.
    void Button2Click(QObject *Sender);
    // Save report…: the evidence report of the last run as a PDF, in a save dialog like Export's. Nothing to
    // save before a run, or after a run that ended in an error.
    QPushButton *SaveReportButton;
    SaveDialog *ReportDialog;
    void saveReport();

    // What the last run checked, kept for its report: when, and the run's outcome.
    struct CheckedLog {
        std::time_t checkedAt;
        logcheck::CheckOutcome outcome;
    };

    // Starts the open dialog in the program's own folder.
    void FormCreate(QObject *Sender);
    // Data cells get green text for a passed row and red text for a failed one, from RowError; a row that did
    // not fail shows grey while its check is not finished (rowsChecked).
    void Grid1PrepareCanvas(QObject *Sender, int aCol, int aRow, GridDrawState aState);
    // Whether the grid shows a check that ran to its end: false from the start of a run, and after one that the
    // verifier did not finish (ended by a signal, unable to read in.log or write out.log, or short of result
    // lines), whose rows then keep their cells but none is drawn or marked as passed.
    bool rowsChecked() const { return m_rowsChecked; }
    void setRowsChecked(bool checked);

    // Where a run writes the exchange files in.log and out.log, held open from the first run on: the working
    // folder (".") unless the program names another.
    const logcheck::ExchangeFolder &exchangeFolder();
    // passedOver, when not empty, is the working folder that others may write to, which the status line then
    // names as the reason for the folder used instead.
    void setExchangeFolder(logcheck::ExchangeFolder folder, const std::string &passedOver = {});

    // Process for a file named outside the open dialog (dropped, or given on the command line), as if it had
    // been picked there; errors go to the application's error report.
    void openLogFile(const std::string &path);

    // The strip under the grid that shows the log's key and lets the user confirm it.
    KeyPanel *keyPanel() const;
    // The line at the bottom that says what happened last: which file was checked, where a file was saved.
    QStatusBar *statusLine() const { return m_statusLine; }
    static constexpr int statusLineHeight = 24;
    // The title the stored layout gives the window, which a run puts after the checked file's name.
    const QString &layoutTitle() const { return m_layoutTitle; }
    // The strip under the grid with the current row's reason and the findings across the whole log.
    FindingsPanel *findingsPanel() const;

    // The line under the result label with the check's overall verdict.
    VerdictLine *verdictLine() const;
    // F1: the program's help and what it is, in a window of their own.
    void showHelp();
    // The strip above the grid with the verdict in lay words.
    VerdictBanner *verdictBanner() const;

    // A Process run's reasons and findings, once its rows are in the grid; cleared when a run starts.
    // failure: what a failed check means, above the findings.
    void showFindings(logcheck::RowReasons reasons, std::vector<logcheck::Finding> findings,
                      const std::string &failure = {});
    void clearFindings();
    // Why a data row failed, empty for a row that passed.
    std::string rowReason(int row) const;
    // The rows to look at: failed rows and rows a problem finding names, in order.
    const std::vector<int> &problemRows() const { return m_problemRows; }
    // F8 and Shift+F8: the next or previous problem row from the current row, wrapping around.
    void goToNextProblem();
    void goToPreviousProblem();
    // Hides the rows that passed and that no problem names; Export still writes every row.
    void setProblemsOnly(bool on);

    // The charging sessions of the last check, in a window of their own; the "Transactions…" button in the status
    // line shows it.
    TransactionsView *transactionsView() const { return m_transactionsView; }
    void showTransactionsView();
    // Selects the transaction's rows in the grid.
    void chooseTransaction(int index);
    // "Export transactions…": the sessions of the last check as ";"-separated lines, in a save dialog.
    SaveDialog *TransactionsDialog;
    void exportTransactions();

    // Settings kept between starts, for the next check and the next report.
    logcheck::Paper reportPaper() const { return m_paper; }
    void setReportPaper(logcheck::Paper paper);
    double maxPowerKw() const { return m_maxPowerKw; }
    void setMaxPowerKw(double kw);
    logcheck::PlausibilityLimits plausibilityLimits() const;

    // The key register every log's key is checked against (Settings → "Key register…"), and a folder's logs
    // checked against it (Settings → "Check a folder…"), shown in a table from which Enter opens one log.
    KeyRegisterSetting &keyRegister() { return m_keyRegister; }
    void chooseKeyRegister();
    void useKeyRegister(const std::string &path);
    FolderAuditView *checkFolder(const std::string &folder);
    // What the register said of the last check's key; none without a register.
    const std::optional<logcheck::KeyStanding> &registerStanding() const { return m_registerStanding; }

protected:
    // A log file dropped onto the window is processed as if it had been picked in the open dialog.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void addKeyRegisterActions(QMenu *settingsMenu);
    // The register's standing of a finished run's key: the verdict follows it, and a problem joins the findings
    // for records outside the key's dates.
    void standAgainstRegister(logcheck::CheckOutcome &outcome);
    KeyRegisterSetting m_keyRegister;
    std::optional<logcheck::KeyStanding> m_registerStanding;
    FolderAuditView *m_folderAudit = nullptr;
    FormHandlers handlers();
    void showCurrentRowDetail();
    RowMark rowMark(int row) const;

    // The window's making, step by step.
    void addReportButtonAndDialogs();
    void readStoredSettings();
    void addStrips();
    void addStatusLineButtons();
    void connectComponents();
    // The key the person entered, confirmed against the last check's outcome.
    void confirmEntry(const std::string &entry);
    // Runs action; an error that leaves it is named on the status line ("Not checked: %1") and goes on to the
    // application's report.
    template <class Action> void sayingWhyItFailed(const char *failedPattern, const Action &action);

    // The reasons and findings on show: the last check's own, so that the window holds no second copy of them (a
    // large log's rows may each fail for a reason of their own), or the window's, given to showFindings or kept from
    // a check that went.
    void viewFindings(const logcheck::RowReasons &reasons, const std::vector<logcheck::Finding> &findings,
                      const std::string &failure);
    // The first problem finding that names the row, or none.
    const logcheck::Finding *findingOfRow(int row) const;
    logcheck::RowReasons m_ownReasons;
    std::vector<logcheck::Finding> m_ownFindings;
    const logcheck::RowReasons *m_reasons = &m_ownReasons;
    const std::vector<logcheck::Finding> *m_findings = &m_ownFindings;
    std::vector<int> m_problemRows;
    // Each row a problem finding names with the first such finding, by row: eight bytes a row where a hash map
    // would take some forty.
    std::vector<std::pair<int, std::uint32_t>> m_findingOfRow;
    // Process for a file already chosen: in the open dialog, or by a drop.
    void processPickedFile(const std::string &path);
    // The last check, its grid and its words let go as a run of fileName starts, the memory they held given back.
    void letShownCheckGo(const std::string &fileName);
    // A Process run on lines already loaded; what it checked is kept for its report.
    void processChecked(logcheck::LineStore &lines, const std::string &fileName,
                        const std::optional<logcheck::FileDigest> &file);
    // What a finished run found, on the result label, the verdict line and the findings strip.
    void showOutcome(const logcheck::CheckOutcome &outcome);
    void setLastCheck(std::optional<CheckedLog> check);
    void showStatus(const std::string &text);
    std::optional<CheckedLog> m_lastCheck;
    QStatusBar *m_statusLine;
    QString m_layoutTitle;
    TransactionsView *m_transactionsView;
    logcheck::Paper m_paper = logcheck::Paper::A4;
    double m_maxPowerKw = 400;
    std::optional<logcheck::ExchangeFolder> m_exchangeFolder;
    bool m_rowsChecked = true;
};

// The one window, set at start-up.
extern TPTBValidate *PTBValidate;

// One flag per grid row, 0 for a passed row; entry 0 (the title row) is never used: the shown check's own flags.
extern RowFlagView RowError;
