/*
 * Small calculations for laying out the grid: the column under an x position, page and code
 * labels, and where a balloon fits on the desktop.
 */
#include "core/tablegeometry.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace velmora {

int GridGeometry::ColumnFromX(int x) {
    int column = 1;
    // The result stays within 1 and kCellsPerRow: positions left of the first cell give 1, those
    // past the last cell the last column.
    for (int edge = kHeaderWidth + kCellWidth; column < kCellsPerRow && x >= edge; edge += kCellWidth) ++column;
    return column;
}

std::string PageMarker(int row) {
    if (row < 0 || row % kRowsPerPage != 0) return {};
    return "P:" + std::to_string(row / kRowsPerPage + 1);
}

std::string PcCodeLabel(std::uint8_t b0, std::uint8_t b1) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%4X", static_cast<unsigned>(b0 << 8 | b1));
    return buf;
}

BalloonGeometry::Point BalloonGeometry::Place(int x, int y, const Rect& desktop) const {
    // Wide arithmetic: a huge width setting must not wrap around.
    long long left = x;
    long long top = y;
    // Only the bottom and right edges push the balloon back, so one larger than the desktop starts
    // above or left of it.
    if (top + Height() > desktop.bottom) top = static_cast<long long>(desktop.bottom) - Height();
    if (left + Width() > desktop.right) left = static_cast<long long>(desktop.right) - Width();
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return {clamp(left), clamp(top)};
}

}  // namespace velmora
