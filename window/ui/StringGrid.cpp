/*
 * Presents a table whose row 0 and column 0 are titles on a QTableView that has them as headers:
 * grid cell (col, row) is model index (row - 1, col - 1), and grid column n is header section n -
 * 1. It also shares out spare width: m_spread holds what a column got on top of its own width,
 * m_widestText caches measured texts, and m_spreading marks resizes made by the spreading itself.
 * After the first spreadSpareWidth call, new cells and a changed width spread the room again. The
 * corner button is painted by hand as cell (0, 0).
 */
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
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>
#include <exception>
#include <numeric>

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
    // A width the person drags a column to is its own; the cells it measured may change with every check.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // Clearing the share makes the whole present width the column's own: 80 of its own and 40
        // given, dragged to 150, counts as 150 from then on. Resizes by spreadSpareWidth are
        // passed over, since it records the shares itself.
        if (!m_spreading && section + 1 < static_cast<int>(m_spread.size()))
            m_spread[static_cast<std::size_t>(section + 1)] = 0;
    });
    // An emptied cache makes widestTexts measure again at the next spread; these signals alone do
    // not start one.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_widestText.clear(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { m_widestText.clear(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_widestText.clear(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_widestText.clear(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { m_widestText.clear(); });
    // QTableView has no accessor for its corner button, so it is looked up among the direct
    // children.
    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner != nullptr) {
        m_corner->installEventFilter(this);
        // The corner is no section of either header, so a changed title would not repaint it by
        // itself.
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

// Cells shown anew may read otherwise (a check's outcome gives them the person's language): the room is spread
// by their texts.
void StringGrid::showCells(const CellTable *cells) {
    m_model->show(cells);
    // Cleared here too, so that the spread below measures the new cells whichever signals the
    // model sends.
    m_widestText.clear();
    if (m_spreads)
        spreadSpareWidth();
}

void StringGrid::adoptCells(CellTable cells) {
    m_model->adopt(std::move(cells));
    m_widestText.clear();
    if (m_spreads)
        spreadSpareWidth();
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
        // resizeSection signals nothing when the width stays the same, so the share is cleared
        // here as well.
        if (col < static_cast<int>(m_spread.size()))
            m_spread[static_cast<std::size_t>(col)] = 0;
    }
}

int StringGrid::spreadWidth(int col) const {
    checkColumn(col);
    // Columns added since the last spread have no entry yet and count as having been given
    // nothing.
    return col < static_cast<int>(m_spread.size()) ? m_spread[static_cast<std::size_t>(col)] : 0;
}

const std::vector<int> &StringGrid::widestTexts() {
    // The first rows stand for the rest: measuring every row of a large log would cost more than it tells.
    constexpr int sampledRows = 500;
    const int cols = colCount();
    // The cache holds one entry per grid column, so a changed column count also makes it stale.
    // Entry 0, the numbering column, stays 0.
    if (static_cast<int>(m_widestText.size()) == cols)
        return m_widestText;
    m_widestText.assign(static_cast<std::size_t>(cols), 0);
    const int rows = std::min(m_model->rowCount(), sampledRows);
    const QFontMetrics metrics = fontMetrics();
    for (int col = 1; col < cols; ++col) {
        int widest = 0;
        for (int row = 0; row < rows; ++row)
            widest = std::max(widest,
                              metrics.horizontalAdvance(m_model->index(row, col - 1).data(Qt::DisplayRole).toString()));
        m_widestText[static_cast<std::size_t>(col)] = widest;
    }
    return m_widestText;
}

void StringGrid::spreadSpareWidth() {
    // Room beside a cell's text for the item's margins and the grid line.
    constexpr int cellMargin = 12;
    // From here on, new cells and width changes repeat the spread; a grid that never asked for it
    // keeps its widths.
    m_spreads = true;
    const int cols = colCount();
    // Taking the last share off the present width gives the column's own width again, so repeated
    // spreads do not add up: 130 wide with 30 given is 100 of its own.
    m_spread.resize(static_cast<std::size_t>(std::max(cols, 0)), 0);
    std::vector<int> own(static_cast<std::size_t>(std::max(cols, 0)), 0);
    for (int col = 0; col < cols; ++col)
        own[static_cast<std::size_t>(col)] = colWidth(col) - m_spread[static_cast<std::size_t>(col)];
    // A viewport of 600 with a hidden bar of 16 gives 584. Once the bar shows, the viewport itself
    // has 584, and the spread comes out the same.
    int room = viewport()->width();
    // Rows to come may need the vertical scroll bar: its room is kept.
    if (!verticalScrollBar()->isVisible())
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The numbering column is the vertical header, beside the viewport, not in it.
    int spare = cols > 1 ? room - std::accumulate(own.begin() + 1, own.end(), 0) : 0;
    std::vector<int> given(own.size(), 0);
    if (spare > 0 && cols > 1) {
        const std::vector<int> &widest = widestTexts();
        std::vector<int> wanted(own.size(), 0);
        std::vector<int> order;
        for (int col = 1; col < cols; ++col) {
            const auto at = static_cast<std::size_t>(col);
            // What the column lacks to show its widest text: 150 plus the margin of 12, less 100
            // of its own, is 62. A column that is wide enough wants nothing and is left out of the
            // order.
            wanted[at] = std::max(0, widest[at] + cellMargin - own[at]);
            if (wanted[at] > 0)
                order.push_back(col);
        }
        // Columns with equal wants keep their order from left to right.
        std::stable_sort(order.begin(), order.end(), [&wanted](int a, int b) {
            return wanted[static_cast<std::size_t>(a)] < wanted[static_cast<std::size_t>(b)];
        });
        // Whole first, the least wanting first; what is left goes to the others in proportion to their wants, so
        // that their shorter cells may read on one line.
        std::size_t next = 0;
        // With 100 to spare and wants of 20, 90 and 150, the 20 is met whole and 80 remain. The 90
        // no longer fits, so the loop stops and the last two share the 80.
        for (; next < order.size() && wanted[static_cast<std::size_t>(order[next])] <= spare; ++next) {
            const auto at = static_cast<std::size_t>(order[next]);
            given[at] = wanted[at];
            spare -= wanted[at];
        }
        long long rest = 0;
        for (std::size_t i = next; i < order.size(); ++i)
            rest += wanted[static_cast<std::size_t>(order[i])];
        for (std::size_t i = next; i < order.size() && rest > 0; ++i) {
            const auto at = static_cast<std::size_t>(order[i]);
            // Going on with that case, rest is 240, so the shares are 90 * 80 / 240 = 30 and 150 *
            // 80 / 240 = 50. Division rounds down, so the shares never add up to more than spare;
            // long long keeps the product from overflowing.
            given[at] = static_cast<int>(wanted[at] * static_cast<long long>(spare) / rest);
        }
    }
    // Without this flag the sectionResized handler would take each resize below for a drag by the
    // person and clear shares.
    m_spreading = true;
    for (int col = 1; col < cols; ++col) {
        const auto at = static_cast<std::size_t>(col);
        if (own[at] + given[at] != colWidth(col))
            horizontalHeader()->resizeSection(col - 1, own[at] + given[at]);
        // Recorded even where the width did not change, since the next spread subtracts it to find
        // the own width.
        m_spread[at] = given[at];
    }
    m_spreading = false;
}

void StringGrid::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    if (m_spreads && event->size().width() != event->oldSize().width())
        spreadSpareWidth();
}

void StringGrid::setDefaultColWidth(int width) {
    m_defaultColWidth = width;
    horizontalHeader()->setDefaultSectionSize(width);
    // The numbering column belongs to the other header, so the default width has to be given to it
    // separately.
    m_numberColWidth = width;
    verticalHeader()->setFixedWidth(width);
}

int StringGrid::textWidth(std::string_view text) const {
    // The view need not end in a null character, so its length is passed along.
    return fontMetrics().horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QColor StringGrid::selectedColor() const {
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void StringGrid::setSelectedColor(const QColor &colour) {
    QPalette changed = palette();
    // Without a colour group this sets all of them, so the selection keeps its colour in an
    // inactive window; selectedColor reads the active one.
    changed.setColor(QPalette::Highlight, colour);
    setPalette(changed);
}

void StringGrid::selectRows(int firstRow, int lastRow) {
    // rowCount() includes the title row: a count of 11 allows rows 1 to 10. At least one column
    // beside the numbering one is needed to have anything to select.
    if (firstRow < 1 || lastRow < firstRow || lastRow >= rowCount() || colCount() < 2)
        throw AppError("Grid rows out of range: " + std::to_string(firstRow) + " to " + std::to_string(lastRow));
    // Rows 3 to 5 of a grid with 4 columns become model rows 2 to 4 and model columns 0 to 2.
    const QItemSelection rows(m_model->index(firstRow - 1, 0), m_model->index(lastRow - 1, colCount() - 2));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void StringGrid::refreshRowMarks() {
    m_model->refreshRowHeaders();
}

int StringGrid::currentRow() const {
    const QModelIndex current = currentIndex();
    // 0 stands for no current row, as the title row cannot be current.
    return current.isValid() ? current.row() + 1 : 0;
}

void StringGrid::goToRow(int row) {
    // A row outside the grid is passed over quietly, where selectRows throws.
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
    // Becomes the first valid row in the order given, which need not be the topmost; 0 means none
    // was found.
    int first = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] < 1 || rows[i] >= rowCount())
            continue;
        // Runs of neighbouring rows go in as one range: a long transaction is one range, not thousands.
        std::size_t last = i;
        // Rows 4, 5, 6 and 9 become the ranges 4 to 6 and 9. Only rows that follow each other in
        // rising order are joined; unsorted input still works, with more ranges.
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1 && rows[last + 1] < rowCount())
            ++last;
        selection.select(m_model->index(rows[i] - 1, 0), m_model->index(rows[last] - 1, colCount() - 2));
        if (first == 0)
            first = rows[i];
        i = last;
    }
    if (first == 0) {
        // This removes the selection but leaves the current index, so currentRow still answers as
        // before.
        clearSelection();
        return;
    }
    const QModelIndex target = m_model->index(first - 1, 0);
    // The current row moves first and without touching the selection; the whole set is then
    // selected in one step. Letting this call select would mark just the one row in between.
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
    // Set before each call, so that a colour the hook chose for one cell does not carry over to
    // the next, and a hook that changes nothing leaves the standard one.
    m_canvas.setFontColor(standard);
    if (m_prepareCanvas) {
        // Painting must go on whatever the hook does; its error is reported once painting is over.
        try {
            m_prepareCanvas(this, col, row, state);
        } catch (const std::exception &error) {
            // The colour held by the canvas when the hook threw is still used for this cell.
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
            // Returning true keeps the button from painting itself over the title.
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
    // The corner is drawn as a header with a single section, so that it looks like the titles
    // beside it.
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // An empty grid has no cell (0, 0) to read; the corner is then drawn without text.
    if (rowCount() > 0 && colCount() > 0) {
        option.text = gridTitleText(cell(0, 0));
    }
    const QColor standard = option.palette.color(QPalette::ButtonText);
    // The title's colour goes through the same hook as a cell's, under column 0 and row 0, with
    // the style's button text colour as the standard.
    option.palette.setColor(QPalette::ButtonText, prepareCanvas(0, 0, GridDrawState{false, false, true}, standard));
    QPainter painter(m_corner);
    m_corner->style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
}
