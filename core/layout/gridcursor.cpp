/*
 * Holds a row and a column and keeps them on cells that exist. SetRowCount has to come first,
 * since without rows no selection succeeds. TargetRow just computes a row and leaves the change to
 * SelectRow.
 */
#include "core/layout/gridcursor.h"

#include <algorithm>

namespace velmora {

void GridCursor::SetRowCount(int rows) {
    m_rows = std::max(0, rows);
    m_selRow = -1;
}

int GridCursor::LastColumn(int row) const {
    // The host codes end inside the last row of the layout: its cells end there too.
    const int last = std::min(m_rows * kCellsPerRow, kCellCount) - 1;
    return row == IndexToRow(last) ? IndexToColumn(last) : kCellsPerRow;
}

bool GridCursor::SelectRow(int row) {
    if (row < 0 || row >= m_rows) return false;
    m_selRow = row;
    // The column kept from a full row may lie past the end of a short last row.
    m_curCol = std::min(m_curCol, LastColumn(row));
    return true;
}

bool GridCursor::SetIndex(int index) {
    if (index < 0 || index >= std::min(m_rows * kCellsPerRow, kCellCount) || !SelectRow(IndexToRow(index)))
        return false;
    m_curCol = IndexToColumn(index);
    return true;
}

void GridCursor::StepColumn(int step) {
    const int columns = m_selRow < 0 ? kCellsPerRow : LastColumn(m_selRow);
    // The % operator keeps the sign, so `columns` is added before the second remainder: from
    // column 1 of 8, step -1 gives -1, then 7, then column 8.
    m_curCol = ((m_curCol - 1 + step) % columns + columns) % columns + 1;
}

void GridCursor::SetColumn(int column) {
    m_curCol = std::clamp(column, 1, m_selRow < 0 ? kCellsPerRow : LastColumn(m_selRow));
}

int GridCursor::TargetRow(Move move, int pageRows) const {
    const int page = std::max(1, pageRows);
    int target = -1;
    switch (move) {
        case Move::Up: target = m_selRow < 0 ? 0 : m_selRow - 1; break;
        case Move::Down: target = m_selRow < 0 ? 0 : m_selRow + 1; break;
        case Move::PageUp: target = std::max(0, m_selRow - page); break;
        case Move::PageDown: target = std::min(m_rows - 1, std::max(m_selRow, 0) + page); break;
        case Move::Home: target = 0; break;
        case Move::End: target = m_rows - 1; break;
    }
    // With no rows, even Home's 0 fails this test and gives -1.
    return target >= 0 && target < m_rows ? target : -1;
}

}  // namespace velmora
