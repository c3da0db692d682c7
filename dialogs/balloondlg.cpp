#include "dialogs/balloondlg.h"

#include "qtsupport/qtresources.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace velmora {
namespace {

const QColor kFill(255, 255, 128);
}  // namespace

BalloonDlg::BalloonDlg(QPoint corner, CellContent cell, int textWidth, CharacterFonts fonts, QWidget* parent)
    // A pop-up: the window system hands it every press and key until it
    // closes, and a press outside it closes it without reaching anything else.
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_geometry(textWidth),
      m_cell(std::move(cell)),
      m_fonts(std::move(fonts)) {
    setModal(true);
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedSize(m_geometry.Width(), m_geometry.Height());

    QScreen* screen = QGuiApplication::screenAt(corner);
    if (!screen) screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect d = screen ? screen->geometry() : QRect();
    const auto place =
        m_geometry.Place(corner.x(), corner.y(), {d.left(), d.top(), d.left() + d.width(), d.top() + d.height()});
    move(place.x, place.y);
    setMask(CreateBalloonRgn());
    setCursor(Qt::ArrowCursor);
}

QRegion BalloonDlg::CreateBalloonRgn() const {
    // The rounded body from rectangles and four small corner ellipses, so that
    // even a huge balloon needs no big polygon.
    const QRect body = ToQRect(m_geometry.Body());
    const int d = BalloonGeometry::kCornerDiameter;
    const int r = d / 2;
    QRegion region = QRegion(body.adjusted(r, 0, -r, 0)).united(QRegion(body.adjusted(0, r, 0, -r)));
    for (const QPoint corner :
         {body.topLeft(), QPoint(body.right() + 1 - d, body.top()), QPoint(body.left(), body.bottom() + 1 - d),
          QPoint(body.right() + 1 - d, body.bottom() + 1 - d)})
        region = region.united(QRegion(QRect(corner, QSize(d, d)), QRegion::Ellipse));
    QPolygon pointer;
    for (const auto& p : BalloonGeometry::kPointer) pointer << QPoint(p[0], p[1]);
    return region.united(QRegion(pointer));
}

QRect BalloonDlg::GetTextRect() const { return ToQRect(m_geometry.TextBox()); }

void BalloonDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRegion outline = CreateBalloonRgn();
    for (const QRect& r : outline) painter.fillRect(r, kFill);
    // A 1-pixel frame: the pixels of the outline with a neighbour outside it.
    const QRegion inner = outline.intersected(outline.translated(1, 0))
                              .intersected(outline.translated(-1, 0))
                              .intersected(outline.translated(0, 1))
                              .intersected(outline.translated(0, -1));
    for (const QRect& r : outline.subtracted(inner)) painter.fillRect(r, Qt::black);

    painter.setClipRect(GetTextRect());
    PaintCharacter(painter, m_cell, GetTextRect(), m_fonts, Qt::black,
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic);
}

void BalloonDlg::keyPressEvent(QKeyEvent*) { accept(); }

void BalloonDlg::mousePressEvent(QMouseEvent*) { accept(); }

}  // namespace velmora
