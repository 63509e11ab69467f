#pragma once

#include "present/TransactionText.h"

#include "transactions/Transactions.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// The charging sessions of the last check in a window of their own beside the main one, so that the grid keeps
// its place and size: one row per transaction with the values a bill is checked against. Choosing a row and
// "Export transactions…" are told to the main window, which selects the rows in its grid and saves the file.
class TransactionsView : public QWidget {
    Q_OBJECT

public:
    explicit TransactionsView(QWidget *parent);

    // Also names the checked file in the title; an empty list says that the log had none.
    // eventLog: the log checked was an event log, which holds no transactions.
    void setTransactions(const std::vector<logcheck::TransactionSummary> &transactions, const std::string &fileName,
                         bool eventLog = false);

    // The table, filled with the transactions first if it is not yet.
    QTableWidget *table() const;
    QPushButton *exportButton() const { return m_export; }
    // A row's cell as shown.
    std::string cellText(int row, int col) const;
    // Shown, the view fills its table first.
    void setVisible(bool visible) override;

signals:
    void transactionChosen(int index);
    void exportRequested();

private:
    // A large log has many transactions, and a table item per cell costs some hundred bytes: the table is filled
    // when the view is shown or its table is asked for, from the check's own list, which outlives the view of it
    // or is replaced first.
    void fillTable();
    void fitColumnsOnScreen();
    const std::vector<logcheck::TransactionSummary> *m_unfilled = nullptr;
    QLabel *m_summary;
    QTableWidget *m_table;
    QPushButton *m_export;
};
