/*
 * Scrolls, selects and paints a table of fixed-height rows, each with a header and a run of cells,
 * one cell being current. The scroll bar's value is the first row shown, and ItemRect,
 * ItemFromPoint and PaintRows convert between rows and viewport pixels by it. Keys and clicks
 * change the row or the column and mark areas of the viewport dirty; the painting follows in
 * paintEvent, which has DrawItem draw the dirty rows. m_nSelRow counts from 0, with -1 for no
 * selection, while m_nCurCol counts from 1.
 */
#include "view/chartblctrl.h"

#include "qtsupport/qtresources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace velmora {
namespace {

constexpr int kRowHeight = GridGeometry::kRowHeight;
const QColor kGridLine(192, 192, 192);
const QColor kHeaderFill(224, 224, 255);
const QColor kPageMarker(0, 0, 255);
const QColor kFrame(0, 128, 0);
}  // namespace

CCharTblCtrl::CCharTblCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    // The automatic fill erases a dirty area before paintEvent runs. DrawItem relies on it: it
    // does not clear the cells itself, so an old selection frame vanishes only through this fill.
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBar();
}

// Drops the selection but keeps the column. The explicit update is needed because setValue(0)
// causes no scrolling, and so no repaint, when the bar already stands at 0.
void CCharTblCtrl::SetRowCount(int rows) {
    m_nRows = qMax(0, rows);
    m_nSelRow = -1;
    UpdateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// Returns true for the row already selected as well, and still scrolls it back into view.
bool CCharTblCtrl::SetCurSel(int row) {
    if (row < 0 || row >= m_nRows) return false;
    if (row != m_nSelRow) {
        // The old and the new row are drawn anew: the frame goes with the selection.
        if (m_nSelRow >= 0) viewport()->update(ItemRect(m_nSelRow));
        m_nSelRow = row;
        viewport()->update(ItemRect(row));
        }
    EnsureVisible(row);
    return true;
}

int CCharTblCtrl::GetCurIndex() const {
    return m_nSelRow < 0 ? -1 : ListPositionToIndex(m_nSelRow, m_nCurCol);
}

// The row goes first, so a refused index leaves the column as it was. The frames may be marked
// before m_nCurCol changes because update() only queues a paint, which then reads the new column.
bool CCharTblCtrl::SetCurIndex(int index) {
    if (index < 0 || !SetCurSel(IndexToRow(index))) return false;
    InvalidateCellFrames();
    m_nCurCol = IndexToColumn(index);
    return true;
}

bool CCharTblCtrl::GetCellRect(int index, QRect& out) const {
    const int row = IndexToRow(index);
    if (index < 0 || row >= m_nRows) return false;
    const GridGeometry g(FromQRect(ItemRect(row)));
    out = ToQRect(g.Cell(m_nCurCol - 1));
    return true;
}

// The row need not be in view: with the bar at 5, row 3 gets a top two row heights above the
// viewport.
QRect CCharTblCtrl::ItemRect(int row) const {
    const int top = (row - verticalScrollBar()->value()) * kRowHeight;
    return QRect(0, top, viewport()->width(), kRowHeight);
}

int CCharTblCtrl::ItemFromPoint(QPoint p) const {
    // Integer division rounds towards zero, so without this test a point just above the viewport
    // would count as the first row shown.
    if (p.y() < 0) return -1;
    const int row = verticalScrollBar()->value() + p.y() / kRowHeight;
    return row < m_nRows ? row : -1;
}

void CCharTblCtrl::MoveCol(int key) {
    if (key == Qt::Key_Left)
        m_nCurCol = m_nCurCol <= 1 ? kCellsPerRow : m_nCurCol - 1;
    else if (key == Qt::Key_Right)
        m_nCurCol = m_nCurCol >= kCellsPerRow ? 1 : m_nCurCol + 1;
    else
        return;
    InvalidateCellFrames();
}

void CCharTblCtrl::SetColFromPoint(QPoint globalPos) {
    int column = 1;
    // Without a selected row there is no item rectangle to measure from, and the column becomes 1.
    if (m_nSelRow >= 0) {
        const QPoint p = viewport()->mapFromGlobal(globalPos);
        column = GridGeometry::ColumnFromX(p.x() - ItemRect(m_nSelRow).left());
    }
    if (column != m_nCurCol) {
        m_nCurCol = column;
        InvalidateCellFrames();
    }
}

void CCharTblCtrl::InvalidateCellFrames() {
    if (m_nSelRow < 0) return;
    const GridGeometry g(FromQRect(ItemRect(m_nSelRow)));
    // Starts from the selected row without its header. XOR with an inner rectangle that lies in
    // this area cuts it out, which leaves the bands around the cells where the frame can be, for
    // the old column and the new one alike.
    QRegion bands(ToQRect({g.row.left + GridGeometry::kHeaderWidth, g.row.top, g.row.right, g.row.bottom}));
    for (int k = 0; k < kCellsPerRow; ++k) bands = bands.xored(ToQRect(g.Inner(k)));
    viewport()->update(bands);
}

void CCharTblCtrl::BeginPaint(QPainter&) {}

void CCharTblCtrl::DrawCells(QPainter&, int, const GridGeometry&) {}

void CCharTblCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    PaintRows(painter, event->rect());
}

void CCharTblCtrl::PaintRows(QPainter& painter, const QRect& dirty) {
    // With the bar at 5 and a dirty area that starts two and a half rows down, the first row is 5
    // + 2 = 7.
    const int first = verticalScrollBar()->value() + qMax(0, dirty.top()) / kRowHeight;
    const int last = qMin(m_nRows - 1, verticalScrollBar()->value() + dirty.bottom() / kRowHeight);
    // An empty table has last = -1 and ends here, before BeginPaint.
    if (first > last) return;
    const QFont headerFont = PointFont(kGothicFace, 90);
    BeginPaint(painter);
    for (int row = first; row <= last; ++row) DrawItem(painter, row, ItemRect(row), headerFont);
}

void CCharTblCtrl::DrawItem(QPainter& painter, int row, const QRect& item, const QFont& headerFont) {
    if (RowToHostCode(row) == 0) return;
    const GridGeometry g(FromQRect(item));

    painter.setPen(QPen(kGridLine, 0));
    painter.drawLine(g.row.left, g.HorizontalLineY(), g.row.right - 1, g.HorizontalLineY());
    for (int i = 0; i <= kCellsPerRow; ++i)
        painter.drawLine(g.VerticalLineX(i), g.row.top, g.VerticalLineX(i), g.row.bottom - 2);

    const QRect header = ToQRect(g.Header());
    painter.fillRect(header, kHeaderFill);
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    painter.drawText(header, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(RowLabel(RowToHostCode(row))));
    if (const std::string marker = PageMarker(row); !marker.empty()) {
        painter.setPen(kPageMarker);
        painter.drawText(header, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(marker));
    }

    // The cells come before the frame, so that nothing DrawCells paints covers it.
    DrawCells(painter, row, g);

    if (row == m_nSelRow) {
        // A 1-pixel frame on the rectangle's edges.
        const QRect f = ToQRect(g.Frame(m_nCurCol));
        // QRect's right() and bottom() are the last pixels inside: a frame 20 high with its top at
        // 0 has its lower edge at 19.
        painter.fillRect(f.left(), f.top(), f.width(), 1, kFrame);
        painter.fillRect(f.left(), f.bottom(), f.width(), 1, kFrame);
        painter.fillRect(f.left(), f.top(), 1, f.height(), kFrame);
        painter.fillRect(f.right(), f.top(), 1, f.height(), kFrame);
    }
}

void CCharTblCtrl::keyPressEvent(QKeyEvent* event) {
    int target = -1;
    // One row less than fits, so a row of the old page stays in view: with 10 rows visible, Page
    // Down goes from row 5 to row 14.
    const int page = qMax(1, FullyVisibleRows() - 1);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            MoveCol(event->key());
            return;
        case Qt::Key_Space:
            return;  // swallowed
        case Qt::Key_Up: target = m_nSelRow < 0 ? 0 : m_nSelRow - 1; break;
        case Qt::Key_Down: target = m_nSelRow < 0 ? 0 : m_nSelRow + 1; break;
        case Qt::Key_PageUp: target = qMax(0, m_nSelRow - page); break;
        case Qt::Key_PageDown: target = qMin(m_nRows - 1, qMax(m_nSelRow, 0) + page); break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = m_nRows - 1; break;
        default: break;
    }
    // Up on the first row, Down on the last and any move in an empty table fail this test and go
    // to the base class.
    if (target >= 0 && target < m_nRows) {
        SetCurSel(target);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CCharTblCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The column first, by the row selected so far; then the row.
        SetColFromPoint(event->globalPosition().toPoint());
        const int row = ItemFromPoint(event->position().toPoint());
        // A click below the last row selects the last row. In an empty table that is -1, which
        // SetCurSel refuses.
        SetCurSel(row >= 0 ? row : m_nRows - 1);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CCharTblCtrl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void CCharTblCtrl::scrollContentsBy(int, int) { viewport()->update(); }

void CCharTblCtrl::UpdateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int visible = FullyVisibleRows();
    // With 32 rows and 10 visible the range is 0 to 22, and at 22 the last row stands at the
    // bottom.
    bar->setRange(0, qMax(0, m_nRows - visible));
    bar->setPageStep(qMax(1, visible));
}

int CCharTblCtrl::FullyVisibleRows() const { return qMax(1, viewport()->height() / kRowHeight); }

// Scrolls no further than needed: with the bar at 0 and 10 rows visible, row 15 sets it to 6,
// which shows rows 6 to 15.
void CCharTblCtrl::EnsureVisible(int row) {
    QScrollBar* bar = verticalScrollBar();
    const int visible = FullyVisibleRows();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + visible)
        bar->setValue(row - visible + 1);
}

}  // namespace velmora
