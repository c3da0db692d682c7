#pragma once

// A scrolling grid of fixed 64-pixel rows, each a row header and 8 cells,
// with a single selected row and a column cursor: together they name the
// current cell. What a cell shows is left to a subclass.

#include "core/layout/gridcursor.h"
#include "core/layout/tablegeometry.h"

#include <QAbstractScrollArea>
#include <QFont>

class QPainter;

namespace velmora {

class GridScrollArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit GridScrollArea(QWidget* parent = nullptr);

    // Rows and the selected row (-1: none). Selecting scrolls the row into view.
    int RowCount() const { return m_cursor.RowCount(); }
    void SetRowCount(int rows);  // empties the selection
    int GetCurSel() const { return m_cursor.Row(); }
    bool SetCurSel(int row);  // false for a row that does not exist

    int CurCol() const { return m_cursor.Column(); }

    // The current cell as a cell index, -1 while no row is selected.
    int GetCurIndex() const;
    // Makes cell `index` current; false (and nothing changed) when its row does not exist.
    bool SetCurIndex(int index);
    // The current cell's rectangle in viewport coordinates, for the cell
    // index of the current cell; false when its row does not exist.
    bool GetCellRect(int index, QRect& out) const;

    // A row's rectangle in viewport coordinates (it may lie outside the viewport).
    // The columns keep their widths: in a viewport wider than they are, the
    // rows stand in its middle.
    QRect ItemRect(int row) const;
    // The row under a viewport point, or -1 below the last row.
    int ItemFromPoint(QPoint viewportPoint) const;

    // Moves the column cursor for Left and Right, wrapping on the same row.
    void MoveCol(int key);
    // Sets the column from a point in global coordinates (by its x alone).
    void SetColFromPoint(QPoint globalPos);
    // Repaints the frame bands of the selected row, leaving the cell interiors alone.
    void InvalidateCellFrames();

    // Draws the rows that meet `dirty` (viewport coordinates) with `painter`.
    void PaintRows(QPainter& painter, const QRect& dirty);

    virtual bool IsCodeDefined(int hostCode) const = 0;
    virtual bool IsIndexDefined(int index) const = 0;

signals:
    // The current cell is another one (its index, -1 for none).
    void CurrentCellChanged(int index);

protected:
    // Called for each row drawn, with its rectangle; the default draws no cells.
    virtual void DrawCells(QPainter& painter, int row, const GridGeometry& g);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void DrawItem(QPainter& painter, int row, const QRect& item);
    int GridLeft() const;
    void UpdateScrollBar();
    void EnsureVisible(int row);
    int FullyVisibleRows() const;
    void AnnounceCurrentCell();

    GridCursor m_cursor;
    int m_announcedIndex = -1;
    QFont m_headerFont;
};

}  // namespace velmora
