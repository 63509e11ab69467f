#include "Main.h"
#include "TransactionsView.h"
#include "VerdictLine.h"
#include "files/LineStore.h"
#include "marks/VisibleText.h"
#include "present/TransactionText.h"
#include "transactions/Plausibility.h"
#include "ui/FileDialogs.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StringGrid.h"

#include "ui_Main.h"

#include "FindingsPanel.h"
#include "KeyPanel.h"
#include "SignedDataView.h"
#include "HelpWindow.h"
#include "RunProgress.h"
#include "VerdictBanner.h"
#include "evidence/EvidencePdf.h"
#include "files/LineList.h"
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "files/WindowFileNames.h"
#include "present/BannerText.h"
#include "present/ErrorText.h"
#include "present/FailureText.h"
#include "present/FileNameText.h"
#include "table/GridExport.h"
#include "ui/Colors.h"
#include "ui/ErrorReport.h"
#include "ui/MessageBox.h"
#include "ui/StoredSettings.h"
#include "ui/WindowText.h"

#include "ProcessMemory.h"
#include "WindowLanguage.h"
#include "WindowView.h"
#include "process/ProcessRun.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include <QActionGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

using namespace logcheck;

TPTBValidate *PTBValidate = nullptr;
RowFlagView RowError;

namespace {

// The texts of the settings, the transactions and several files dropped, together so that they are found in one
// place.
const char *const transactionsButtonText = N_("Transactions\u2026");
const char *const transactionsButtonTip = N_("The charging sessions of the last check, one line each");
const char *const settingsButtonText = N_("Settings");
const char *const letterPaperText = N_("Reports on Letter paper");
const char *const maxPowerText = N_("Maximum power\u2026");
const char *const maxPowerPrompt = N_("The power in kW above which a transaction's values are a problem to review:");
const char *const noTransactionsBox = N_("No transactions to export");
const char *const oneLogAtATimeBox = N_("One log at a time: sealview checks a single file. Drop or choose one log.");
const char *const languageMenuText = N_("Language (from the next start)");
const char *const systemLanguageText = N_("As the system");
const char *const languageChangedText = N_("The language changes at the next start of sealview.");

// The count is of records, so callers pass the grid's row count less its header row.
std::string rowCountText(int rows) {
    return fill(rows == 1 ? tr("%1 row") : tr("%1 rows"), {countText(rows)});
}

// "Row 2: the finding", unless the finding begins with its row already ("Row 2, Application start: ...").
std::string rowDetailText(int row, const std::string &finding) {
    const std::string detail = fill(::tr("Row %1: %2"), {countText(row), finding});
    const std::string head = detail.substr(0, detail.size() - finding.size());
    // The head without its ": ", as a finding that names its row starts: "Row 2" followed by "," or ":".
    const std::string rowName = head.substr(0, head.find_last_not_of(": ") + 1);
    if (finding.starts_with(rowName) && finding.size() > rowName.size() &&
        (finding[rowName.size()] == ',' || finding[rowName.size()] == ':'))
        return finding;
    return detail;
}

void setupStoredLayout(QWidget *form) {
    Ui::TPTBValidate().setupUi(form);
}

// Registers the layout during static initialization, so that it is known before code started from
// main constructs the window. The bool exists to give the lambda a place to run; its value is not
// read.
[[maybe_unused]] const bool layoutRegistered = [] {
    Form::registerStoredLayout("TPTBVALIDATE", &setupStoredLayout);
    return true;
}();

} // namespace

TPTBValidate::TPTBValidate(QWidget *parent) : Form(parent) {
    takeLargeBlocksApart();
    loadStoredLayout(handlers());
    Button1 = component<QPushButton>("Button1");
    Button2 = component<QPushButton>("Button2");
    ResultInfo = component<Label>("ResultInfo");
    Panel1 = component<Panel>("Panel1");
    Grid1 = component<StringGrid>("Grid1");
    SaveDialog1 = component<SaveDialog>("SaveDialog1");
    Splitter1 = component<Splitter>("Splitter1");
    OpenDialog1 = component<OpenDialog>("OpenDialog1");
    addReportButtonAndDialogs();
    readStoredSettings();
    m_transactionsView = new TransactionsView(this);
    // The stored layout's own texts, in the person's language.
    setWindowTitle(qtr("PTB transaction validator Version 2.0"));
    Button1->setText(qtr("&Process"));
    Button2->setText(qtr("&Export"));
    ResultInfo->setCaption(::tr("Result:"));
    m_layoutTitle = windowTitle();
    setLastCheck(std::nullopt);
    addStrips();
    addStatusLineButtons();
    resize(width(), height() + FindingsPanel::stripHeight + KeyPanel::stripHeight + statusLineHeight);
    layout()->activate();
    finishCreation();

    connectComponents();
}

// Save report beside Export, and the dialogs of the stored layout and of this program, each with its title and
// its kinds of file.
void TPTBValidate::addReportButtonAndDialogs() {
    setAcceptDrops(true);
    // Save report sits left of Export and, like it, keeps its distance from the panel's right edge.
    SaveReportButton = new QPushButton(qtr("Save &report\u2026"), Panel1);
    SaveReportButton->setObjectName(QStringLiteral("SaveReportButton"));
    SaveReportButton->setFont(Button2->font());
    // As wide as the stored layout's buttons allow for its English text, wider where a language needs it.
    const int reportWidth =
        std::max(210, SaveReportButton->fontMetrics().horizontalAdvance(SaveReportButton->text().remove(u'&')) + 24);
    SaveReportButton->setGeometry(Button2->x() - 16 - reportWidth, Button2->y(), reportWidth, Button2->height());
    SaveReportButton->setProperty("anchors", QStringLiteral("top,right"));
    SaveReportButton->setToolTip(qtr("Save the evidence report of the last check as a PDF (Ctrl+S)"));
    Panel1->captureAnchors();
    ReportDialog = new SaveDialog(this);
    ReportDialog->setObjectName(QStringLiteral("ReportDialog"));
    ReportDialog->setDefaultExt(QStringLiteral(".pdf"));
    // Each dialog says what it is for, and offers its kind of file first.
    OpenDialog1->setTitle(::tr("Open a charger log"));
    OpenDialog1->setFilters({::tr("Charger logs (*.log *.txt)"), ::tr("All files (*)")});
    SaveDialog1->setTitle(::tr("Export the grid"));
    SaveDialog1->setFilters({::tr("CSV files (*.csv)"), ::tr("All files (*)")});
    ReportDialog->setTitle(::tr("Save the evidence report"));
    ReportDialog->setFilters({::tr("PDF files (*.pdf)"), ::tr("All files (*)")});
    TransactionsDialog = new SaveDialog(this);
    TransactionsDialog->setObjectName(QStringLiteral("TransactionsDialog"));
    TransactionsDialog->setDefaultExt(QStringLiteral(".csv"));
    TransactionsDialog->setTitle(::tr("Export the transactions"));
    TransactionsDialog->setFilters({::tr("CSV files (*.csv)"), ::tr("All files (*)")});
}

// The report's paper and the plausibility limit, as the person last chose them.
void TPTBValidate::readStoredSettings() {
    const QSettings stored = storedSettings();
    m_paper = stored.value(QStringLiteral("report/paper")).toString() == QStringLiteral("letter") ? Paper::Letter
                                                                                                  : Paper::A4;
    const double kw = stored.value(QStringLiteral("check/maxPowerKw"), 400.0).toDouble();
    m_maxPowerKw = kw > 0 && kw <= 1e9 ? kw : 400.0;
}

// The program's own strips around the stored layout: the verdict line and banner above the grid, the findings, the
// key strip and the status line below it.
void TPTBValidate::addStrips() {
    // The verdict line goes under the panel with the result label, and the window grows by its height.
    auto *verdict = new VerdictLine(this);
    static_cast<QBoxLayout *>(layout())->insertWidget(layout()->indexOf(Panel1) + 1, verdict);
    resize(width(), height() + VerdictLine::stripHeight);
    // The verdict in lay words, right above the grid it speaks of.
    auto *banner = new VerdictBanner(this);
    static_cast<QBoxLayout *>(layout())->insertWidget(layout()->indexOf(verdict) + 1, banner);
    resize(width(), height() + VerdictBanner::stripHeight);
    // The strips go under the grid and the window grows by their height, so that every component of the
    // stored layout keeps its place and size.
    auto *findings = new FindingsPanel(this);
    layout()->addWidget(findings);
    auto *keys = new KeyPanel(this);
    layout()->addWidget(keys);
    m_statusLine = new QStatusBar(this);
    m_statusLine->setObjectName(QStringLiteral("StatusLine"));
    m_statusLine->setFixedHeight(statusLineHeight);
    m_statusLine->setSizeGripEnabled(false);
    layout()->addWidget(m_statusLine);
}

void TPTBValidate::addStatusLineButtons() {
    // The transactions and the settings sit at the status line's right end, where they move nothing of the stored
    // layout.
    auto *transactionsButton = new QToolButton(m_statusLine);
    transactionsButton->setObjectName(QStringLiteral("TransactionsButton"));
    transactionsButton->setText(qtr(transactionsButtonText));
    transactionsButton->setToolTip(qtr(transactionsButtonTip));
    transactionsButton->setAutoRaise(true);
    m_statusLine->addPermanentWidget(transactionsButton);
    auto *settingsButton = new QToolButton(m_statusLine);
    settingsButton->setObjectName(QStringLiteral("SettingsButton"));
    settingsButton->setText(qtr(settingsButtonText));
    settingsButton->setAutoRaise(true);
    settingsButton->setPopupMode(QToolButton::InstantPopup);
    auto *settingsMenu = new QMenu(settingsButton);
    QAction *letter = settingsMenu->addAction(qtr(letterPaperText));
    letter->setObjectName(QStringLiteral("LetterPaperAction"));
    letter->setCheckable(true);
    letter->setChecked(m_paper == Paper::Letter);
    QAction *maxPower = settingsMenu->addAction(qtr(maxPowerText));
    maxPower->setObjectName(QStringLiteral("MaxPowerAction"));
    // The texts are read once, as the window is made: a new language shows from the next start. Each language is
    // named in its own words, so that a person finds theirs whatever the window speaks.
    QMenu *languageMenu = settingsMenu->addMenu(qtr(languageMenuText));
    languageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    auto *languages = new QActionGroup(languageMenu);
    const std::optional<Language> storedLanguage = storedWindowLanguage();
    const std::pair<QString, std::optional<Language>> languageChoices[] = {
        {qtr(systemLanguageText), std::nullopt},
        {QStringLiteral("Deutsch"), Language::German},
        {QStringLiteral("English"), Language::English}};
    for (const auto &[name, language] : languageChoices) {
        QAction *choice = languageMenu->addAction(name);
        choice->setData(storedLanguageName(language));
        choice->setCheckable(true);
        choice->setChecked(language == storedLanguage);
        languages->addAction(choice);
        const std::optional<Language> chosen = language;
        connect(choice, &QAction::triggered, this, [this, chosen] {
            storeWindowLanguage(chosen);
            showStatus(::tr(languageChangedText));
        });
    }
    addKeyRegisterActions(settingsMenu);
    settingsButton->setMenu(settingsMenu);
    m_statusLine->addPermanentWidget(settingsButton);
    connect(transactionsButton, &QToolButton::clicked, this, [this] { showTransactionsView(); });
    connect(letter, &QAction::toggled, this, [this](bool on) { setReportPaper(on ? Paper::Letter : Paper::A4); });
    connect(maxPower, &QAction::triggered, this, [this] {
        bool ok = false;
        // One decimal: with three, 400 kW reads "400.000", taken for four hundred thousand.
        const double kw = QInputDialog::getDouble(this, qtr(settingsButtonText), qtr(maxPowerPrompt), m_maxPowerKw,
                                                  0.1, 1e9, 1, &ok);
        if (ok)
            setMaxPowerKw(kw);
    });
}

// The grid's tooltips, marks and shown texts, and what the panels, keys and shortcuts do.
void TPTBValidate::connectComponents() {
    Grid1->setRowToolTip([this](int row) { return rowReason(row); });
    Grid1->setRowMark([this](int row) { return rowMark(row); });
    // Another language writes the grid's numbers and words as its readers do, and a passed row of a log whose key
    // is not trusted says so beside its "Yes"; the cells, and the export, stay.
    Grid1->setShownText([this](int col, int row, std::string_view cell) {
        if (!m_lastCheck)
            return std::string(cell);
        return untrustedCellText(m_lastCheck->outcome, col, row,
                                 currentLanguage() != Language::English ? shownCellText(m_lastCheck->outcome, col, row)
                                                                        : std::string(cell));
    });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrentRowDetail(); });
    // Enter or a double click: the row's record exactly as signed.
    connect(Grid1, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (m_lastCheck)
            SignedDataView::of(*this).showRow(m_lastCheck->outcome, index.row() + 1);
    });
    connect(findingsPanel(), &FindingsPanel::nextProblem, this, [this] { goToNextProblem(); });
    connect(findingsPanel(), &FindingsPanel::previousProblem, this, [this] { goToPreviousProblem(); });
    connect(keyPanel(), &KeyPanel::entered, this, [this](const std::string &entry) { confirmEntry(entry); });
    connect(findingsPanel(), &FindingsPanel::problemsOnlyChanged, this, [this](bool on) { setProblemsOnly(on); });
    connect(findingsPanel(), &FindingsPanel::findingChosen, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < m_findings->size() &&
            !(*m_findings)[static_cast<std::size_t>(index)].rows.empty())
            Grid1->goToRow((*m_findings)[static_cast<std::size_t>(index)].rows.front());
    });
    // F1, and the status line's Help: the program's short help and what it is.
    auto *helpButton = new QToolButton(m_statusLine);
    helpButton->setObjectName(QStringLiteral("HelpButton"));
    helpButton->setText(qtr("Help (F1)"));
    helpButton->setAutoRaise(true);
    m_statusLine->addPermanentWidget(helpButton);
    connect(helpButton, &QToolButton::clicked, this, [this] { showHelp(); });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { showHelp(); });
    auto *next = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(next, &QShortcut::activated, this, [this] { goToNextProblem(); });
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(previous, &QShortcut::activated, this, [this] { goToPreviousProblem(); });
    connect(SaveReportButton, &QPushButton::clicked, this,
            [this] { ErrorReport::runHandler([this] { saveReport(); }); });
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] { ErrorReport::runHandler([this] { saveReport(); }); });
    connect(m_transactionsView, &TransactionsView::transactionChosen, this,
            [this](int index) { chooseTransaction(index); });
    connect(m_transactionsView, &TransactionsView::exportRequested, this,
            [this] { ErrorReport::runHandler([this] { exportTransactions(); }); });
    auto *open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, Button1, &QPushButton::click);
}

// The grid and its selection outlive this part of the window while QWidget deletes its children: they must
// no longer call into it.
TPTBValidate::~TPTBValidate() {
    Grid1->setRowToolTip(nullptr);
    Grid1->setRowMark(nullptr);
    Grid1->setShownText(nullptr);
    Grid1->showCells(nullptr);
    QObject::disconnect(Grid1->selectionModel(), nullptr, this, nullptr);
    QObject::disconnect(findingsPanel(), nullptr, this, nullptr);
    QObject::disconnect(keyPanel(), nullptr, this, nullptr);
    QObject::disconnect(m_transactionsView, nullptr, this, nullptr);
}

VerdictLine *TPTBValidate::verdictLine() const {
    return component<VerdictLine>("VerdictLine1");
}

void TPTBValidate::showHelp() {
    auto *help = findChild<HelpWindow *>(QStringLiteral("HelpWindow"));
    if (help == nullptr)
        help = new HelpWindow(this);
    help->show();
    help->raise();
    help->activateWindow();
}

VerdictBanner *TPTBValidate::verdictBanner() const {
    return component<VerdictBanner>("VerdictBanner1");
}

void TPTBValidate::confirmEntry(const std::string &entry) {
    if (!m_lastCheck)
        return;
    CheckOutcome &outcome = m_lastCheck->outcome;
    confirmEnteredKey(outcome, entry);
    keyPanel()->showConfirmation(outcome.keyConfirmation);
    verdictLine()->setVerdict(outcome.verdict);
    verdictBanner()->showOutcome(outcome);
    // The rows' colours and verdict cells follow the key's standing; the verdict column makes room for its mark.
    if (outcome.verdict.kind == VerdictKind::NotTrusted && outcome.kind == LogKind::Transactions) {
        const int valid = static_cast<int>(TransactionField::Valid);
        const std::string marked = std::string(::tr("Yes")) + "  " + otherKeyMarkText();
        Grid1->setColWidth(valid, std::max(Grid1->colWidth(valid), Grid1->textWidth(marked) + 12));
        Grid1->spreadSpareWidth();
    }
    Grid1->viewport()->update();
    Grid1->refreshRowMarks();
}

FindingsPanel *TPTBValidate::findingsPanel() const {
    return component<FindingsPanel>("FindingsPanel1");
}

void TPTBValidate::showFindings(RowReasons reasons, std::vector<Finding> findings, const std::string &failure) {
    m_ownReasons = std::move(reasons);
    m_ownFindings = std::move(findings);
    viewFindings(m_ownReasons, m_ownFindings, failure);
}

void TPTBValidate::viewFindings(const RowReasons &reasons, const std::vector<Finding> &findings,
                                const std::string &failure) {
    if (&reasons != &m_ownReasons)
        m_ownReasons = RowReasons();
    if (&findings != &m_ownFindings)
        m_ownFindings.clear();
    m_reasons = &reasons;
    m_findings = &findings;
    // A finding may name every row of a large log: the lists are made to their size at once, never grown.
    std::size_t namedRows = 0;
    for (const Finding &finding : findings)
        if (finding.kind == Finding::Kind::Problem)
            namedRows += finding.rows.size();
    m_findingOfRow = {};
    m_findingOfRow.reserve(namedRows);
    std::vector<FindingsPanel::Entry> entries;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding &finding = findings[i];
        entries.push_back({finding.text, finding.kind == Finding::Kind::Problem});
        if (finding.kind == Finding::Kind::Problem)
            for (const int row : finding.rows)
                m_findingOfRow.emplace_back(row, static_cast<std::uint32_t>(i));
    }
    // By row, and of a row's findings the first.
    std::sort(m_findingOfRow.begin(), m_findingOfRow.end());
    m_findingOfRow.erase(std::unique(m_findingOfRow.begin(), m_findingOfRow.end(),
                                     [](const auto &a, const auto &b) { return a.first == b.first; }),
                         m_findingOfRow.end());
    m_findingOfRow.shrink_to_fit();
    m_problemRows = {};
    m_problemRows.reserve(static_cast<std::size_t>(std::max(0, Grid1->rowCount() - 1)));
    for (int row = 1; row < Grid1->rowCount(); ++row)
        if (const RowMark mark = rowMark(row);
            mark == RowMark::Failed || (mark != RowMark::None && findingOfRow(row) != nullptr))
            m_problemRows.push_back(row);
    if (m_problemRows.size() < m_problemRows.capacity() / 2)
        m_problemRows.shrink_to_fit();
    findingsPanel()->setFindings(entries, failure);
    // Nothing to go to before a check, nor in a log without problems.
    findingsPanel()->setProblemNavigation(!m_problemRows.empty());
    Grid1->refreshRowMarks();
    if (findingsPanel()->problemsOnly()->isChecked())
        setProblemsOnly(true);
    showCurrentRowDetail();
}

const Finding *TPTBValidate::findingOfRow(int row) const {
    const auto found = std::lower_bound(m_findingOfRow.begin(), m_findingOfRow.end(), row,
                                        [](const auto &entry, int wanted) { return entry.first < wanted; });
    return found != m_findingOfRow.end() && found->first == row ? &(*m_findings)[found->second] : nullptr;
}

// Leaves RowError alone, so rows flagged there are still marked as failed.
void TPTBValidate::clearFindings() {
    showFindings(RowReasons(), {});
}

std::string TPTBValidate::rowReason(int row) const {
    return RowError.get(row) != 0 ? m_reasons->of(row) : std::string();
}

RowMark TPTBValidate::rowMark(int row) const {
    // A row without text beside its number has no verdict to show.
    if (!Grid1->cells().hasTextBesideNumber(row))
        return RowMark::None;
    if (RowError.get(row) != 0)
        return RowMark::Failed;
    if (!m_rowsChecked)
        return RowMark::NotChecked;
    return findingOfRow(row) != nullptr ? RowMark::Finding : RowMark::Passed;
}

void TPTBValidate::showCurrentRowDetail() {
    const int row = Grid1->currentRow();
    std::string detail;
    if (row > 0) {
        const std::string reason = rowReason(row);
        const Finding *finding = findingOfRow(row);
        if (!reason.empty())
            detail = fill(::tr("Row %1 failed: %2"), {countText(row), reason});
        else if (finding != nullptr)
            detail = rowDetailText(row, finding->text);
        else if (rowMark(row) == RowMark::Passed)
            detail = fill(::tr("Row %1 passed."), {countText(row)});
        else if (rowMark(row) == RowMark::NotChecked)
            detail = fill(::tr("Row %1 not checked: the check did not finish."), {countText(row)});
    }
    findingsPanel()->setDetail(detail);
}

void TPTBValidate::goToNextProblem() {
    if (m_problemRows.empty())
        return;
    // Finds the first problem strictly after the current row and wraps at the end. With problems
    // at 4, 9 and 15, row 9 leads to 15 and row 15 back to 4.
    const auto next = std::upper_bound(m_problemRows.begin(), m_problemRows.end(), Grid1->currentRow());
    Grid1->goToRow(next != m_problemRows.end() ? *next : m_problemRows.front());
}

void TPTBValidate::goToPreviousProblem() {
    if (m_problemRows.empty())
        return;
    // lower_bound gives the first problem at or after the current row, so the one before it lies
    // strictly above. With 4, 9 and 15, row 10 leads to 9, row 9 to 4, and row 4 wraps to 15.
    const auto next = std::lower_bound(m_problemRows.begin(), m_problemRows.end(), Grid1->currentRow());
    Grid1->goToRow(next != m_problemRows.begin() ? *std::prev(next) : m_problemRows.back());
}

// Hides the rows that are not problems, or shows every row again when off. Both sequences ascend,
// so one iterator moves along m_problemRows with the loop and no row needs a search.
void TPTBValidate::setProblemsOnly(bool on) {
    // Painting is held back until the loop is done, so that a large grid is not redrawn for each
    // row that changes.
    Grid1->setUpdatesEnabled(false);
    auto problem = m_problemRows.begin();
    for (int row = 1; row < Grid1->rowCount(); ++row) {
        while (problem != m_problemRows.end() && *problem < row)
            ++problem;
        const bool isProblem = problem != m_problemRows.end() && *problem == row;
        // Hidden rows are counted without the header, hence row - 1: grid row 4 is row 3 here.
        // Rows already in the wanted state are left untouched.
        if (Grid1->isRowHidden(row - 1) != (on && !isProblem))
            Grid1->setRowHidden(row - 1, on && !isProblem);
    }
    Grid1->setUpdatesEnabled(true);
}

// Maps the handler names used by the stored layout to methods. The constructor calls this before
// the component members are set, which works because the lambdas capture the window and read the
// members when they run.
FormHandlers TPTBValidate::handlers() {
    FormHandlers table;
    table.notify["Button1Click"] = [this](QObject *sender) { Button1Click(sender); };
    table.notify["Button2Click"] = [this](QObject *sender) { Button2Click(sender); };
    table.notify["FormCreate"] = [this](QObject *sender) { FormCreate(sender); };
    table.prepareCanvas["Grid1PrepareCanvas"] = [this](QObject *sender, int aCol, int aRow, GridDrawState aState) {
        Grid1PrepareCanvas(sender, aCol, aRow, aState);
    };
    return table;
}

void TPTBValidate::FormCreate(QObject *) {
    OpenDialog1->setFileName(openDialogStartName(ownExecutablePath()));
}

void TPTBValidate::Grid1PrepareCanvas(QObject *, int aCol, int aRow, GridDrawState) {
    if (aRow <= 0 || aCol <= 0)
        return;
    if (RowError.get(aRow) == 0 && !m_rowsChecked)
        Grid1->canvas().setFontColor(clGray);
    else if (RowError.get(aRow) == 0 && m_lastCheck && m_lastCheck->outcome.verdict.kind == VerdictKind::NotTrusted)
        Grid1->canvas().setFontColor(clUntrustedRow);
    else
        Grid1->canvas().setFontColor(RowError.get(aRow) != 0 ? clRed : clGreen);
}

void TPTBValidate::setRowsChecked(bool checked) {
    m_rowsChecked = checked;
    Grid1->refreshRowMarks();
    Grid1->viewport()->update();
}

// Found by the object name that KeyPanel's constructor sets; the two must stay the same.
KeyPanel *TPTBValidate::keyPanel() const {
    return component<KeyPanel>("KeyPanel1");
}

void TPTBValidate::Button1Click(QObject *) {
    if (!OpenDialog1->Execute())
        return;
    processPickedFile(OpenDialog1->fileName());
}

template <class Action> void TPTBValidate::sayingWhyItFailed(const char *failedPattern, const Action &action) {
    try {
        action();
    } catch (const std::exception &error) {
        showStatus(fill(::tr(failedPattern), {errorText(error)}));
        throw;
    }
}

void TPTBValidate::processPickedFile(const std::string &path) {
    sayingWhyItFailed(N_("Not checked: %1"), [&] {
        // The last check and the new log may each take hundreds of MiB, and are never held together: the file is
        // first read without holding its lines, so that one that would be refused leaves the last check on show,
        // and read to be checked once the last check is gone.
        refuseUncheckableLog(outlineLogFile(path));
        letShownCheckGo(path);
        FileDigest digest;
        LineStore lines = loadLogFile(path, &digest);
        processChecked(lines, path, digest);
    });
}

void TPTBValidate::letShownCheckGo(const std::string &fileName) {
    // A run that ends in an error leaves nothing to report, and the last check's words go as this one starts.
    setLastCheck(std::nullopt);
    verdictBanner()->showNoVerdict(true);
    showStatus(fill(::tr("Checking %1\u2026"), {fileName}));
    WindowView(*this).cutToTitleRow();
    giveFreedMemoryBack();
}

void TPTBValidate::processChecked(LineStore &lines, const std::string &fileName,
                                  const std::optional<FileDigest> &file) {
    const std::time_t checkedAt = std::time(nullptr);
    WindowView view(*this);
    const RunOptions options{.limits = plausibilityLimits(), .keyEntry = std::nullopt};
    std::optional<CheckOutcome> outcome;
    try {
        outcome.emplace(processLoadedLog(lines, view, exchangeFolder(), {fileName, file}, options));
        if (view.gridShown())
            Grid1->showCells(&outcome->cells);
    } catch (...) {
        // The run's flags went with it.
        RowError.view(nullptr);
        throw;
    }
    standAgainstRegister(*outcome);
    setLastCheck(CheckedLog{checkedAt, std::move(*outcome)});
    if (view.gridShown())
        Grid1->showCells(&m_lastCheck->outcome.cells);
    showOutcome(m_lastCheck->outcome);
    const bool cancelled = m_lastCheck->outcome.cancelled;
    // The window names the file it shows; the status line gives its whole path.
    const std::size_t slash = fileName.rfind('/');
    setWindowTitle(QString::fromStdString(visibleText(slash == std::string::npos ? fileName : fileName.substr(slash + 1))) +
                   QStringLiteral(" \u2014 ") + m_layoutTitle);
    if (cancelled)
        showStatus(fill(::tr("Check of %1 cancelled: %2 shown"), {fileName, rowCountText(Grid1->rowCount() - 1)}));
    else
        showStatus(fill(::tr("Checked %1: %2"), {fileName, rowCountText(Grid1->rowCount() - 1)}));
}

void TPTBValidate::showOutcome(const CheckOutcome &outcome) {
    setRowsChecked(!outcome.incomplete());
    viewFindings(outcome.reasons, outcome.findings, failureText(outcome));
    ResultInfo->setFontColor(outcome.caption.colour() == CaptionColour::Green ? clGreen : clRed);
    ResultInfo->setCaption(captionText(outcome.caption));
    verdictLine()->setVerdict(outcome.verdict);
    verdictBanner()->showOutcome(outcome);
}

void TPTBValidate::showStatus(const std::string &text) {
    m_statusLine->showMessage(QString::fromStdString(visibleText(text)));
}

void TPTBValidate::setLastCheck(std::optional<CheckedLog> check) {
    // The grid goes on showing the cells of a check that goes, as its own, until a run cuts them.
    if (m_lastCheck && &Grid1->cells() == &m_lastCheck->outcome.cells)
        Grid1->adoptCells(std::move(m_lastCheck->outcome.cells));
    // So do its reasons and findings, until a run clears them.
    if (m_lastCheck && m_reasons == &m_lastCheck->outcome.reasons) {
        m_ownReasons = std::move(m_lastCheck->outcome.reasons);
        m_reasons = &m_ownReasons;
    }
    if (m_lastCheck && m_findings == &m_lastCheck->outcome.findings) {
        m_ownFindings = std::move(m_lastCheck->outcome.findings);
        m_findings = &m_ownFindings;
    }
    m_lastCheck = std::move(check);
    RowError.view(m_lastCheck ? &m_lastCheck->outcome.flags : nullptr);
    SaveReportButton->setEnabled(m_lastCheck.has_value());
    if (m_lastCheck)
        m_transactionsView->setTransactions(m_lastCheck->outcome.transactions, m_lastCheck->outcome.file.name,
                                            m_lastCheck->outcome.kind == LogKind::Events);
    else
        m_transactionsView->setTransactions({}, "");
}

void TPTBValidate::showTransactionsView() {
    // At first over the grid's lower part, where it hides neither the caption nor the verdict, inside the screen.
    if (!m_transactionsView->isVisible() && !m_transactionsView->property("placed").toBool()) {
        const QRect screen = this->screen()->availableGeometry();
        QPoint at = Grid1->mapToGlobal(QPoint(24, Grid1->height() / 3));
        at.setX(std::clamp(at.x(), screen.left(),
                           std::max(screen.left(), screen.right() - m_transactionsView->width())));
        at.setY(std::clamp(at.y(), screen.top(),
                           std::max(screen.top(), screen.bottom() - m_transactionsView->height() - 40)));
        m_transactionsView->move(at);
        m_transactionsView->setProperty("placed", true);
    }
    m_transactionsView->show();
    m_transactionsView->raise();
    m_transactionsView->activateWindow();
}

void TPTBValidate::chooseTransaction(int index) {
    // The index comes from a separate window, so it is tested against the check held now before it
    // is used.
    if (!m_lastCheck || index < 0 || static_cast<std::size_t>(index) >= m_lastCheck->outcome.transactions.size())
        return;
    Grid1->selectRowSet(m_lastCheck->outcome.transactions[static_cast<std::size_t>(index)].rows);
}

void TPTBValidate::exportTransactions() {
    if (!m_lastCheck || m_lastCheck->outcome.transactions.empty()) {
        showStatus(::tr("No transactions exported: none in the last check"));
        MessageBox::showMessage(::tr(noTransactionsBox));
        return;
    }
    // Beside the log and its grid export, under the log's name.
    TransactionsDialog->setFileName(transactionsFileName(m_lastCheck->outcome.file.name));
    if (!TransactionsDialog->Execute()) {
        showStatus(::tr("No transactions exported: no file chosen"));
        return;
    }
    sayingWhyItFailed(N_("No transactions exported: %1"), [&] {
        saveLines(TransactionsDialog->fileName(), transactionExportLines(m_lastCheck->outcome.transactions));
    });
    const std::size_t count = m_lastCheck->outcome.transactions.size();
    // The save dialog's end leaves the main window active: the transactions the person exported from stay in front.
    if (m_transactionsView->isVisible()) {
        m_transactionsView->raise();
        m_transactionsView->activateWindow();
    }
    showStatus(fill(count == 1 ? ::tr("Exported %1 transaction to %2") : ::tr("Exported %1 transactions to %2"),
                    {countText(static_cast<long long>(count)), TransactionsDialog->fileName()}));
}

void TPTBValidate::setReportPaper(Paper paper) {
    m_paper = paper;
    storedSettings().setValue(QStringLiteral("report/paper"),
                              paper == Paper::Letter ? QStringLiteral("letter") : QStringLiteral("a4"));
    // Keeps the menu in step when the paper is set from code. If the check mark changes, its
    // toggled signal calls this method once more; that call finds the mark already right, no
    // signal follows, and it ends there.
    if (auto *letter = findChild<QAction *>(QStringLiteral("LetterPaperAction")); letter)
        letter->setChecked(paper == Paper::Letter);
}

void TPTBValidate::setMaxPowerKw(double kw) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too. A
    // refused value leaves both the member and the stored setting as they were.
    if (!(kw > 0) || kw > 1e9)
        return;
    m_maxPowerKw = kw;
    storedSettings().setValue(QStringLiteral("check/maxPowerKw"), kw);
}

PlausibilityLimits TPTBValidate::plausibilityLimits() const {
    // The setting is in kilowatts and the limit in watts: 400 becomes 400000. The duration limit
    // keeps its default.
    return {m_maxPowerKw * 1000.0, PlausibilityLimits{}.maxDurationSeconds};
}

void TPTBValidate::saveReport() {
    if (!m_lastCheck) {
        MessageBox::showMessage(::tr("No check to report: process a log first"));
        return;
    }
    ReportDialog->setFileName(reportFileName(m_lastCheck->outcome.file.name));
    if (!ReportDialog->Execute()) {
        showStatus(::tr("Report not saved: no file chosen"));
        return;
    }
    const CheckedLog &check = *m_lastCheck;
    const CheckRecord record{.program = std::string("sealview ") + SEAL_VERSION,
                             .checkedAt = check.checkedAt,
                             .fileName = check.outcome.file.name,
                             .outcome = check.outcome,
                             .paper = m_paper,
                             .keyRegisterLines = registerLineTexts(m_registerStanding)};
    // A report of every row of a large log takes a while: it is written on a thread of its own while the window
    // repaints and takes no input, so nothing the report reads changes meanwhile, and the person may cancel.
    ReportProgress progress;
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread writer([&] {
        try {
            writeEvidencePdf(record, ReportDialog->fileName(), &progress);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    RunProgress waiting(this);
    waiting.setWindowTitle(qtr("Writing the report \u2014 sealview"));
    RunProgress::Run run;
    run.finished = [&done] { return done.load(); };
    run.text = [&progress](long long elapsed) {
        return reportProgressText(progress.pagesDone, progress.pages, elapsed);
    };
    if (waiting.wait(run))
        progress.cancel = true;
    writer.join();
    if (waiting.endRequested())
        throw ErrorReport::ProgramEnd();
    if (!failure) {
        // A filed paper copy is matched to its file by this digest, as sealreport prints it.
        showStatus(fill(::tr("Report saved to %1, SHA-256 %2"),
                        {ReportDialog->fileName(), digestFile(ReportDialog->fileName()).sha256}));
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ReportCancelled &) {
        // The person chose to stop; no file was left.
        showStatus(::tr("Report not saved: cancelled"));
        return;
    } catch (...) {
        sayingWhyItFailed(N_("Report not saved: %1"), [&] { throw; });
    }
}

namespace {

// The local files a drag carries, or none when it carries anything else.
std::vector<std::string> droppedFiles(const QMimeData *data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        // One address that is not a local file empties the whole list, so a mixed drag is refused
        // rather than taken in part.
        if (!url.isLocalFile())
            return {};
        files.push_back(url.toLocalFile().toStdString());
    }
    return files;
}

} // namespace

// Several files are taken too, so that the person is told that the window checks one rather than see the drop
// refused without a word.
void TPTBValidate::dragEnterEvent(QDragEnterEvent *event) {
    // Qt delivers the drop only to a widget that accepted the drag on entry.
    if (!droppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TPTBValidate::dropEvent(QDropEvent *event) {
    const std::vector<std::string> files = droppedFiles(event->mimeData());
    if (files.empty())
        return;
    event->acceptProposedAction();
    if (files.size() > 1) {
        showStatus(fill(::tr("Not checked: %1 files dropped, one log at a time"),
                        {countText(static_cast<long long>(files.size()))}));
        ErrorReport::runHandler([] { MessageBox::showMessage(::tr(oneLogAtATimeBox)); });
        return;
    }
    openLogFile(files.front());
}

// Takes a path as if it had been picked in the dialog, which is given the name too. Errors end in
// runHandler, since a drop event has no caller that could handle them.
void TPTBValidate::openLogFile(const std::string &path) {
    ErrorReport::runHandler([this, &path] {
        OpenDialog1->setFileName(path);
        processPickedFile(path);
    });
}

void TPTBValidate::Button2Click(QObject *) {
    if (Grid1->rowCount() < 2) {
        showStatus(::tr("Nothing exported: no records"));
        MessageBox::showMessage(::tr("No records to export"));
        return;
    }
    // The grid of a checked log goes beside the log, under its name.
    if (m_lastCheck)
        SaveDialog1->setFileName(exportFileName(m_lastCheck->outcome.file.name));
    if (!SaveDialog1->Execute()) {
        showStatus(::tr("Nothing exported: no file chosen"));
        return;
    }
    sayingWhyItFailed(N_("Nothing exported: %1"),
                      [&] { saveLines(SaveDialog1->fileName(), gridExportLines(Grid1->cells())); });
    showStatus(fill(::tr("Exported %1 to %2"), {rowCountText(Grid1->rowCount() - 1), SaveDialog1->fileName()}));
}
