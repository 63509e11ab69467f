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

    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit findingChosen(m_list->row(item)); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit findingChosen(m_list->row(item)); });
    connect(m_previous, &QPushButton::clicked, this, &FindingsPanel::previousProblem);
    connect(m_next, &QPushButton::clicked, this, &FindingsPanel::nextProblem);
    connect(m_problemsOnly, &QCheckBox::toggled, this, &FindingsPanel::problemsOnlyChanged);
    setDetail("");
}

void FindingsPanel::setFindings(const std::vector<Entry> &findings) {
    m_list->clear();
    for (const Entry &finding : findings) {
        // The kind is said in words, so that it reads without colour.
        auto *item =
            new QListWidgetItem(QString::fromStdString(fill(finding.problem ? ::tr("Problem: %1") : ::tr("Note: %1"), {visibleText(finding.text)})));
        m_list->addItem(item);
    }
}

void FindingsPanel::setDetail(const std::string &text) {
    m_detail->setCaption(visibleLines(text));
}

std::string FindingsPanel::detailText() const {
    return m_detail->caption();
}
