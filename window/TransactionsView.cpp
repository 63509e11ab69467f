/*
 * Lists a check's transactions in a window of its own and reports which one is chosen or that an
 * export is wanted. A new list updates the summary, title and export button at once, but a hidden
 * view puts off building the table until it is shown or its table is read. Until then it holds
 * only a pointer to the caller's list. Filling the table also sizes the columns and, before the
 * view is shown, widens the window to fit them.
 */
#include "TransactionsView.h"
#include "marks/VisibleText.h"

#include "present/TransactionText.h"
#include "ui/WindowText.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace logcheck;

namespace {

// The texts of this view's own frame; the transactions' own texts and their export come from TransactionText.
const char *const windowTitleText = N_("Transactions");
const char *const exportButtonText = N_("Export transactions\u2026");
const char *const noCheckText = N_("No transactions yet: check a transaction log to see its charging sessions here.");
const char *const eventLogText = N_("No transactions: the last check was of an event log, which records events.");
const char *const noTransactionsText =
    N_("No transactions: the last check found no transaction among the rows that passed.");
// One transaction has a sentence of its own below, since only this text has a place for the count.
const char *const summaryText =
    N_("%1 transactions, from the rows that passed; choose one to select its rows in the grid.");
const char *const oneSummaryText =
    N_("1 transaction, from the rows that passed; choose it to select its rows in the grid.");
// The order must follow the cells of transactionCells, which fillTable places by position; the
// number of titles sets the number of columns.
const std::vector<const char *> columnTitles{
    N_("Transaction ID"), N_("Channel"),     N_("Identification"), N_("Start"), N_("End"),           N_("Duration"),
    N_("Start reading"),  N_("End reading"), N_("Energy"),         N_("Rows"),  N_("Average power"), N_("Complete")};

} // namespace

TransactionsView::TransactionsView(QWidget *parent)
    : QWidget(parent, Qt::Window), m_summary(new QLabel(this)), m_table(new QTableWidget(this)),
      m_export(new QPushButton(qtr(exportButtonText), this)) {
    setObjectName(QStringLiteral("TransactionsView1"));
    m_table->setObjectName(QStringLiteral("TransactionsTable"));
    m_table->setColumnCount(static_cast<int>(columnTitles.size()));
    QStringList titles;
    for (const char *title : columnTitles)
        titles << qtr(title);
    m_table->setHorizontalHeaderLabels(titles);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(m_export);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    // Small enough for a laptop's screen beside nothing else; the person makes it larger.
    resize(960, 320);

    // Fires for keyboard moves as well as clicks, with row -1 when no cell is current. The row
    // serves as the index into the transactions, because fillTable writes them in list order.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            emit transactionChosen(row);
    });
    connect(m_export, &QPushButton::clicked, this, &TransactionsView::exportRequested);
    // The temporary list is gone after this call; that is harmless because an empty list is
    // filled, and its pointer dropped, before the call returns.
    setTransactions({}, "");
}

void TransactionsView::fitColumnsOnScreen() {
    // Before the person has placed the view, it opens wide enough to show every column (German titles are
    // longer than English ones), as far as the screen allows; once shown, its size is the person's.
    if (isVisible())
        return;
    const QMargins margins = layout()->contentsMargins();
    // A lambda, not a value, because the columns may be narrowed below and the final resize needs
    // the new width.
    const auto needed = [&] {
        return m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() +
               style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() + margins.right();
    };
    // Without a screen the limit equals the need, so no title is broken.
    const int available = screen() ? screen()->availableGeometry().width() - 40 : needed();
    // Where the columns are wider than the screen, a title wider than its column's cells goes onto two lines, at
    // the blank nearest its middle, so that the last column is not pushed out of view.
    if (needed() > available) {
        bool broken = false;
        for (int col = 0; col < m_table->columnCount(); ++col) {
            QTableWidgetItem *title = m_table->horizontalHeaderItem(col);
            // A title broken by an earlier fill is left alone, so it never gets a third line.
            if (title == nullptr || title->text().contains(QLatin1Char('\n')))
                continue;
            const QString text = title->text();
            // For "Start reading", 13 characters, the middle is 6: the blank before it is at 5,
            // none follows, and the title breaks there. "Transaction ID" has its only blank after
            // the middle, at 11. A single word gives -1 and stays whole.
            const int middle = static_cast<int>(text.size() / 2);
            const int before = static_cast<int>(text.lastIndexOf(QLatin1Char(' '), middle));
            const int after = static_cast<int>(text.indexOf(QLatin1Char(' '), middle));
            const int blank = before < 0                          ? after
                              : after < 0                         ? before
                              : middle - before <= after - middle ? before
                                                                  : after;
            int cells = 0;
            // Only the first 500 rows are measured, which bounds the work for a long list.
            for (int row = 0; row < std::min(m_table->rowCount(), 500); ++row)
                if (const QTableWidgetItem *item = m_table->item(row, col))
                    cells = std::max(cells, m_table->fontMetrics().horizontalAdvance(item->text()));
            const QFontMetrics titleFont = m_table->horizontalHeader()->fontMetrics();
            // Where the cells are at least as wide as the title, breaking it would not narrow the
            // column.
            if (blank < 0 || cells >= titleFont.horizontalAdvance(text))
                continue;
            title->setText(text.left(blank) + QLatin1Char('\n') + text.mid(blank + 1));
            broken = true;
        }
        if (broken)
            m_table->resizeColumnsToContents();
    }
    // The view is never made narrower: at width 960, a need of 800 leaves 960, while a need of
    // 1300 with 1240 available gives 1240.
    resize(std::max(width(), std::min(needed(), available)), height());
}

// The list is not copied. A caller passing a non-empty list to a hidden view must keep it alive
// and in place until the table is filled or another list is set.
void TransactionsView::setTransactions(const std::vector<TransactionSummary> &transactions, const std::string &fileName,
                                       bool eventLog) {
    m_unfilled = &transactions;
    // An empty list leaves nothing to point to: the table is emptied now.
    if (transactions.empty() || isVisible())
        fillTable();
    m_export->setEnabled(!transactions.empty());
    // An empty file name means nothing has been checked yet, and eventLog then has no effect.
    if (transactions.empty())
        m_summary->setText(qtr(fileName.empty() ? noCheckText : eventLog ? eventLogText : noTransactionsText));
    else if (transactions.size() == 1)
        m_summary->setText(qtr(oneSummaryText));
    else
        m_summary->setText(
            QString::fromStdString(fill(::tr(summaryText), {countText(static_cast<long long>(transactions.size()))})));
    QString title = qtr(windowTitleText);
    if (!fileName.empty())
        title += QStringLiteral(" \u2014 ") + QString::fromStdString(visibleText(fileName));
    setWindowTitle(title);
}

// Does nothing unless a list is waiting, so it can be called before every use of the table.
void TransactionsView::fillTable() {
    if (m_unfilled == nullptr)
        return;
    const std::vector<TransactionSummary> &transactions = *m_unfilled;
    // Cleared first, so the caller's list is not reached again once this fill ends.
    m_unfilled = nullptr;
    // Emptying and refilling can change the current cell; unblocked, that would send
    // transactionChosen without anyone having chosen.
    const QSignalBlocker quiet(m_table);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(transactions.size()));
    for (std::size_t row = 0; row < transactions.size(); ++row) {
        const std::vector<std::string> cells = transactionCells(transactions[row]);
        for (std::size_t col = 0; col < cells.size(); ++col)
            m_table->setItem(static_cast<int>(row), static_cast<int>(col),
                             new QTableWidgetItem(QString::fromStdString(visibleText(cells[col]))));
    }
    // Columns take their widths from the new cells first, since fitColumnsOnScreen adds those
    // widths up.
    m_table->resizeColumnsToContents();
    fitColumnsOnScreen();
}

// Fills a waiting list first, so readers see the latest transactions even while the view is
// hidden.
QTableWidget *TransactionsView::table() const {
    // Filling changes what the table shows, not what the view holds.
    const_cast<TransactionsView *>(this)->fillTable();
    return m_table;
}

// The fill comes before the base call because fitColumnsOnScreen returns early once the view is
// visible.
void TransactionsView::setVisible(bool visible) {
    if (visible)
        fillTable();
    QWidget::setVisible(visible);
}

// Gives an empty string for a cell outside the table as for one without an item. Going through
// table() may trigger the pending fill.
std::string TransactionsView::cellText(int row, int col) const {
    const QTableWidgetItem *item = table()->item(row, col);
    return item ? item->text().toStdString() : std::string();
}
