#include "core/layout/gridcursor.h"

#include <algorithm>

namespace velmora {

void GridCursor::SetRowCount(int rows) {
    m_rows = std::max(0, rows);
    m_selRow = -1;
}

bool GridCursor::SelectRow(int row) {
    if (row < 0 || row >= m_rows) return false;
    m_selRow = row;
    return true;
}

bool GridCursor::SetIndex(int index) {
    if (index < 0 || !SelectRow(IndexToRow(index))) return false;
    m_curCol = IndexToColumn(index);
    return true;
}

void GridCursor::StepColumn(int step) {
    m_curCol = ((m_curCol - 1 + step) % kCellsPerRow + kCellsPerRow) % kCellsPerRow + 1;
}

void GridCursor::SetColumn(int column) { m_curCol = std::clamp(column, 1, kCellsPerRow); }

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
    return target >= 0 && target < m_rows ? target : -1;
}

}  // namespace velmora
