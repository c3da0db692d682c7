/*
 * Places a dialog by handing plain rectangles to the geometry overload of the same name; Qt's
 * widget sizes leave out the window frame, so it is added going in and taken off coming out.
 */
#include "dialogs/dialogplace.h"

#include "core/layout/tablegeometry.h"
#include "qtsupport/qtresources.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace velmora {

void PlaceBesideGrid(QWidget& dialog, const QWidget& grid) {
    const QWidget* window = grid.window();
    const QScreen* screen = window->screen();
    if (!screen) return;
    // A dialog not shown yet has no frame: take the main window's.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QRect gridRect(grid.mapToGlobal(QPoint(0, 0)), grid.size());
    const Rect place =
        PlaceBesideGrid(FromQRect(gridRect), FromQRect(window->frameGeometry()), FromQRect(screen->availableGeometry()),
                        dialog.width() + frame.width(), dialog.height() + frame.height(),
                        std::max(dialog.minimumSizeHint().width(), dialog.minimumWidth()) + frame.width());
    // With a frame 16 wide, a place 416 wide resizes the dialog to 400; move() positions the
    // frame's corner, so left and top need no correction.
    dialog.resize(place.width() - frame.width(), place.height() - frame.height());
    dialog.move(place.left, place.top);
}

}  // namespace velmora
