#include "qtsupport/qtresources.h"

#include "qtsupport/gridpalette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace velmora {
namespace {

// A small grid sheet: the row header band, grid lines, a shaded cell and the
// green frame of the current cell, as the program's window shows them.
QPixmap GridSheet(int size, bool folded) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const qreal s = size / 32.0;
    const QRectF sheet(2 * s, 2 * s, 28 * s, 28 * s);
    p.fillRect(sheet, Qt::white);
    p.fillRect(QRectF(sheet.left(), sheet.top(), 7 * s, sheet.height()), GridPalette::kHeaderFill);
    p.fillRect(QRectF(16 * s, 16 * s, 7 * s, 7 * s), GridPalette::kUndefinedFill);
    p.setPen(QPen(GridPalette::kGridLine, 0));
    for (int i = 0; i < 4; ++i) {
        const qreal x = 9 * s + i * 7 * s;
        p.drawLine(QPointF(x, sheet.top()), QPointF(x, sheet.bottom()));
        const qreal y = 2 * s + i * 7 * s;
        if (i) p.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    }
    p.setPen(QPen(GridPalette::kFrame, qMax<qreal>(1, s)));
    p.drawRect(QRectF(9.5 * s, 9.5 * s, 6 * s, 6 * s));
    p.fillRect(QRectF(23.5 * s, 3.5 * s, 5 * s, 1.5 * s), GridPalette::kUserDefinedLabel);
    p.fillRect(QRectF(16.5 * s, 3.5 * s, 5 * s, 1.5 * s), GridPalette::kLabel);
    if (folded) {
        QPolygonF corner;
        corner << QPointF(22 * s, 30 * s) << QPointF(30 * s, 22 * s) << QPointF(30 * s, 30 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 160, 176));
        p.drawPolygon(corner);
    }
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sheet);
    return pm;
}

QIcon SheetIcon(bool folded) {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addPixmap(GridSheet(size, folded));
    return icon;
}

}  // namespace

QIcon AppIcon() {
    static const QIcon icon = SheetIcon(false);
    return icon;
}

QIcon DocumentIcon() {
    static const QIcon icon = SheetIcon(true);
    return icon;
}

void InstallFontSubstitutes() {
    QFont::insertSubstitutions("IBM MINCHO", {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP"});
    QFont::insertSubstitutions("ＭＳ 明朝", {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP"});
    QFont::insertSubstitutions("ＭＳ Ｐ明朝", {"IPAPMincho", "IPAMincho", "Noto Serif CJK JP"});
    QFont::insertSubstitutions(kGothicFace, {"IPAGothic", "IPAexGothic", "Noto Sans CJK JP"});
    QFont::insertSubstitutions(kPGothicFace, {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"});
}

QFont PointFont(const QString& face, int tenthsOfPoint) {
    QFont font(face);
    font.setPointSizeF(tenthsOfPoint / 10.0);
    return font;
}

QFont DialogFont() { return PointFont(kPGothicFace, 90); }

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    static const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    baseX_ = qMax(1, (fm.horizontalAdvance(letters) / 26 + 1) / 2);
    baseY_ = qMax(1, fm.height());
}

}  // namespace velmora
