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

// While comparing, a cell that differs from the reference gets a triangle in
// its top-left corner and a tinted background, one hue per kind, apart from
// the blue and red labels, the green frame and the grey shading.
inline const QColor kChangedMark(230, 140, 0);  // orange
inline const QColor kChangedTint(255, 234, 190);
inline const QColor kAddedMark(0, 150, 110);  // bluish green
inline const QColor kAddedTint(206, 240, 226);
inline const QColor kRemovedMark(200, 50, 140);  // reddish purple
inline const QColor kRemovedTint(248, 216, 236);

}  // namespace velmora::GridPalette
