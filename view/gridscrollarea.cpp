/*
 * Scrolls and paints a centred grid of fixed-height rows and reports its current cell by a signal.
 * Row and column live in m_cursor, which the keys, clicks and setters change; each of these paths
 * then marks the affected pixels dirty and calls AnnounceCurrentCell, which emits only when the
 * index differs from the last one announced. The scroll bar's value is the first row shown, and
 * ItemRect, ItemFromPoint and PaintRows all convert by it. Painting is left to paintEvent, so the
 * code that changes the cursor never draws.
 */
#include "view/gridscrollarea.h"

#include "qtsupport/cellpainter.h"
#include "qtsupport/gridpalette.h"
#include "qtsupport/qtresources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstdlib>
#include <optional>

namespace velmora {
namespace {

constexpr int kRowHeight = GridGeometry::kRowHeight;
}  // namespace

GridScrollArea::GridScrollArea(QWidget* parent)
    : QAbstractScrollArea(parent), m_headerFont(PointFont(kGothicFace, 90)) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    // The viewport is filled before each paintEvent, which is what removes an old frame: DrawItem
    // paints over the fill and does not erase the cells.
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBar();
}

// The cursor takes the count before UpdateScrollBar computes the range from RowCount(). The
// announcement comes last, so that a slot finds the new range and position in place.
void GridScrollArea::SetRowCount(int rows) {
    m_cursor.SetRowCount(rows);
    UpdateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    AnnounceCurrentCell();
}

void GridScrollArea::AnnounceCurrentCell() {
    if (GetCurIndex() == m_announcedIndex) return;
    // Stored before the signal goes out: a slot that calls back into the grid is then compared
    // with the new index and does not set off the same signal again.
    m_announcedIndex = GetCurIndex();
    emit CurrentCellChanged(m_announcedIndex);
}

// The old row is read before SelectRow replaces it, since its frame has to be erased too. A
// refused row changes nothing on the screen and announces nothing.
bool GridScrollArea::SetCurSel(int row) {
    const int old = m_cursor.Row();
    if (!m_cursor.SelectRow(row)) return false;
    if (row != old) {
        // The old and the new row are drawn anew: the frame goes with the selection.
        if (old >= 0) viewport()->update(ItemRect(old));
        viewport()->update(ItemRect(row));
    }
    EnsureVisible(row);
    AnnounceCurrentCell();
    return true;
}

int GridScrollArea::GetCurIndex() const { return m_cursor.Index(); }

// SetCurSel comes first because it checks the row and scrolls to it. It has also announced the
// cell it reached, so the last call emits only if SetIndex moved the index on from there.
bool GridScrollArea::SetCurIndex(int index) {
    if (index < 0 || !SetCurSel(IndexToRow(index))) return false;
    InvalidateCellFrames();
    m_cursor.SetIndex(index);
    AnnounceCurrentCell();
    return true;
}

bool GridScrollArea::GetCellRect(int index, QRect& out) const {
    const int row = IndexToRow(index);
    if (index < 0 || row >= RowCount()) return false;
    const GridGeometry g(FromQRect(ItemRect(row)));
    out = ToQRect(g.Cell(CurCol() - 1));
    return true;
}

// The width is fixed, unlike the viewport's. Hit tests must therefore subtract left() from a
// viewport x, as SetColFromPoint does, before asking for a column.
QRect GridScrollArea::ItemRect(int row) const {
    const int top = (row - verticalScrollBar()->value()) * kRowHeight;
    return QRect(GridLeft(), top, GridGeometry::kWidth, kRowHeight);
}

// A viewport 100 pixels wider than the grid puts it at 50. In a narrower one it starts at 0 and
// its right side is cut off.
int GridScrollArea::GridLeft() const { return qMax(0, (viewport()->width() - GridGeometry::kWidth) / 2); }

int GridScrollArea::ItemFromPoint(QPoint p) const {
    // Division rounds towards zero, so a y of -1 would otherwise land in the top row.
    if (p.y() < 0) return -1;
    const int row = verticalScrollBar()->value() + p.y() / kRowHeight;
    return row < RowCount() ? row : -1;
}

void GridScrollArea::MoveCol(int key) {
    if (key != Qt::Key_Left && key != Qt::Key_Right) return;
    m_cursor.StepColumn(key == Qt::Key_Left ? -1 : 1);
    InvalidateCellFrames();
    AnnounceCurrentCell();
}

void GridScrollArea::SetColFromPoint(QPoint globalPos) {
    int column = 1;
    if (GetCurSel() >= 0) {
        const QPoint p = viewport()->mapFromGlobal(globalPos);
        column = GridGeometry::ColumnFromX(p.x() - ItemRect(GetCurSel()).left());
    }
    if (column != CurCol()) {
        m_cursor.SetColumn(column);
        InvalidateCellFrames();
        AnnounceCurrentCell();
    }
}

// Repaints only the borders between the cells, where the frame lies, and spares their contents.
// The area spans all columns of the selected row, so callers may change the column before or after
// this call.
void GridScrollArea::InvalidateCellFrames() {
    if (GetCurSel() < 0) return;
    const GridGeometry g(FromQRect(ItemRect(GetCurSel())));
    QRegion bands(ToQRect({g.row.left + GridGeometry::kHeaderWidth, g.row.top, g.row.right, g.row.bottom}));
    // XOR removes an inner rectangle from the region as long as it lies wholly inside it and
    // overlaps no other one.
    for (int k = 0; k < kCellsPerRow; ++k) bands = bands.xored(ToQRect(g.Inner(k)));
    viewport()->update(bands);
}

void GridScrollArea::DrawCells(QPainter&, int, const GridGeometry&) {}

void GridScrollArea::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    PaintRows(painter, event->rect());
}

void GridScrollArea::PaintRows(QPainter& painter, const QRect& dirty) {
    const int first = verticalScrollBar()->value() + qMax(0, dirty.top()) / kRowHeight;
    // dirty.bottom() is the last dirty pixel, not the one after it, so its row is included. With
    // no rows, last is -1 and the loop does not run.
    const int last = qMin(RowCount() - 1, verticalScrollBar()->value() + dirty.bottom() / kRowHeight);
    for (int row = first; row <= last; ++row) DrawItem(painter, row, ItemRect(row));
}

void GridScrollArea::DrawItem(QPainter& painter, int row, const QRect& item) {
    if (RowToHostCode(row) == 0) return;
    const GridGeometry g(FromQRect(item));

    // A pen of width 0 is cosmetic: it draws one pixel wide under any painter scaling.
    painter.setPen(QPen(GridPalette::kGridLine, 0));
    painter.drawLine(g.row.left, g.HorizontalLineY(), g.row.right - 1, g.HorizontalLineY());
    // One line more than there are cells, to close the last cell on its right.
    for (int i = 0; i <= kCellsPerRow; ++i)
        painter.drawLine(g.VerticalLineX(i), g.row.top, g.VerticalLineX(i), g.row.bottom - 2);

    const QRect header = ToQRect(g.Header());
    painter.fillRect(header, GridPalette::kHeaderFill);
    painter.setFont(m_headerFont);
    painter.setPen(Qt::black);
    painter.drawText(header, Qt::AlignCenter | Qt::TextSingleLine, HostCodeLabel(RowToHostCode(row)));
    if (const std::string marker = PageMarker(row); !marker.empty()) {
        painter.setPen(GridPalette::kPageMarker);
        painter.drawText(header, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(marker));
    }

    // Drawn before the frame, which must stay on top of the cells.
    DrawCells(painter, row, g);

    if (row == GetCurSel()) {
        // A 1-pixel frame on the rectangle's edges.
        const QRect f = ToQRect(g.Frame(CurCol()));
        painter.fillRect(f.left(), f.top(), f.width(), 1, GridPalette::kFrame);
        painter.fillRect(f.left(), f.bottom(), f.width(), 1, GridPalette::kFrame);
        painter.fillRect(f.left(), f.top(), 1, f.height(), GridPalette::kFrame);
        painter.fillRect(f.right(), f.top(), 1, f.height(), GridPalette::kFrame);
    }
}

void GridScrollArea::keyPressEvent(QKeyEvent* event) {
    using Move = GridCursor::Move;
    std::optional<Move> move;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: MoveCol(event->key()); return;
        case Qt::Key_Space: return;  // swallowed
        case Qt::Key_Up: move = Move::Up; break;
        case Qt::Key_Down: move = Move::Down; break;
        case Qt::Key_PageUp: move = Move::PageUp; break;
        case Qt::Key_PageDown: move = Move::PageDown; break;
        case Qt::Key_Home: move = Move::Home; break;
        case Qt::Key_End: move = Move::End; break;
        default: break;
    }
    // One row less than fits is passed as the page, so that neighbouring pages share a row. Other
    // keys leave `move` empty and, with the target at -1, reach the base class.
    const int target = move ? m_cursor.TargetRow(*move, FullyVisibleRows() - 1) : -1;
    if (target >= 0) {
        SetCurSel(target);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void GridScrollArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The column first, by the row selected so far; then the row.
        SetColFromPoint(event->globalPosition().toPoint());
        const int row = ItemFromPoint(event->position().toPoint());
        // Below the last row the click selects that last row; with no rows the value is -1 and
        // SetCurSel turns it down.
        SetCurSel(row >= 0 ? row : RowCount() - 1);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void GridScrollArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The height decides how many rows fit, so the range and the page step are worked out again.
    UpdateScrollBar();
}

void GridScrollArea::scrollContentsBy(int, int dy) {
    // The scroll bar counts rows: move the pixels already drawn and paint only
    // the rows that come in. A jump past the viewport repaints it whole.
    const int pixels = dy * kRowHeight;
    // dy is the old value minus the new one: going from row 5 to row 7 gives -2 and moves the
    // pixels up by two rows. Once the distance reaches the viewport's height, no drawn pixel can
    // be reused.
    if (std::abs(pixels) >= viewport()->height())
        viewport()->update();
    else
        viewport()->scroll(0, pixels);
}

void GridScrollArea::UpdateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int visible = FullyVisibleRows();
    bar->setRange(0, qMax(0, RowCount() - visible));
    bar->setPageStep(qMax(1, visible));
}

// At least 1, even before the widget has a height. With 0, EnsureVisible(4) would set the bar to 4
// - 0 + 1 = 5 and push the row out of view.
int GridScrollArea::FullyVisibleRows() const { return qMax(1, viewport()->height() / kRowHeight); }

// A row above the view becomes the first one shown, a row below it the last. A row cut off at the
// bottom counts as below, since only whole rows are counted.
void GridScrollArea::EnsureVisible(int row) {
    QScrollBar* bar = verticalScrollBar();
    const int visible = FullyVisibleRows();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + visible)
        bar->setValue(row - visible + 1);
}

}  // namespace velmora
