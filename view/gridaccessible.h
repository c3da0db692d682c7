#pragma once

// The grid as assistive technology sees it: a table of the grid's rows and
// its 8 columns (each row described by its first host code, as its header
// shows it), each cell a child named by its host code, PC code and character,
// the status bar's line of it as its description. The grid's current cell is
// the selected child, and the focused one while the grid has the focus.

class QAccessibleEvent;

namespace velmora {

class HostCharTblCtrl;

// Makes Qt ask this module for the interface of every grid; once per process.
void InstallGridAccessibility();

// Where the grids' events go: to Qt's accessibility while it is active
// (QAccessible::updateAccessibility), or to `handler` alone where one is
// installed (null: Qt's again). Returns the handler it replaces. Qt's own
// QAccessible::installUpdateHandler hears nothing on a platform without
// accessibility, such as offscreen.
using GridEventHandler = void (*)(QAccessibleEvent* event);
GridEventHandler InstallGridEventHandler(GridEventHandler handler);

// Tells assistive technology that `grid`'s current cell is another one: the
// cell is selected, and focused while the grid has the focus.
void AccessibleCurrentCellChanged(HostCharTblCtrl& grid);
// Tells it that `grid`'s rows are others (a table loaded).
void AccessibleRowsChanged(HostCharTblCtrl& grid);

}  // namespace velmora
