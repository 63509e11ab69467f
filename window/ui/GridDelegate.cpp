/*
 * Draws the grid's data cells. initStyleOption asks the grid's hook for a text colour, and paint
 * either leaves the cell to Qt or, when its bytes need marks, draws the background through the
 * style and the text itself. Both ways take their colour from initStyleOption.
 */
#include "GridDelegate.h"

#include "GridModel.h"
#include "MarkedText.h"
#include "StringGrid.h"
#include "marks/VisibleText.h"

#include <QApplication>
#include <QPainter>

using namespace logcheck;

GridDelegate::GridDelegate(StringGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    const GridDrawState state{selected, option->state.testFlag(QStyle::State_HasFocus), false};
    const QColor standard = option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The hook counts cells with the title row and numbering column included: view cell (0, 0) is
    // its cell (1, 1).
    const QColor colour = m_grid.prepareCanvas(index.column() + 1, index.row() + 1, state, standard);
    if (colour != standard) {
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
    }
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QByteArray bytes = index.data(GridModel::ShownBytesRole).toByteArray();
    // A view into bytes, which must stay alive and unchanged until the text is drawn.
    const std::string_view shown(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!logcheck::needsMarks(shown)) {
        // Qt's paint calls initStyleOption itself, so it gets the untouched option, not the
        // prepared cell.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and focus as the style draws them, then its text with the marks.
    cell.text.clear();
    QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    // The view goes on to other cells with this same painter, so pen and font are put back
    // afterwards.
    painter->save();
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(cell.font);
    drawMarkedText(*painter, textRect.adjusted(2, 0, -2, 0), shown);
    painter->restore();
}
