#pragma once

#include "table/CellTable.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <climits>
#include <string_view>

class StringGrid;
enum class RowMark;

// The grid's cells for Qt's view: view row r and column c show grid cell (c + 1, r + 1); the title row
// and the numbering column are the headers' data. The model shows a table it is given (a check's own cells,
// so that the window holds no second grid of them) or one of its own; written to, it takes a copy of the table
// it shows first.
class GridModel : public QAbstractTableModel {
public:
    // The bytes a cell shows, before its marks, as a QByteArray: the delegate draws the marks in their own style.
    static constexpr int ShownBytesRole = Qt::UserRole + 1;

    explicit GridModel(StringGrid &grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const logcheck::CellTable &cells() const { return *m_cells; }

    // The table to show from now on, or none for the model's own; it must outlive the view of it or be replaced
    // first.
    void show(const logcheck::CellTable *cells);
    // A table the model shows as its own from now on.
    void adopt(logcheck::CellTable cells);

    void setRowCount(int count);
    void setColCount(int count);
    void setCell(int col, int row, std::string_view text);
    void refreshRowHeaders();

private:
    QVariant toolTip(int row) const;
    // What a column holds, for its title.
    QVariant titleToolTip(int col) const;
    static QVariant markIcon(RowMark mark);
    QVariant title(int col) const;
    QVariant shown(int col, int row) const;
    QVariant text(int col, int row) const;
    std::string shownBytes(int col, int row) const;
    void markChanged(int row);
    void flushChanges();
    logcheck::CellTable &own();
    // The row and column counts Qt's view knows brought to those of the table shown.
    void followCounts();

    StringGrid &m_grid;
    logcheck::CellTable m_own;
    const logcheck::CellTable *m_cells = &m_own;
    // What Qt's view was last told: the shown table's counts less the title row and the numbering column.
    int m_viewRows = 0;
    int m_viewCols = 0;
    QTimer m_flush;
    int m_firstChanged = INT_MAX;
    int m_lastChanged = -1;
};
