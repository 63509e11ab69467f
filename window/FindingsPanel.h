#pragma once

#include "ui/Label.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

// The strip under the grid that says why the current row failed and lists the checks across the whole
// log. Choosing a finding, the problem buttons (F8 and Shift+F8 too) and "Show problems only" are told to
// the window, which moves through its grid.
class FindingsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 100;

    struct Entry {
        std::string text;
        bool problem; // a problem rather than a note
    };

    explicit FindingsPanel(QWidget *parent = nullptr);

    // The findings, problems first; choosing one tells the window its index in findings. A failed check's failure,
    // when not empty, follows the problems.
    void setFindings(const std::vector<Entry> &findings, const std::string &failure = {});
    // Whether Previous and Next problem, and Show problems only, have rows to go to; a box left ticked stays usable,
    // so that it can be unticked.
    void setProblemNavigation(bool on);
    // The line about the current row.
    void setDetail(const std::string &text);

    std::string detailText() const;
    QListWidget *list() const { return m_list; }
    QCheckBox *problemsOnly() const { return m_problemsOnly; }

signals:
    void findingChosen(int index);
    void previousProblem();
    void nextProblem();
    void problemsOnlyChanged(bool on);

private:
    void choose(int listRow);

    // For each list row, the finding's index, or failureEntry.
    static constexpr int failureEntry = -1;
    std::vector<int> m_order;
    Label *m_detail;
    QListWidget *m_list;
    QPushButton *m_previous;
    QPushButton *m_next;
    QCheckBox *m_problemsOnly;
};
