#include "core/layout/gridcursor.h"

#include <algorithm>

namespace velmora {

void GridCursor::SetRowCount(int rows) {
    m_rows = std::max(0, rows);
    m_nSelRow = -1;
}

bool GridCursor::SelectRow(int row) {
    if (row < 0 || row >= m_rows) return false;
    m_nSelRow = row;
    return true;
}

bool GridCursor::SetIndex(int index) {
    if (index < 0 || !SelectRow(IndexToRow(index))) return false;
    m_nCurCol = IndexToColumn(index);
    return true;
}

void GridCursor::StepColumn(int step) {
    m_nCurCol = ((m_nCurCol - 1 + step) % kCellsPerRow + kCellsPerRow) % kCellsPerRow + 1;
}

void GridCursor::SetColumn(int column) { m_nCurCol = std::clamp(column, 1, kCellsPerRow); }

int GridCursor::TargetRow(Move move, int pageRows) const {
    const int page = std::max(1, pageRows);
    int target = -1;
    switch (move) {
        case Move::Up: target = m_nSelRow < 0 ? 0 : m_nSelRow - 1; break;
        case Move::Down: target = m_nSelRow < 0 ? 0 : m_nSelRow + 1; break;
        case Move::PageUp: target = std::max(0, m_nSelRow - page); break;
        case Move::PageDown: target = std::min(m_rows - 1, std::max(m_nSelRow, 0) + page); break;
        case Move::Home: target = 0; break;
        case Move::End: target = m_rows - 1; break;
    }
    return target >= 0 && target < m_rows ? target : -1;
}

}  // namespace velmora
