#include "view/hostchartblctrl.h"

#include "core/cellcontent.h"
#include "qtsupport/diffmark.h"
#include "qtsupport/gridpalette.h"
#include "qtsupport/qtresources.h"
#include "qtsupport/userfont.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace velmora {

CHostCharTblCtrl::CHostCharTblCtrl(QWidget* parent) : CCharTblCtrl(parent) {}

void CHostCharTblCtrl::SetDisplayFont(const QString& face, int tenthsOfPoint) {
    m_dispFace = face;
    m_nDispFontSize = tenthsOfPoint;
    m_coverage = FontCoverage(face, m_userFont);
    viewport()->update();
}

void CHostCharTblCtrl::SetUserFont(const UserFont* font) {
    m_userFont = font;
    m_coverage = FontCoverage(m_dispFace, m_userFont);
    viewport()->update();
}

void CHostCharTblCtrl::RefillRows() {
    if (!m_table) return;
    SetRowCount(velmora::RowCount(m_table->DispTableSize()));
    SetCurSel(0);
}

bool CHostCharTblCtrl::IsCodeDefined(int hostCode) const {
    const int i = HostCodeToIndex(hostCode);
    return i >= 0 && m_table && m_table->IsCellDefined(i);
}

bool CHostCharTblCtrl::IsIndexDefined(int index) const { return IsCodeDefined(IndexToHostCode(index)); }

std::string CHostCharTblCtrl::GetCurCellString() const {
    const int index = GetCurIndex();
    if (!m_table || !m_table->HasCell(index)) return {};
    return m_table->CellString(index);
}

void CHostCharTblCtrl::BeginPaint(QPainter&) {
    m_labelFont = PointFont(kGothicFace, 90);
    m_dispFont = m_dispFace.isEmpty() ? QFont() : PointFont(m_dispFace, m_nDispFontSize);
    m_userCharFont = m_userFont ? m_userFont->Over(m_dispFont) : m_dispFont;
}

void CHostCharTblCtrl::DrawCells(QPainter& painter, int row, const GridGeometry& g) {
    const int h0 = RowToHostCode(row);
    if (h0 == 0 || !m_table) return;
    const int i0 = HostCodeToIndex(h0);
    for (int j = 0; j < kCellsPerRow; ++j) {
        // Cells past the table's last code share the shading of undefined ones.
        const CellContent cell =
            HostCodeToIndex(h0 + j) < 0 ? CellContent{} : DescribeCell(*m_table, i0 + j, m_coverage, m_comparison);
        if (!cell.IsDefined()) painter.fillRect(ToQRect(g.CellArea(j)), GridPalette::kUndefinedFill);
        PaintDiffMark(painter, ToQRect(g.CellArea(j)), GridGeometry::kDiffMarkSide, cell.diff);
        if (!cell.IsDefined()) continue;
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
        painter.setFont(m_labelFont);
        painter.setPen(cell.userDefined ? GridPalette::kUserDefinedLabel : GridPalette::kLabel);
        painter.drawText(ToQRect(g.CodeLabel(j)), flags, QString::fromLatin1(cell.pcLabel));
        if (cell.kind == CellKind::Space) {
            painter.setPen(Qt::black);
            painter.drawText(ToQRect(g.SpaceMark(j)), flags, QString::fromStdString(cell.spaceMark));
            painter.setPen(GridPalette::kSpaceName);
            painter.drawText(ToQRect(g.SpaceName(j)), flags, QString::fromStdString(cell.spaceName));
            continue;
        }
        if (!cell.HasGlyph()) continue;  // never the missing-glyph box
        painter.setFont(cell.useUserFont ? m_userCharFont : m_dispFont);
        painter.setPen(Qt::black);
        painter.drawText(ToQRect(g.Character(j)), Qt::AlignCenter | Qt::TextSingleLine,
                         QString::fromStdString(cell.glyphs));
    }
}

void CHostCharTblCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right click makes the clicked cell current, before the menu opens.
        const int row = ItemFromPoint(event->position().toPoint());
        if (row >= 0) {
            SetCurSel(row);
            SetColFromPoint(event->globalPosition().toPoint());
        }
    }
    CCharTblCtrl::mousePressEvent(event);
}

void CHostCharTblCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && GetCurIndex() >= 0) emit BalloonRequested(GetCurIndex());
    CCharTblCtrl::mouseDoubleClickEvent(event);
}

void CHostCharTblCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (m_contextActions.isEmpty()) return;
    QMenu menu(this);
    menu.addActions(m_contextActions);
    // From the keyboard (the Menu key, Shift+F10) the menu opens at the current cell.
    QRect cell;
    const bool atCell = event->reason() == QContextMenuEvent::Keyboard && GetCellRect(GetCurIndex(), cell);
    menu.exec(atCell ? viewport()->mapToGlobal(cell.center()) : event->globalPos());
}

}  // namespace velmora
