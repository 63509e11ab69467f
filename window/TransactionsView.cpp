#include "TransactionsView.h"
#include "marks/VisibleText.h"

#include "evidence/EvidenceText.h"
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

// The texts of this view, together so that they are found in one place. The export's words stay English in every
// language (a spreadsheet reads them); the view shows them through tr().
const char *const windowTitleText = N_("Transactions");
const char *const exportButtonText = N_("Export transactions\u2026");
const char *const noTransactionsText = N_("No transactions: the last check found no transaction among the rows that passed.");
const char *const summaryText = N_("%1 transactions, from the rows that passed; choose one to select its rows in the grid.");
const char *const oneSummaryText = N_("1 transaction, from the rows that passed; choose it to select its rows in the grid.");
const char *const unknownText = N_("unknown");
const char *const yesText = N_("yes");
const char *const noText = N_("no");
const std::vector<const char *> columnTitles{
    N_("Transaction ID"), N_("Channel"),     N_("Identification"), N_("Start"), N_("End"),           N_("Duration"),
    N_("Start reading"),  N_("End reading"), N_("Energy"),         N_("Rows"),  N_("Average power"), N_("Complete")};
const char *const exportTitleLine = "Transaction ID;Channel;Identification;Start time;End time;Duration (s);"
                                    "Start reading (Wh);End reading (Wh);Energy (Wh);Energy (kWh);"
                                    "Average power (W);Complete;Rows";

// "12,345 Wh", the reading exact to the watt-hour as the signer wrote it; "12.345 Wh" in German.
std::string wattHours(std::optional<std::int64_t> value) {
    if (!value)
        return tr(unknownText);
    const std::uint64_t size = *value < 0 ? 0 - static_cast<std::uint64_t>(*value) : static_cast<std::uint64_t>(*value);
    return (*value < 0 ? "-" : "") + groupedNumber(size) + " Wh";
}

std::string duration(std::optional<std::int64_t> seconds) {
    if (!seconds)
        return tr(unknownText);
    const std::int64_t s = *seconds < 0 ? -*seconds : *seconds;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", *seconds < 0 ? "-" : "", static_cast<long long>(s / 3600),
                  static_cast<long long>(s % 3600 / 60), static_cast<long long>(s % 60));
    return text;
}

// "1-9 11 13-20": the grid rows of a transaction, neighbours as ranges.
std::string plainRowRanges(const std::vector<int> &rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        if (!text.empty())
            text += ' ';
        text += std::to_string(rows[i]);
        if (last > i)
            text += '-' + std::to_string(rows[last]);
        i = last + 1;
    }
    return text;
}

std::string orUnknown(const std::optional<std::int64_t> &value) {
    return value ? std::to_string(*value) : std::string(unknownText);
}

} // namespace

std::vector<std::string> transactionCells(const TransactionSummary &t) {
    std::string energy = tr(unknownText);
    if (t.energyWh)
        energy = localNumber(static_cast<double>(*t.energyWh) / 1000.0, 2) + " kWh (" + wattHours(t.energyWh) + ")";
    std::string power = tr(unknownText);
    if (t.averagePowerW)
        power = localNumber(*t.averagePowerW / 1000.0, 2) + " kW";
    return {t.id,
            t.channel,
            t.identification,
            t.startTime,
            t.endTime,
            duration(t.durationSeconds),
            wattHours(t.startReadingWh),
            wattHours(t.endReadingWh),
            energy,
            plainRowRanges(t.rows),
            power,
            tr(t.complete ? yesText : noText)};
}

std::vector<std::string> transactionExportLines(const std::vector<TransactionSummary> &transactions) {
    std::vector<std::string> lines{exportTitleLine};
    for (const TransactionSummary &t : transactions) {
        std::string kwh = unknownText;
        if (t.energyWh) {
            char text[48];
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(*t.energyWh) / 1000.0);
            kwh = text;
        }
        const std::string power =
            t.averagePowerW ? std::to_string(std::llround(*t.averagePowerW)) : std::string(unknownText);
        lines.push_back(t.id + ';' + t.channel + ';' + t.identification + ';' + t.startTime + ';' + t.endTime + ';' +
                        orUnknown(t.durationSeconds) + ';' + orUnknown(t.startReadingWh) + ';' +
                        orUnknown(t.endReadingWh) + ';' + orUnknown(t.energyWh) + ';' + kwh + ';' + power + ';' +
                        (t.complete ? yesText : noText) + ';' + plainRowRanges(t.rows));
    }
    return lines;
}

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

    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            emit transactionChosen(row);
    });
    connect(m_export, &QPushButton::clicked, this, &TransactionsView::exportRequested);
    setTransactions({}, "");
}

void TransactionsView::fitColumnsOnScreen() {
    // Before the person has placed the view, it opens wide enough to show every column (German titles are
    // longer than English ones), as far as the screen allows; once shown, its size is the person's.
    if (isVisible())
        return;
    const QMargins margins = layout()->contentsMargins();
    const int needed = m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() + margins.right();
    const int available = screen() ? screen()->availableGeometry().width() - 40 : needed;
    resize(std::max(width(), std::min(needed, available)), height());
}

void TransactionsView::setTransactions(const std::vector<TransactionSummary> &transactions,
                                       const std::string &fileName) {
    const QSignalBlocker quiet(m_table);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(transactions.size()));
    for (std::size_t row = 0; row < transactions.size(); ++row) {
        const std::vector<std::string> cells = transactionCells(transactions[row]);
        for (std::size_t col = 0; col < cells.size(); ++col)
            m_table->setItem(static_cast<int>(row), static_cast<int>(col),
                             new QTableWidgetItem(QString::fromStdString(visibleText(cells[col]))));
    }
    m_table->resizeColumnsToContents();
    fitColumnsOnScreen();
    m_export->setEnabled(!transactions.empty());
    if (transactions.empty())
        m_summary->setText(qtr(noTransactionsText));
    else if (transactions.size() == 1)
        m_summary->setText(qtr(oneSummaryText));
    else
        m_summary->setText(QString::fromStdString(
            fill(::tr(summaryText), {countText(static_cast<long long>(transactions.size()))})));
    QString title = qtr(windowTitleText);
    if (!fileName.empty())
        title += QStringLiteral(" \u2014 ") + QString::fromStdString(visibleText(fileName));
    setWindowTitle(title);
}

std::string TransactionsView::cellText(int row, int col) const {
    const QTableWidgetItem *item = m_table->item(row, col);
    return item ? item->text().toStdString() : std::string();
}
