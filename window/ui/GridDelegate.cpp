/*
 * Asks the grid's hook for a text colour each time a cell's style option is prepared, and changes
 * the palette only when the answer differs from the standard colour.
 */
#include "GridDelegate.h"

#include "StringGrid.h"

using namespace logcheck;

GridDelegate::GridDelegate(StringGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    const GridDrawState state{selected, option->state.testFlag(QStyle::State_HasFocus), false};
    const QColor standard = option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Model indexes start at 0, the hook's cells at 1: index 0,0 is passed as column 1, row 1.
    const QColor colour = m_grid.prepareCanvas(index.column() + 1, index.row() + 1, state, standard);
    if (colour != standard) {
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
    }
}
