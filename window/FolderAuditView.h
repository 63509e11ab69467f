#pragma once

#include "audit/LogSummary.h"

#include <QDialog>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QTableWidget;

// "Check a folder…": every log under a folder checked on all cores against the key register, one row per log with
// its verdict's shape and word, file, kind, unit ids, key standing and label, rows passed and failed, problems and the
// first problem. The table sorts by any column; Enter (or a double click) opens the log in the window.
class FolderAuditView : public QDialog {
    Q_OBJECT

public:
    explicit FolderAuditView(QWidget *parent = nullptr);
    // Ends a check still under way: no further log is started, the running verifiers are ended.
    ~FolderAuditView() override;

    // Checks the logs under the folder with the settings; the rows come in as their logs are checked.
    void check(const std::string &folder, logcheck::AuditSettings settings);
    // Blocks until every log has its row (for tests and scripts); rows arrive through the event loop.
    bool waitUntilDone(int milliseconds);

    QTableWidget *table() const { return m_table; }
    // The file of a table row, as it sorts now.
    std::string fileOfRow(int row) const;

signals:
    // The person asked to see a log in the window.
    void openLog(const QString &path);
    // Every log has its row.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRow(const logcheck::LogSummary &summary);
    void stop();

    QTableWidget *m_table;
    QLabel *m_progress;
    std::vector<std::thread> m_workers;
    std::atomic<bool> m_stop{false};
    std::size_t m_total = 0;
    std::size_t m_done = 0;
};
