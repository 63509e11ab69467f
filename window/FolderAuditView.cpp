/*
 * Audits a folder of logs on worker threads and shows the results in a sortable table. check()
 * lists the logs and starts the workers, which take indexes from a shared counter and post each
 * summary back to the window's thread, where addRow() turns it into a row. The row and total
 * counts are touched on that thread alone, so only the stop flag and the counter are atomic.
 * stop() must end and join the workers before a new run or the destructor goes on. A row's file is
 * found through its own cell, since sorting moves rows.
 */
#include "FolderAuditView.h"
#include "marks/VisibleText.h"

#include "VerdictLine.h"

#include "audit/FolderLogs.h"
#include "language/Language.h"
#include "ui/Colors.h"
#include "ui/WindowText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

using namespace logcheck;

namespace {

// The order here is the order on screen; ColumnCount stays last so that it equals the number of
// columns.
enum Column {
    VerdictColumn,
    FileColumn,
    KindColumn,
    UnitColumn,
    StandingColumn,
    LabelColumn,
    PassedColumn,
    FailedColumn,
    ProblemsColumn,
    FirstProblemColumn,
    ColumnCount
};

// Titles match the columns by position, so a new column needs its title at the same place. They
// are translated when the window is built.
const char *const columnTitles[ColumnCount] = {N_("Verdict"),      N_("File"),         N_("Kind"),   N_("Unit ids"),
                                               N_("Key register"), N_("Label"),        N_("Passed"), N_("Failed"),
                                               N_("Problems"),     N_("First problem")};

// A number cell sorts as a number.
QTableWidgetItem *numberItem(long long value) {
    auto *item = new QTableWidgetItem;
    // Stored as a number rather than as text, so 9 sorts before 10.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A name or a text out of a log, with marks where it would reorder or hide itself.
QString fromUtf8(const std::string &text) {
    return QString::fromStdString(visibleText(text));
}

// The verdict's rank from worst to best, so that sorting by the verdict puts what needs a look first.
int rankOf(const std::optional<VerdictKind> &kind) {
    // No verdict at all ranks before every verdict: ascending order runs from 0 here to 6 for
    // Passed.
    if (!kind)
        return 0;
    switch (*kind) {
    case VerdictKind::NotTrusted:
        return 1;
    case VerdictKind::Failed:
        return 2;
    case VerdictKind::Incomplete:
        return 3;
    case VerdictKind::PassedWithProblems:
        return 4;
    case VerdictKind::NothingChecked:
        return 5;
    case VerdictKind::Passed:
        break;
    }
    return 6;
}

// Compares the ranks kept under Qt::UserRole instead of the shown words, which would sort
// alphabetically and differently in each language.
class VerdictItem : public QTableWidgetItem {
public:
    bool operator<(const QTableWidgetItem &other) const override {
        return data(Qt::UserRole).toInt() < other.data(Qt::UserRole).toInt();
    }
};

} // namespace

FolderAuditView::FolderAuditView(QWidget *parent)
    : QDialog(parent), m_table(new QTableWidget(0, ColumnCount, this)), m_progress(new QLabel(this)) {
    setObjectName(QStringLiteral("FolderAuditView"));
    setWindowTitle(qtr("Check a folder"));
    QStringList titles;
    for (const char *title : columnTitles)
        titles << qtr(title);
    m_table->setHorizontalHeaderLabels(titles);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    // Key presses go to the focused table first, so the dialog has to filter them there to see
    // Enter.
    m_table->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addWidget(m_table, 1);
    resize(1100, 600);
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { emit openLog(QString::fromStdString(fileOfRow(row))); });
}

// The workers use this object, and destroying a std::thread that is still joinable ends the
// program, so they are joined first.
FolderAuditView::~FolderAuditView() {
    stop();
}

void FolderAuditView::stop() {
    // Set before joining; otherwise join() would wait until the workers had gone through the whole
    // folder.
    m_stop = true;
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
}

bool FolderAuditView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter are separate keys in Qt. currentRow() is -1 when no row is
        // current, and the key then takes its usual way.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_table->currentRow() >= 0) {
            emit openLog(QString::fromStdString(fileOfRow(m_table->currentRow())));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the unmarked path from the cell's user data, as the shown text may carry added marks; a
// row without a file cell gives an empty string.
std::string FolderAuditView::fileOfRow(int row) const {
    const QTableWidgetItem *item = m_table->item(row, FileColumn);
    return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void FolderAuditView::check(const std::string &folder, AuditSettings settings) {
    // The earlier workers must be gone before the flag is lowered again, or they would read false
    // and carry on.
    stop();
    m_stop = false;
    m_table->setRowCount(0);
    // Shared by the workers, because they go on reading the list after this method has returned.
    auto logs = std::make_shared<const std::vector<std::string>>(logsUnder({folder}).logs);
    m_total = logs->size();
    m_done = 0;
    m_progress->setText(QString::fromStdString(fill(::tr("%1 of %2 logs checked"), {"0", std::to_string(m_total)})));
    // With no logs no row will ever arrive to end the run, so finished() is emitted here, before
    // check() returns: connect to it beforehand.
    if (m_total == 0) {
        emit finished();
        return;
    }
    // Lets a check in progress ask whether to stop. It is set before the workers start because
    // each takes its own copy of the settings.
    settings.stopRequested = [this] { return m_stop.load(); };
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    // hardware_concurrency() may return 0 when the number is unknown; one worker is then still
    // started.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Never more workers than logs: 3 logs on 8 cores start 3 threads.
    for (unsigned w = 0; w < cores && w < m_total; ++w) {
        m_workers.emplace_back([this, logs, next, settings] {
            // The atomic increment hands each index to one worker. With 2 logs, the workers draw 0
            // and 1; the next draw gives 2, which is not below the size, and ends that worker's
            // loop.
            for (std::size_t i; !m_stop && (i = (*next)++) < logs->size();) {
                LogSummary summary = summarizeLog((*logs)[i], settings);
                // A summary finished after a stop is dropped, since it may come from a check that
                // was cut short.
                if (m_stop)
                    return;
                // Widgets may be touched only on the window's thread, so the row is queued to its
                // event loop and the summary moves along with the call.
                QMetaObject::invokeMethod(
                    this, [this, summary = std::move(summary)] { addRow(summary); }, Qt::QueuedConnection);
            }
        });
    }
}

void FolderAuditView::addRow(const LogSummary &summary) {
    // Sorting is off while a row is filled, or the row would move between its cells.
    const bool sorting = m_table->isSortingEnabled();
    m_table->setSortingEnabled(false);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *verdict = new VerdictItem;
    verdict->setText(QString::fromStdString(summary.verdict));
    verdict->setData(Qt::UserRole, rankOf(summary.verdictKind));
    // A log without a verdict borrows the shape of a failed one.
    verdict->setIcon(QIcon(VerdictLine::shape(summary.verdictKind.value_or(VerdictKind::Failed))));
    const bool good = summary.verdictKind == VerdictKind::Passed;
    const bool bad = !summary.verdictKind || *summary.verdictKind == VerdictKind::Failed ||
                     *summary.verdictKind == VerdictKind::NotTrusted || *summary.verdictKind == VerdictKind::Incomplete;
    // Passed with problems and nothing checked are neither good nor bad and keep the table's
    // normal text colour.
    if (good || bad)
        verdict->setForeground(good ? clGreen : clRed);
    m_table->setItem(row, VerdictColumn, verdict);
    auto *file = new QTableWidgetItem(fromUtf8(summary.file));
    // The path as it is, for opening the file; the text shown above has gone through
    // visibleText().
    file->setData(Qt::UserRole, QString::fromStdString(summary.file));
    m_table->setItem(row, FileColumn, file);
    m_table->setItem(row, KindColumn, new QTableWidgetItem(QString::fromStdString(summary.kind)));
    std::string units;
    for (const std::string &unit : summary.unitIds)
        units += (units.empty() ? "" : ", ") + unit;
    m_table->setItem(row, UnitColumn, new QTableWidgetItem(fromUtf8(units)));
    m_table->setItem(row, StandingColumn,
                     new QTableWidgetItem(QString::fromStdString(summary.keyStanding.value_or(""))));
    m_table->setItem(row, LabelColumn, new QTableWidgetItem(fromUtf8(summary.keyLabel)));
    m_table->setItem(row, PassedColumn, numberItem(summary.rowsPassed));
    m_table->setItem(row, FailedColumn, numberItem(summary.rowsFailed));
    m_table->setItem(row, ProblemsColumn, numberItem(static_cast<long long>(summary.problems)));
    m_table->setItem(row, FirstProblemColumn, new QTableWidgetItem(fromUtf8(summary.firstProblem)));
    // Turning sorting back on may move the new row at once, so the row number must not be used
    // after this.
    m_table->setSortingEnabled(sorting);
    ++m_done;
    m_progress->setText(
        QString::fromStdString(fill(::tr("%1 of %2 logs checked"), {std::to_string(m_done), std::to_string(m_total)})));
    // Rows arrive in the order their checks end, so the count, not the last index, tells that the
    // run is complete.
    if (m_done == m_total) {
        m_table->resizeColumnsToContents();
        emit finished();
    }
}

// Runs the event loop in slices of up to 50 ms, because the queued rows could not arrive if this
// thread simply slept. Returns false when the time ran out first, and true at once for a folder
// without logs.
bool FolderAuditView::waitUntilDone(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (m_done < m_total && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return m_done == m_total;
}
