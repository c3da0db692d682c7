/*
 * Shows a host code table as a grid of cells and turns mouse and menu input into a current cell
 * and signals. The base grid hands over one row at a time; DrawCells looks up each cell's content
 * and paints it with a coverage and style kept from the last font change. Setting a table or
 * comparison only stores a pointer, so RefillRows or RepaintCells must follow before the view is
 * sure to show it.
 */
#include "view/hostchartblctrl.h"

#include "core/table/cellcontent.h"
#include "view/gridaccessible.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace velmora {

HostCharTblCtrl::HostCharTblCtrl(QWidget* parent) : GridScrollArea(parent) {
    InstallGridAccessibility();
    connect(this, &GridScrollArea::CurrentCellChanged, this, [this] { AccessibleCurrentCellChanged(*this); });
}

void HostCharTblCtrl::SetDisplayFont(const QString& face, int tenthsOfPoint) {
    m_dispFace = face;
    m_dispFontSize = tenthsOfPoint;
    // Coverage and style both depend on the face and the user font, so either setter renews the
    // two together before the repaint.
    m_coverage = FontCoverage(face, m_userFont);
    m_style = ScreenCellStyle(m_dispFace, m_dispFontSize, m_userFont);
    viewport()->update();
}

void HostCharTblCtrl::SetUserFont(const UserFont* font) {
    m_userFont = font;
    m_coverage = FontCoverage(m_dispFace, m_userFont);
    m_style = ScreenCellStyle(m_dispFace, m_dispFontSize, m_userFont);
    viewport()->update();
}

void HostCharTblCtrl::RefillRows() {
    // Without a table the old rows stay and no signal goes out.
    if (!m_table) return;
    // The qualified name reaches the free function, which the inherited member RowCount() would
    // otherwise hide.
    SetRowCount(velmora::RowCount(m_table->DispTableSize()));
    // The new rows are reported before row 0 is selected, so a cell change announced by the
    // selection refers to rows already made known.
    AccessibleRowsChanged(*this);
    SetCurSel(0);
    emit RowsRefilled();
}

void HostCharTblCtrl::RepaintCells() { viewport()->update(); }

bool HostCharTblCtrl::IsCodeDefined(int hostCode) const {
    const int i = HostCodeToIndex(hostCode);
    return i >= 0 && m_table && m_table->IsCellDefined(i);
}

bool HostCharTblCtrl::IsIndexDefined(int index) const { return IsCodeDefined(IndexToHostCode(index)); }

std::string HostCharTblCtrl::GetCurCellString() const {
    const int index = GetCurIndex();
    if (!m_table || !m_table->HasCell(index)) return {};
    return m_table->CellString(index);
}

CellContent HostCharTblCtrl::Cell(int index) const {
    // The round trip through the host code turns down an index that has no code.
    if (!m_table || HostCodeToIndex(IndexToHostCode(index)) < 0) return {};
    return DescribeCell(*m_table, index, m_coverage, m_comparison);
}

void HostCharTblCtrl::DrawCells(QPainter& painter, int row, const GridGeometry& g) {
    const int h0 = RowToHostCode(row);
    if (h0 == 0 || !m_table) return;
    const int i0 = HostCodeToIndex(h0);
    // Cells past the table's last code share the shading of undefined ones.
    for (int j = 0; j < kCellsPerRow; ++j) PaintCell(painter, Cell(i0 + j), GridCellBoxes(g, j), m_style);
}

void HostCharTblCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right click makes the clicked cell current, before the menu opens.
        const int row = ItemFromPoint(event->position().toPoint());
        // Below the last row the current cell stays as it was, but the base class still gets the
        // press.
        if (row >= 0) {
            SetCurSel(row);
            SetColFromPoint(event->globalPosition().toPoint());
        }
    }
    GridScrollArea::mousePressEvent(event);
}

void HostCharTblCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && GetCurIndex() >= 0) emit BalloonRequested(GetCurIndex());
    GridScrollArea::mouseDoubleClickEvent(event);
}

void HostCharTblCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (m_contextActions.isEmpty()) return;
    // The menu does not own the actions added to it, so they outlive this local object and can be
    // offered again.
    QMenu menu(this);
    menu.addActions(m_contextActions);
    // From the keyboard (the Menu key, Shift+F10) the menu opens at the current cell.
    QRect cell;
    // The rectangle is asked for only after a keyboard request; if the current cell has none, the
    // event's own position serves.
    const bool atCell = event->reason() == QContextMenuEvent::Keyboard && GetCellRect(GetCurIndex(), cell);
    menu.exec(atCell ? viewport()->mapToGlobal(cell.center()) : event->globalPos());
}

}  // namespace velmora
