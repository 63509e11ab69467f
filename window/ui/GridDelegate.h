#pragma once

#include <QStyledItemDelegate>

class StringGrid;

// Lets the grid's hook choose each data cell's text colour. The colour is used for the selected state
// too, so a selected row keeps its text colour on the selection background.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(StringGrid &grid);

    // A cell whose text holds marks is drawn run by run, the marks in their own style.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    StringGrid &m_grid;
};
