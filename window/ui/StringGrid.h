#pragma once

#include "table/CellTable.h"

#include <QColor>
#include <QTableView>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GridModel;
class QAbstractButton;

// What the grid tells the cell-painting hook about the cell it is about to paint.
struct GridDrawState {
    bool selected = false;
    bool focused = false;
    bool fixed = false; // the title row or the numbering column
};

// The drawing surface as the cell-painting hook sees it: before each cell the grid sets the font colour
// it would use, the hook may change it, and the cell's text is drawn in what it then holds.
class GridCanvas {
public:
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &colour) { m_fontColor = colour; }

private:
    QColor m_fontColor;
};

// Called before each cell is painted, with the grid as sender and the cell's column and row.
using PrepareCanvasHandler = std::function<void(QObject *sender, int aCol, int aRow, GridDrawState aState)>;

// A row's verdict as a shape in its header, so that it reads without colour: a tick for a passed row, a
// cross for a failed one, a triangle for a row that a finding names, a dash for a row of a check that did not
// finish, which nothing proves either way.
enum class RowMark { None, Passed, Failed, Finding, NotChecked };

// A grid of text cells addressed by column and row. Row 0 is the title row and column 0 the numbering
// column; both stay in place while the rest scrolls, so they are drawn by the view's two headers, and
// cell (0, 0) by its corner. The cells live in a model, not in widgets, so a grid of a million rows costs
// little more than its texts. Texts are bytes; they are shown as UTF-8.
class StringGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int colCount READ colCount WRITE setColCount)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int fixedCols READ fixedCols WRITE setFixedCols)
    Q_PROPERTY(int fixedRows READ fixedRows WRITE setFixedRows)
    Q_PROPERTY(int defaultColWidth READ defaultColWidth WRITE setDefaultColWidth)
    Q_PROPERTY(bool colSizing READ colSizing WRITE setColSizing)

public:
    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    // Counts include the title row and the numbering column. Rows and columns added start empty.
    int rowCount() const;
    void setRowCount(int count);
    int colCount() const;
    void setColCount(int count);

    // Out of range: an error. The view shows changed texts once the event loop runs again.
    std::string_view cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text);
    const logcheck::CellTable &cells() const;
    // The cells to show from now on (a check's own, which must outlive the view of them or be replaced first), or
    // none for the grid's own; written to, the grid takes a copy of them first.
    void showCells(const logcheck::CellTable *cells);
    // Cells the grid shows as its own from now on.
    void adoptCells(logcheck::CellTable cells);

    int colWidth(int col) const;
    // The width set becomes the column's own: room spread to it before is taken back.
    void setColWidth(int col, int width);
    // Room the columns leave in the viewport goes to the columns whose cells would wrap, up to what their widest
    // cell among the first rows needs: first to those that need least, so that as many as can read on one line.
    // Once called, the room is spread again whenever the viewport's width changes, from the columns' own widths.
    void spreadSpareWidth();
    // What the spread added to a column's own width.
    int spreadWidth(int col) const;
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int width);

    // Width in pixels of text in the grid's font.
    int textWidth(std::string_view text) const;

    // The background of selected rows.
    QColor selectedColor() const;
    void setSelectedColor(const QColor &colour);

    // Selects rows firstRow to lastRow (data rows, 1 and up) as the user would.
    void selectRows(int firstRow, int lastRow);

    // The grid has exactly one title row and one numbering column; other values are refused.
    int fixedRows() const { return 1; }
    void setFixedRows(int count);
    int fixedCols() const { return 1; }
    void setFixedCols(int count);

    bool colSizing() const;
    void setColSizing(bool on);

    GridCanvas &canvas() { return m_canvas; }
    void setPrepareCanvas(PrepareCanvasHandler handler) { m_prepareCanvas = std::move(handler); }

    // A data row's tooltip text (empty: none) and header mark; the grid asks as it shows them.
    void setRowToolTip(std::function<std::string(int row)> hook) { m_rowToolTip = std::move(hook); }
    void setRowMark(std::function<RowMark(int row)> hook) { m_rowMark = std::move(hook); }
    std::string rowToolTip(int row) const { return m_rowToolTip ? m_rowToolTip(row) : std::string(); }
    RowMark rowMark(int row) const { return m_rowMark ? m_rowMark(row) : RowMark::None; }
    // The text a data cell shows where the person's language writes it otherwise ("1,07 kWh" for "1.07 kWh"); none:
    // the cell's own text. The cell, and so the export, keeps its text.
    void setShownText(std::function<std::string(int col, int row, std::string_view cell)> hook) {
        m_shownText = std::move(hook);
    }
    const std::function<std::string(int col, int row, std::string_view cell)> &shownText() const { return m_shownText; }
    // Shows the marks and tooltips anew after they changed.
    void refreshRowMarks();

    // The data row with the current cell, 0 for none; and making a row the current one, selected and in view.
    int currentRow() const;
    void goToRow(int row);
    // Selects exactly these data rows (in increasing order), the first of them current and in view; rows out of
    // the grid are left out.
    void selectRowSet(const std::vector<int> &rows);

    // The font colour the cell's text is painted in: standard, unless the hook changes it.
    QColor prepareCanvas(int col, int row, GridDrawState state, const QColor &standard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void checkColumn(int col) const;
    void paintCorner();

    GridModel *m_model;
    QAbstractButton *m_corner = nullptr;
    GridCanvas m_canvas;
    PrepareCanvasHandler m_prepareCanvas;
    std::function<std::string(int row)> m_rowToolTip;
    std::function<RowMark(int row)> m_rowMark;
    std::function<std::string(int col, int row, std::string_view cell)> m_shownText;
    // The width a column's widest sampled text needs, by column; empty once the cells changed.
    const std::vector<int> &widestTexts();

    std::vector<int> m_spread;     // by column: the width the spread added
    std::vector<int> m_widestText; // by column, see widestTexts
    bool m_spreads = false;
    bool m_spreading = false;
    int m_defaultColWidth = 64;
    int m_numberColWidth = 64;
};
