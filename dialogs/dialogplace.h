#pragma once

// Lists that move the grid's current cell open beside the main window, so
// the cell they move to stays in sight.

class QWidget;

namespace velmora {

// Moves `dialog` (not shown yet, or shown) beside the window of `grid` as
// PlaceBesideGrid (core/layout/tablegeometry.h) places it; a dialog that may be
// resized is narrowed where neither side has room for it.
void PlaceBesideGrid(QWidget& dialog, const QWidget& grid);

}  // namespace velmora
