#include "StringGrid.h"

#include "GridDelegate.h"
#include "GridModel.h"

#include "ErrorReport.h"
#include "WindowText.h"
#include "errors/AppError.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>
#include <exception>

using namespace logcheck;

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), m_model(new GridModel(*this)) {
    setModel(m_model);
    setItemDelegate(new GridDelegate(*this));
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setHighlightSections(false);
    }
    horizontalHeader()->setSectionsClickable(false);
    // Every row has the same height: the view never measures rows, whatever their number.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(m_numberColWidth);
    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner != nullptr) {
        m_corner->installEventFilter(this);
        connect(m_model, &QAbstractItemModel::headerDataChanged, m_corner, [this] { m_corner->update(); });
    }
}

StringGrid::~StringGrid() = default;

int StringGrid::rowCount() const {
    return m_model->cells().rowCount();
}

void StringGrid::setRowCount(int count) {
    m_model->setRowCount(count);
}

int StringGrid::colCount() const {
    return m_model->cells().colCount();
}

void StringGrid::setColCount(int count) {
    m_model->setColCount(count);
}

std::string_view StringGrid::cell(int col, int row) const {
    return m_model->cells().cell(col, row);
}

void StringGrid::setCell(int col, int row, std::string_view text) {
    m_model->setCell(col, row, text);
}

const CellTable &StringGrid::cells() const {
    return m_model->cells();
}

void StringGrid::showCells(const CellTable *cells) {
    m_model->show(cells);
}

void StringGrid::adoptCells(CellTable cells) {
    m_model->adopt(std::move(cells));
}

void StringGrid::checkColumn(int col) const {
    if (col < 0 || col >= colCount())
        throw AppError("Grid column out of range: " + std::to_string(col));
}

int StringGrid::colWidth(int col) const {
    checkColumn(col);
    return col == 0 ? m_numberColWidth : horizontalHeader()->sectionSize(col - 1);
}

void StringGrid::setColWidth(int col, int width) {
    checkColumn(col);
    if (col == 0) {
        m_numberColWidth = width;
        verticalHeader()->setFixedWidth(width);
    } else {
        horizontalHeader()->resizeSection(col - 1, width);
    }
}

void StringGrid::setDefaultColWidth(int width) {
    m_defaultColWidth = width;
    horizontalHeader()->setDefaultSectionSize(width);
    m_numberColWidth = width;
    verticalHeader()->setFixedWidth(width);
}

int StringGrid::textWidth(std::string_view text) const {
    return fontMetrics().horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QColor StringGrid::selectedColor() const {
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void StringGrid::setSelectedColor(const QColor &colour) {
    QPalette changed = palette();
    changed.setColor(QPalette::Highlight, colour);
    setPalette(changed);
}

void StringGrid::selectRows(int firstRow, int lastRow) {
    if (firstRow < 1 || lastRow < firstRow || lastRow >= rowCount() || colCount() < 2)
        throw AppError("Grid rows out of range: " + std::to_string(firstRow) + " to " + std::to_string(lastRow));
    const QItemSelection rows(m_model->index(firstRow - 1, 0), m_model->index(lastRow - 1, colCount() - 2));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void StringGrid::refreshRowMarks() {
    m_model->refreshRowHeaders();
}

int StringGrid::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void StringGrid::goToRow(int row) {
    if (row < 1 || row >= rowCount() || colCount() < 2)
        return;
    const QModelIndex target = m_model->index(row - 1, 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void StringGrid::selectRowSet(const std::vector<int> &rows) {
    if (colCount() < 2)
        return;
    QItemSelection selection;
    int first = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] < 1 || rows[i] >= rowCount())
            continue;
        // Runs of neighbouring rows go in as one range: a long transaction is one range, not thousands.
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1 && rows[last + 1] < rowCount())
            ++last;
        selection.select(m_model->index(rows[i] - 1, 0), m_model->index(rows[last] - 1, colCount() - 2));
        if (first == 0)
            first = rows[i];
        i = last;
    }
    if (first == 0) {
        clearSelection();
        return;
    }
    const QModelIndex target = m_model->index(first - 1, 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void StringGrid::setFixedRows(int count) {
    if (count != 1)
        throw AppError("The grid has exactly one title row, not " + std::to_string(count));
}

void StringGrid::setFixedCols(int count) {
    if (count != 1)
        throw AppError("The grid has exactly one numbering column, not " + std::to_string(count));
}

bool StringGrid::colSizing() const {
    return horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive;
}

void StringGrid::setColSizing(bool on) {
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

QColor StringGrid::prepareCanvas(int col, int row, GridDrawState state, const QColor &standard) {
    m_canvas.setFontColor(standard);
    if (m_prepareCanvas) {
        // Painting must go on whatever the hook does; its error is reported once painting is over.
        try {
            m_prepareCanvas(this, col, row, state);
        } catch (const std::exception &error) {
            ErrorReport::reportLater(error.what());
        } catch (...) {
            ErrorReport::reportLater(::tr("Unknown error"));
        }
    }
    return m_canvas.fontColor();
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_corner) {
        switch (event->type()) {
        case QEvent::Paint:
            paintCorner();
            return true;
        // Cell (0, 0) is a title like the others: clicking it selects nothing.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::paintCorner() {
    QStyleOptionHeader option;
    option.initFrom(m_corner);
    option.rect = m_corner->rect();
    option.state |= QStyle::State_Raised;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (rowCount() > 0 && colCount() > 0) {
        option.text = gridTitleText(cell(0, 0));
    }
    const QColor standard = option.palette.color(QPalette::ButtonText);
    option.palette.setColor(QPalette::ButtonText, prepareCanvas(0, 0, GridDrawState{false, false, true}, standard));
    QPainter painter(m_corner);
    m_corner->style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
}
