#include "FindingsPanel.h"
#include "marks/VisibleText.h"

#include "ui/WindowText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace logcheck;

FindingsPanel::FindingsPanel(QWidget *parent)
    : QWidget(parent), m_detail(new Label(this)), m_list(new QListWidget(this)),
      m_previous(new QPushButton(qtr("Previous problem"), this)), m_next(new QPushButton(qtr("Next problem"), this)),
      m_problemsOnly(new QCheckBox(qtr("Show problems only"), this)) {
    setObjectName(QStringLiteral("FindingsPanel1"));
    setFixedHeight(stripHeight);
    m_detail->setAutoSize(false);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A finding is a sentence: it wraps within the strip rather than running on behind a scroll bar.
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_previous->setToolTip(qtr("Shift+F8"));
    m_next->setToolTip(qtr("F8"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_problemsOnly);
    buttons->addStretch();
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_detail, 0, 0, 1, 2);
    layout->addWidget(m_list, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->setColumnStretch(0, 1);

    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(m_previous, &QPushButton::clicked, this, &FindingsPanel::previousProblem);
    connect(m_next, &QPushButton::clicked, this, &FindingsPanel::nextProblem);
    connect(m_problemsOnly, &QCheckBox::toggled, this, &FindingsPanel::problemsOnlyChanged);
    setDetail("");
    setProblemNavigation(false);
}

void FindingsPanel::setFindings(const std::vector<Entry> &findings, const std::string &failure) {
    m_list->clear();
    m_order.clear();
    // The problems first, so that one problem of a large log never waits behind its notes; what a failed check
    // means after them, so that the line at fault keeps the top; then the notes, each kind in the order found.
    const auto add = [this](const std::string &text, bool problem, int index) {
        // The kind is said in words, so that it reads without colour.
        m_list->addItem(
            QString::fromStdString(fill(problem ? ::tr("Problem: %1") : ::tr("Note: %1"), {visibleText(text)})));
        m_order.push_back(index);
    };
    for (std::size_t i = 0; i < findings.size(); ++i)
        if (findings[i].problem)
            add(findings[i].text, true, static_cast<int>(i));
    if (!failure.empty())
        add(failure, true, failureEntry);
    for (std::size_t i = 0; i < findings.size(); ++i)
        if (!findings[i].problem)
            add(findings[i].text, false, static_cast<int>(i));
}

void FindingsPanel::choose(int listRow) {
    if (listRow < 0 || static_cast<std::size_t>(listRow) >= m_order.size())
        return;
    // The failure names the failed rows: choosing it goes to the first of them, as the next problem does.
    if (m_order[static_cast<std::size_t>(listRow)] == failureEntry)
        emit nextProblem();
    else
        emit findingChosen(m_order[static_cast<std::size_t>(listRow)]);
}

void FindingsPanel::setProblemNavigation(bool on) {
    m_previous->setEnabled(on);
    m_next->setEnabled(on);
    m_problemsOnly->setEnabled(on || m_problemsOnly->isChecked());
}

void FindingsPanel::setDetail(const std::string &text) {
    m_detail->setCaption(visibleLines(text));
}

std::string FindingsPanel::detailText() const {
    return m_detail->caption();
}
