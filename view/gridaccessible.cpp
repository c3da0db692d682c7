/*
 * Presents a grid to Qt's accessibility as a table whose children are its cells. Once
 * InstallGridAccessibility has run, Qt calls GridInterface for a grid and gets a GridAccessible,
 * which makes a GridCellAccessible when a cell is first asked for and keeps its id. Both read the
 * grid at the time of the call and hold no copy of its contents. The two notification functions
 * build events on the grid, naming a cell by its child index, and Send passes them to the
 * installed handler or to Qt. A change of rows discards the cells made so far.
 */
#include "view/gridaccessible.h"

#include "core/table/cellcontent.h"
#include "qtsupport/qtresources.h"
#include "view/hostchartblctrl.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace velmora {
namespace {

// Where cell (`row`, `column`) of the grid is on the screen.
QRect CellScreenRect(const HostCharTblCtrl& grid, int row, int column) {
    // `column` counts from 0 here, as in all of the table interface, whereas the grid's current
    // column counts from 1.
    const GridGeometry g(FromQRect(grid.ItemRect(row)));
    const QRect cell = ToQRect(g.Cell(column));
    return QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

// One cell, known by its position alone. A client may hold it longer than the grid or the row
// exists, so the methods that need the grid's contents check isValid() first.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(HostCharTblCtrl* grid, int row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the result is a void pointer, and the table cell part of this object
        // lies at another address than its first base.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // The QPointer turns null when the grid is destroyed, and a shorter table invalidates the
    // cells past its end. The column needs no test, since cellAt checks it before it makes a cell.
    bool isValid() const override { return m_grid && m_row < m_grid->RowCount(); }
    QObject* object() const override { return nullptr; }
    // Goes through the top-level widget, because a child widget often has no native window of its
    // own.
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        const CellContent cell = m_grid->Cell(Index());
        switch (kind) {
            case QAccessible::Name: {
                if (cell.kind == CellKind::Outside) return {};
                QStringList parts{HostCodeLabel(cell.ShownHostCode()), QString::fromStdString(PcCodeText(cell))};
                // An empty character is left out, so that the name does not end in a space.
                if (const QString character = ShownCharacter(cell); !character.isEmpty()) parts << character;
                return parts.join(' ');
            }
            case QAccessible::Description: return QString::fromStdString(CellStatusText(cell));
            case QAccessible::Value: return ShownCharacter(cell);
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override { return isValid() ? CellScreenRect(*m_grid, m_row, m_column) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (!isValid()) return s;
        s.selected = isSelected();
        s.focused = s.selected && m_grid->hasFocus();
        // Judged by the whole row: a row that is only partly scrolled out still counts as visible.
        s.invisible = !m_grid->viewport()->rect().intersects(m_grid->ItemRect(m_row));
        s.offscreen = s.invisible;
        return s;
    }

    bool isSelected() const override { return isValid() && m_grid->GetCurIndex() == Index(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Numbers the cells row by row, as child() and indexOfChild() do. With 8 cells per row, row 2
    // and column 3 give 2 * 8 + 3 = 19.
    int Index() const { return m_row * kCellsPerRow + m_column; }

    QPointer<HostCharTblCtrl> m_grid;
    int m_row;
    int m_column;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(HostCharTblCtrl* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // The cells are registered with Qt and would stay there after the table is gone. ForgetCells
    // works from the ids alone and does not touch the widget.
    ~GridAccessible() override { ForgetCells(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The cells are the children, row by row.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? cellAt(index / kCellsPerRow, index % kCellsPerRow) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The const_cast is needed only because tableCellInterface() is not a const method;
        // nothing is changed through it.
        const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        // Comparing pointers works because Qt keeps one interface per object, so a cell's table()
        // yields this very object for a cell of the same grid.
        if (!cell || cell->table() != this) return -1;
        return cell->rowIndex() * kCellsPerRow + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint point = Grid().viewport()->mapFromGlobal(QPoint(x, y));
        const int row = Grid().ItemFromPoint(point);
        // ItemFromPoint looks at the height alone, so a point beside the viewport could still
        // yield a row; the rectangle test turns it away.
        if (row < 0 || !Grid().viewport()->rect().contains(point)) return nullptr;
        const int left = Grid().ItemRect(row).left();
        // ColumnFromX counts from 1, cellAt from 0.
        return cellAt(row, GridGeometry::ColumnFromX(point.x() - left) - 1);
    }
    QAccessibleInterface* focusChild() const override {
        const int index = Grid().GetCurIndex();
        return index >= 0 && Grid().hasFocus() ? child(index) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Returns the same object for the same position until ForgetCells runs, so clients can rely on
    // a cell's identity in between.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        const int key = row * kCellsPerRow + column;
        if (const auto found = m_cells.constFind(key); found != m_cells.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* cell = new GridCellAccessible(&Grid(), row, column);
        // Registering hands the cell over to Qt. From here on it must go through
        // deleteAccessibleInterface, as in ForgetCells, and not through delete.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int selectedCellCount() const override { return Grid().GetCurIndex() >= 0 ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override {
        const int index = Grid().GetCurIndex();
        if (index < 0) return {};
        return {child(index)};
    }
    // The offset within the row: column 3 is described as "+3", to be read with the row's first
    // host code.
    QString columnDescription(int column) const override { return QStringLiteral("+%1").arg(column); }
    QString rowDescription(int row) const override { return HostCodeLabel(RowToHostCode(row)); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kCellsPerRow; }
    int rowCount() const override { return Grid().RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // One cell is selected, the current one: no row or column as a whole.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The positions may now stand for other contents or be gone, so the cells are dropped and made
    // again on demand.
    void modelChange(QAccessibleTableModelChangeEvent*) override { ForgetCells(); }

private:
    HostCharTblCtrl& Grid() const { return *static_cast<HostCharTblCtrl*>(widget()); }

    void ForgetCells() {
        for (const QAccessible::Id id : std::as_const(m_cells)) QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // The cells asked for so far, made once each and registered with Qt, which hands out their ids.
    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface* GridInterface(const QString& className, QObject* object) {
    // Qt tries the factories with the object's class name and then with those of its base classes,
    // so a class derived from the grid arrives here too. Null leaves the object to other
    // factories.
    if (className != QLatin1String(HostCharTblCtrl::staticMetaObject.className())) return nullptr;
    auto* grid = qobject_cast<HostCharTblCtrl*>(object);
    return grid ? new GridAccessible(grid) : nullptr;
}

GridEventHandler g_handler = nullptr;

// Asked before an event is built, so that moving through the grid costs little while nobody
// listens.
bool Listened() { return g_handler || QAccessible::isActive(); }

void Send(QAccessibleEvent& event) {
    // The event lives on the caller's stack: a handler must not keep the pointer after it returns.
    if (g_handler)
        g_handler(&event);
    else
        QAccessible::updateAccessibility(&event);
}

}  // namespace

// The returned handler lets a caller put the earlier one back when it is done.
GridEventHandler InstallGridEventHandler(GridEventHandler handler) { return std::exchange(g_handler, handler); }

void InstallGridAccessibility() {
    // A local static is initialised on the first call only, so later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(&GridInterface);
        return true;
    }();
    (void)installed;
}

// Sends nothing when no cell is current. The focus event is left out while the grid lacks the
// focus, so the change is not reported as a move of the focus.
void AccessibleCurrentCellChanged(HostCharTblCtrl& grid) {
    const int index = grid.GetCurIndex();
    if (!Listened() || index < 0) return;
    if (grid.hasFocus()) {
        QAccessibleEvent focus(&grid, QAccessible::Focus);
        focus.setChild(index);
        Send(focus);
    }
    QAccessibleEvent selection(&grid, QAccessible::Selection);
    selection.setChild(index);
    Send(selection);
}

// QAccessible::updateAccessibility calls modelChange on the table itself for this kind of event.
// With a handler installed Qt is bypassed, so the call is made here; otherwise the old cells would
// remain. It comes before Send, so the handler already meets an emptied cache.
void AccessibleRowsChanged(HostCharTblCtrl& grid) {
    if (!Listened()) return;
    QAccessibleTableModelChangeEvent reset(&grid, QAccessibleTableModelChangeEvent::ModelReset);
    // The cells asked for so far are made anew.
    if (QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid); table && g_handler)
        table->tableInterface()->modelChange(&reset);
    Send(reset);
}

}  // namespace velmora
