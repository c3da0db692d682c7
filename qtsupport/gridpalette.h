#pragma once

// The colours of the grid, shared by the screen grid, its cells and the icons
// that picture it.

#include <QColor>

namespace velmora::GridPalette {

inline const QColor kGridLine(192, 192, 192);
inline const QColor kHeaderFill(224, 224, 255);
inline const QColor kPageMarker(0, 0, 255);
inline const QColor kFrame(0, 128, 0);
inline const QColor kUndefinedFill(228, 228, 240);
inline const QColor kLabel(0, 0, 255);
inline const QColor kUserDefinedLabel(255, 0, 0);
inline const QColor kSpaceName(192, 192, 192);

}  // namespace velmora::GridPalette
