/*
 * Serves one table of cells to Qt's view, split into data cells, column titles and row headers.
 * The table is either a caller's, read through a pointer, or the model's own, and the first write
 * to a caller's table moves the model to a copy. Changes of size are told to the view at once by
 * followCounts, while changes of text gather as one range of rows that a timer hands to
 * flushChanges. Colours, row marks, row tips and shown text are asked of the grid each time.
 */
#include "GridModel.h"

#include "StringGrid.h"

#include "MarkedText.h"
#include "WindowText.h"
#include "errors/AppError.h"
#include "present/ColumnHelpText.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <string>

using namespace logcheck;

GridModel::GridModel(StringGrid &grid) : QAbstractTableModel(&grid), m_grid(grid) {
    // A single shot of zero length fires when control is back in the event loop, so all marks made
    // in one handler go out together.
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    QObject::connect(&m_flush, &QTimer::timeout, this, [this] { flushChanges(); });
}

int GridModel::rowCount(const QModelIndex &parent) const {
    // Cells have no children, and Qt expects a table model to answer 0 for a valid parent.
    return parent.isValid() ? 0 : m_viewRows;
}

int GridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_viewCols;
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_grid.shownText() ? shown(index.column() + 1, index.row() + 1)
                                  : text(index.column() + 1, index.row() + 1);
    case Qt::ToolTipRole:
        return toolTip(index.row() + 1);
    case ShownBytesRole:
        return QByteArray::fromStdString(shownBytes(index.column() + 1, index.row() + 1));
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Header sections become grid cells: horizontal section 2 is cell (3, 0), vertical section 2
    // is cell (0, 3).
    const int col = orientation == Qt::Horizontal ? section + 1 : 0;
    const int row = orientation == Qt::Horizontal ? 0 : section + 1;
    switch (role) {
    case Qt::DisplayRole:
        return row == 0 ? title(col) : text(col, row);
    case Qt::DecorationRole:
        return orientation == Qt::Vertical ? markIcon(m_grid.rowMark(row)) : QVariant();
    case Qt::ToolTipRole:
        return orientation == Qt::Vertical ? toolTip(row) : titleToolTip(col);
    case Qt::ForegroundRole: {
        QHeaderView *header = orientation == Qt::Horizontal ? m_grid.horizontalHeader() : m_grid.verticalHeader();
        const QColor standard = header->palette().color(QPalette::ButtonText);
        const QColor colour = m_grid.prepareCanvas(col, row, GridDrawState{false, false, true}, standard);
        // No value leaves the header to its usual colour; a brush is given only when the hook
        // changed it.
        return colour == standard ? QVariant() : QVariant(QBrush(colour));
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

CellTable &GridModel::own() {
    // Copies only while a caller's table is shown. That table is never written to, and later
    // writes find m_cells already on m_own and copy nothing.
    if (m_cells != &m_own) {
        m_own = *m_cells;
        m_cells = &m_own;
    }
    return m_own;
}

// A null table means the model's own. Showing a caller's table empties m_own to free its cells, so
// cells must not point to m_own itself.
void GridModel::show(const CellTable *cells) {
    m_cells = cells != nullptr ? cells : &m_own;
    if (cells != nullptr)
        m_own = CellTable();
    followCounts();
    if (m_cells->rowCount() > 0) {
        // Marking the first and last rows is enough, because markChanged keeps only the lowest and
        // highest row and flushChanges reports all between.
        markChanged(0);
        markChanged(m_cells->rowCount() - 1);
    }
}

void GridModel::adopt(CellTable cells) {
    m_own = std::move(cells);
    show(nullptr);
}

// Call this after the table has its new size. The view's counts change between the begin and end
// calls, as Qt requires, so rowCount and columnCount answer from them and not from the table.
// Growth and shrinkage are reported at the far end: with 2 view columns and a table of 5, cols is
// 4 and columns 2 to 3 are inserted.
void GridModel::followCounts() {
    const int cols = std::max(0, m_cells->colCount() - 1);
    if (cols > m_viewCols) {
        beginInsertColumns(QModelIndex(), m_viewCols, cols - 1);
        m_viewCols = cols;
        endInsertColumns();
    } else if (cols < m_viewCols) {
        beginRemoveColumns(QModelIndex(), cols, m_viewCols - 1);
        m_viewCols = cols;
        endRemoveColumns();
    }
    const int rows = std::max(0, m_cells->rowCount() - 1);
    if (rows > m_viewRows) {
        beginInsertRows(QModelIndex(), m_viewRows, rows - 1);
        m_viewRows = rows;
        endInsertRows();
    } else if (rows < m_viewRows) {
        beginRemoveRows(QModelIndex(), rows, m_viewRows - 1);
        m_viewRows = rows;
        endRemoveRows();
    }
}

void GridModel::setRowCount(int count) {
    if (count < 0)
        throw AppError("Grid row count out of range: " + std::to_string(count));
    // Going from 0 rows to 1 brings titles but leaves the view at 0 rows, so followCounts reports
    // nothing and row 0 has to be marked.
    const bool titleRowChanges = (m_cells->rowCount() > 0) != (count > 0);
    own().setRowCount(count);
    followCounts();
    if (titleRowChanges)
        markChanged(0);
}

void GridModel::setColCount(int count) {
    if (count < 0)
        throw AppError("Grid column count out of range: " + std::to_string(count));
    // Likewise, going from 0 columns to 1 fills only the numbering column, which the view knows as
    // row headers and not as a column.
    const bool numberColChanges = (m_cells->colCount() > 0) != (count > 0);
    own().setColCount(count);
    followCounts();
    if (numberColChanges && m_cells->rowCount() > 0) {
        markChanged(0);
        markChanged(m_cells->rowCount() - 1);
    }
}

void GridModel::setCell(int col, int row, std::string_view text) {
    own().setCell(col, row, text);
    markChanged(row);
}

// Row marks and tips come from the grid and not from the cells, so no cell write announces a
// change in them.
void GridModel::refreshRowHeaders() {
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

QVariant GridModel::titleToolTip(int col) const {
    const std::string tip = logcheck::columnTipText(m_cells->rowCount() > 0 ? m_cells->cell(col, 0) : "");
    return tip.empty() ? QVariant() : QVariant(QString::fromStdString(tip));
}

QVariant GridModel::toolTip(int row) const {
    const std::string tip = m_grid.rowToolTip(row);
    return tip.empty() ? QVariant() : QVariant(plainToolTip(markedLines(tip)));
}

// Shapes rather than colours, drawn once: a tick, a cross, a triangle with a bar, a dash.
QVariant GridModel::markIcon(RowMark mark) {
    // Indexed by the value of RowMark, with slot 0 left blank. Built on the first call and not at
    // program start, since a QPixmap needs the application object to exist.
    static const std::array<QPixmap, 5> icons = [] {
        std::array<QPixmap, 5> made;
        for (int kind = 1; kind < 5; ++kind) {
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
            } else if (kind == static_cast<int>(RowMark::NotChecked)) {
                painter.drawLine(QPointF(2, 6), QPointF(10, 6));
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
QVariant GridModel::title(int col) const {
    if (col >= m_cells->colCount() || m_cells->rowCount() == 0)
        return {};
    return gridTitleText(m_cells->cell(col, 0));
}

QVariant GridModel::shown(int col, int row) const {
    // The table can be switched or shrunk before the view has been told, so a request for a cell
    // beyond it gets an empty answer.
    if (col >= m_cells->colCount() || row >= m_cells->rowCount())
        return {};
    return markedText(m_grid.shownText()(col, row, m_cells->cell(col, row)));
}

std::string GridModel::shownBytes(int col, int row) const {
    if (col >= m_cells->colCount() || row >= m_cells->rowCount())
        return {};
    return m_grid.shownText() ? m_grid.shownText()(col, row, m_cells->cell(col, row))
                              : std::string(m_cells->cell(col, row));
}

QVariant GridModel::text(int col, int row) const {
    if (col >= m_cells->colCount() || row >= m_cells->rowCount())
        return {};
    return markedText(m_cells->cell(col, row));
}

// Views learn of changed texts once per turn of the event loop, not once per cell: filling a
// million rows cell by cell must not cost a million notifications each.
void GridModel::markChanged(int row) {
    m_firstChanged = std::min(m_firstChanged, row);
    m_lastChanged = std::max(m_lastChanged, row);
    if (!m_flush.isActive())
        m_flush.start();
}

void GridModel::flushChanges() {
    const int first = m_firstChanged;
    // The table may have lost rows since they were marked, so the range is cut to what is left; an
    // emptied table gives -1 and nothing is sent.
    const int last = std::min(m_lastChanged, m_cells->rowCount() - 1);
    // Reset before the signals go out, so that a row marked by something they set off starts a new
    // range and is not lost.
    m_firstChanged = INT_MAX;
    m_lastChanged = -1;
    if (first > last)
        return;
    if (first == 0 && columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // From grid rows to view rows, leaving out the title row: marks on 0 to 5 give view rows 0 to
    // 4, while a mark on row 0 alone gives 0 to -1 and no data is reported.
    const int firstData = std::max(first, 1) - 1;
    const int lastData = last - 1;
    if (firstData <= lastData) {
        emit headerDataChanged(Qt::Vertical, firstData, lastData);
        // With only the numbering column there is no last data column to name, and the row headers
        // have already been reported.
        if (columnCount() > 0)
            emit dataChanged(index(firstData, 0), index(lastData, columnCount() - 1), {Qt::DisplayRole});
    }
}
