#include "qtsupport/diffmark.h"

#include "core/system/message.h"
#include "qtsupport/gridpalette.h"
#include "res/strings.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace velmora {

QColor DiffMarkColor(DiffKind kind) {
    switch (kind) {
        case DiffKind::Changed: return GridPalette::kChangedMark;
        case DiffKind::Added: return GridPalette::kAddedMark;
        case DiffKind::Removed: return GridPalette::kRemovedMark;
        case DiffKind::Same: break;
    }
    return {};
}

QColor DiffTintColor(DiffKind kind) {
    switch (kind) {
        case DiffKind::Changed: return GridPalette::kChangedTint;
        case DiffKind::Added: return GridPalette::kAddedTint;
        case DiffKind::Removed: return GridPalette::kRemovedTint;
        case DiffKind::Same: break;
    }
    return {};
}

void PaintDiffMark(QPainter& painter, const QRectF& area, qreal side, DiffKind kind) {
    if (kind == DiffKind::Same) return;
    painter.fillRect(area, DiffTintColor(kind));
    const QPointF corner = area.topLeft();
    const QPolygonF triangle({corner, corner + QPointF(side, 0), corner + QPointF(0, side)});
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(DiffMarkColor(kind));
    painter.drawPolygon(triangle);
    painter.restore();
}

QString ComparisonTargetText(const TableComparison& comparison) {
    return QString::fromStdString(FormatText(LoadString(IDS_COMPARE_TARGET), {comparison.ReferenceName()}));
}

void PaintComparisonLine(QPainter& painter, const QRect& area, const TableComparison& comparison, int swatch) {
    constexpr DiffKind kKinds[] = {DiffKind::Changed, DiffKind::Added, DiffKind::Removed};
    const QFontMetrics metrics = painter.fontMetrics();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int space = metrics.horizontalAdvance(QChar(0x3000));  // an ideographic space
    QStringList counts;
    int countsWidth = 0;
    for (const DiffKind kind : kKinds) {
        counts << QString::fromStdString(DiffCountText(comparison, kind));
        countsWidth += swatch + space / 3 + metrics.horizontalAdvance(counts.back()) + space / 2;
    }
    const QString userDefined = QString::fromStdString(UserDefinedCountText(comparison));
    countsWidth += metrics.horizontalAdvance(userDefined);

    // The counts keep their room from the right edge; the reference gets the rest, at least a third.
    int x = std::max(area.left() + area.width() / 3, area.right() + 1 - countsWidth);
    const int nameWidth = x - space - area.left();
    painter.drawText(QRect(area.left(), area.top(), nameWidth, area.height()), flags,
                     metrics.elidedText(ComparisonTargetText(comparison), Qt::ElideMiddle, nameWidth));
    for (int k = 0; k < 3; ++k) {
        const QRectF square(x, area.center().y() + 1 - swatch / 2.0, swatch, swatch);
        PaintDiffMark(painter, square, swatch * 0.6, kKinds[k]);
        painter.save();
        painter.setPen(QPen(Qt::gray, 0));
        painter.drawRect(square);
        painter.restore();
        x += swatch + space / 3;
        painter.drawText(QRect(x, area.top(), area.right() + 1 - x, area.height()), flags, counts[k]);
        x += metrics.horizontalAdvance(counts[k]) + space / 2;
    }
    painter.drawText(QRect(x, area.top(), area.right() + 1 - x, area.height()), flags, userDefined);
}

}  // namespace velmora
