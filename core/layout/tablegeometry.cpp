/*
 * Holds the geometry that takes more than a one-line formula: finding a column from a pixel,
 * wording labels, and placing the balloon and the list beside the grid.
 */
#include "core/layout/tablegeometry.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace velmora {

int GridGeometry::ColumnFromX(int x) {
    int column = 1;
    // The first edge is 43 + 64 = 107, so x = 106 is column 1 and x = 107 is column 2.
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
    // A text width of 100 makes the balloon 116 high: asked for at y = 900 over a bottom edge of
    // 1000, it moves up to 884.
    if (top + Height() > desktop.bottom) top = static_cast<long long>(desktop.bottom) - Height();
    if (left + Width() > desktop.right) left = static_cast<long long>(desktop.right) - Width();
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return {clamp(left), clamp(top)};
}

Rect PlaceBesideGrid(const Rect& grid, const Rect& window, const Rect& screen, int width, int height, int minWidth) {
    constexpr int kGap = 8;
    // The window's own edge where the grid reaches it (a frame's border), else the grid's.
    const int right = window.right - grid.right <= 4 * kGap ? window.right : grid.right;
    const int left = grid.left - window.left <= 4 * kGap ? window.left : grid.left;
    const int rightRoom = screen.right - right - kGap;
    const int leftRoom = left - kGap - screen.left;
    height = std::min(height, screen.height());
    // Capping the height first keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const int top = std::clamp(window.top, screen.top, screen.bottom - height);
    bool onRight = true;
    if (rightRoom >= width) {
        onRight = true;
    } else if (leftRoom >= width) {
        onRight = false;
    } else {
        onRight = rightRoom >= leftRoom;
        // For width 400 and minWidth 250, a room of 300 gives 300 and a room of 200 gives 250. The
        // inner min stops a large minWidth from widening the list.
        width = std::max(onRight ? rightRoom : leftRoom, std::min(minWidth, width));
    }
    int x = onRight ? right + kGap : left - kGap - width;
    // A list held at minWidth can exceed its room, so it is pushed back onto the screen, over the
    // grid if need be.
    x = std::clamp(x, screen.left, std::max(screen.left, screen.right - width));
    return {x, top, x + width, top + height};
}

}  // namespace velmora
