#pragma once

// The current cell of the 8-column grid and the moves that keys and clicks
// make: a selected row (-1: none) and a column cursor 1..8. Plain data over
// the host code arithmetic; the grid widget asks it and repaints what changed.
// The last row of the layout holds fewer cells than 8 (its last is 72E9): the
// column never stands past them there.

#include "core/codes/hostcode.h"

namespace velmora {

class GridCursor {
public:
    enum class Move { Up, Down, PageUp, PageDown, Home, End };

    int RowCount() const { return m_rows; }
    // Sets the number of rows and empties the selection; the column stays.
    void SetRowCount(int rows);

    int Row() const { return m_selRow; }
    int Column() const { return m_curCol; }

    // Selects `row`; false (and nothing changed) for a row that does not exist.
    bool SelectRow(int row);

    // The current cell as a cell index, -1 while no row is selected.
    int Index() const { return m_selRow < 0 ? -1 : ListPositionToIndex(m_selRow, m_curCol); }
    // Makes cell `index` current; false (and nothing changed) when its row does not exist.
    bool SetIndex(int index);

    // Left and Right: the column moves by `step`, wrapping on the same row.
    void StepColumn(int step);
    // Sets the column (clamped to 1..8).
    void SetColumn(int column);

    // The row a move goes to with `pageRows` rows to a page, or -1 when the
    // move leaves the rows (the widget then scrolls instead).
    int TargetRow(Move move, int pageRows) const;

private:
    // The last column of `row` that holds a cell.
    int LastColumn(int row) const;

    int m_rows = 0;
    int m_selRow = -1;
    int m_curCol = 1;
};

}  // namespace velmora
