#include "StringGrid.h"

#include "AppError.h"
#include "ErrorReport.h"
#include "WindowText.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <exception>

// The grid's cells for Qt's view: view row r and column c show grid cell (c + 1, r + 1); the title row
// and the numbering column are the headers' data.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(StringGrid &grid) : QAbstractTableModel(&grid), m_grid(grid) {
        m_flush.setSingleShot(true);
        m_flush.setInterval(0);
        QObject::connect(&m_flush, &QTimer::timeout, this, [this] { flushChanges(); });
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : std::max(0, m_cells.rowCount() - 1);
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : std::max(0, m_cells.colCount() - 1);
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_grid.shownText() ? shown(index.column() + 1, index.row() + 1)
                                      : text(index.column() + 1, index.row() + 1);
        case Qt::ToolTipRole:
            return toolTip(index.row() + 1);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const int col = orientation == Qt::Horizontal ? section + 1 : 0;
        const int row = orientation == Qt::Horizontal ? 0 : section + 1;
        switch (role) {
        case Qt::DisplayRole:
            return row == 0 ? title(col) : text(col, row);
        case Qt::DecorationRole:
            return orientation == Qt::Vertical ? markIcon(m_grid.rowMark(row)) : QVariant();
        case Qt::ToolTipRole:
            return orientation == Qt::Vertical ? toolTip(row) : QVariant();
        case Qt::ForegroundRole: {
            QHeaderView *header = orientation == Qt::Horizontal ? m_grid.horizontalHeader() : m_grid.verticalHeader();
            const QColor standard = header->palette().color(QPalette::ButtonText);
            const QColor colour = m_grid.prepareCanvas(col, row, GridDrawState{false, false, true}, standard);
            return colour == standard ? QVariant() : QVariant(QBrush(colour));
        }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    const CellTable &cells() const { return m_cells; }

    void setRowCount(int count) {
        if (count < 0)
            throw AppError("Grid row count out of range: " + std::to_string(count));
        const int before = rowCount();
        const int after = std::max(0, count - 1);
        const bool titleRowChanges = (m_cells.rowCount() > 0) != (count > 0);
        if (after > before) {
            beginInsertRows(QModelIndex(), before, after - 1);
            m_cells.setRowCount(count);
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows(QModelIndex(), after, before - 1);
            m_cells.setRowCount(count);
            endRemoveRows();
        } else {
            m_cells.setRowCount(count);
        }
        if (titleRowChanges)
            markChanged(0);
    }

    void setColCount(int count) {
        if (count < 0)
            throw AppError("Grid column count out of range: " + std::to_string(count));
        const int before = columnCount();
        const int after = std::max(0, count - 1);
        const bool numberColChanges = (m_cells.colCount() > 0) != (count > 0);
        if (after > before) {
            beginInsertColumns(QModelIndex(), before, after - 1);
            m_cells.setColCount(count);
            endInsertColumns();
        } else if (after < before) {
            beginRemoveColumns(QModelIndex(), after, before - 1);
            m_cells.setColCount(count);
            endRemoveColumns();
        } else {
            m_cells.setColCount(count);
        }
        if (numberColChanges && m_cells.rowCount() > 0) {
            markChanged(0);
            markChanged(m_cells.rowCount() - 1);
        }
    }

    void setCell(int col, int row, std::string_view text) {
        m_cells.setCell(col, row, text);
        markChanged(row);
    }

    void refreshRowHeaders() {
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

private:
    QVariant toolTip(int row) const {
        const std::string tip = m_grid.rowToolTip(row);
        return tip.empty() ? QVariant() : QVariant(QString::fromStdString(tip));
    }

    // Shapes rather than colours, drawn once: a tick, a cross, a triangle with a bar.
    static QVariant markIcon(RowMark mark) {
        static const std::array<QPixmap, 4> icons = [] {
            std::array<QPixmap, 4> made;
            for (int kind = 1; kind < 4; ++kind) {
                QPixmap pixmap(12, 12);
                pixmap.fill(Qt::transparent);
                QPainter painter(&pixmap);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(QColor(0, 0, 0), 2));
                if (kind == static_cast<int>(RowMark::Passed)) {
                    painter.drawPolyline(QPolygonF({QPointF(1.5, 6.5), QPointF(4.5, 10), QPointF(10.5, 2)}));
                } else if (kind == static_cast<int>(RowMark::Failed)) {
                    painter.drawLine(QPointF(2, 2), QPointF(10, 10));
                    painter.drawLine(QPointF(10, 2), QPointF(2, 10));
                } else {
                    painter.setPen(QPen(QColor(0, 0, 0), 1.2));
                    painter.drawPolygon(QPolygonF({QPointF(6, 1), QPointF(11, 11), QPointF(1, 11)}));
                    painter.drawLine(QPointF(6, 4.5), QPointF(6, 8));
                }
                made[static_cast<std::size_t>(kind)] = pixmap;
            }
            return made;
        }();
        return mark == RowMark::None ? QVariant() : QVariant(icons[static_cast<std::size_t>(mark)]);
    }

    // The title row in the person's language; its cells keep the laid-down titles.
    QVariant title(int col) const {
        if (col >= m_cells.colCount() || m_cells.rowCount() == 0)
            return {};
        return gridTitleText(m_cells.cell(col, 0));
    }

    QVariant shown(int col, int row) const {
        if (col >= m_cells.colCount() || row >= m_cells.rowCount())
            return {};
        return QString::fromStdString(m_grid.shownText()(col, row, m_cells.cell(col, row)));
    }

    QVariant text(int col, int row) const {
        if (col >= m_cells.colCount() || row >= m_cells.rowCount())
            return {};
        const std::string_view bytes = m_cells.cell(col, row);
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    // Views learn of changed texts once per turn of the event loop, not once per cell: filling a
    // million rows cell by cell must not cost a million notifications each.
    void markChanged(int row) {
        m_firstChanged = std::min(m_firstChanged, row);
        m_lastChanged = std::max(m_lastChanged, row);
        if (!m_flush.isActive())
            m_flush.start();
    }

    void flushChanges() {
        const int first = m_firstChanged;
        const int last = std::min(m_lastChanged, m_cells.rowCount() - 1);
        m_firstChanged = INT_MAX;
        m_lastChanged = -1;
        if (first > last)
            return;
        if (first == 0 && columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        const int firstData = std::max(first, 1) - 1;
        const int lastData = last - 1;
        if (firstData <= lastData) {
            emit headerDataChanged(Qt::Vertical, firstData, lastData);
            if (columnCount() > 0)
                emit dataChanged(index(firstData, 0), index(lastData, columnCount() - 1), {Qt::DisplayRole});
        }
    }

    StringGrid &m_grid;
    CellTable m_cells;
    QTimer m_flush;
    int m_firstChanged = INT_MAX;
    int m_lastChanged = -1;
};

namespace {

// Lets the grid's hook choose each data cell's text colour. The colour is used for the selected state
// too, so a selected row keeps its text colour on the selection background.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(StringGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool selected = option->state.testFlag(QStyle::State_Selected);
        const GridDrawState state{selected, option->state.testFlag(QStyle::State_HasFocus), false};
        const QColor standard = option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor colour = m_grid.prepareCanvas(index.column() + 1, index.row() + 1, state, standard);
        if (colour != standard) {
            option->palette.setColor(QPalette::Text, colour);
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }

private:
    StringGrid &m_grid;
};

} // namespace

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
