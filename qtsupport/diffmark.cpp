/*
 * Colours and marks differing cells, and lays out the comparison line with the reference's name at
 * the left and the counts at the right. PaintComparisonLine runs PaintComparisonCounts twice,
 * first to measure and then to draw, so both runs must advance alike. The width left over goes to
 * ElidedTargetText, which keeps the words around the name and has ElidedPath shorten the name
 * itself.
 */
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
    // The right angle sits in the corner: with the corner at (10, 20) and a side of 6 the points
    // are (10, 20), (16, 20) and (10, 26).
    const QPolygonF triangle({corner, corner + QPointF(side, 0), corner + QPointF(0, side)});
    // The pen and brush must not outlast the mark: PaintComparisonCounts draws its text with the
    // caller's pen right after, and with NoPen left set that text would not show.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(DiffMarkColor(kind));
    painter.drawPolygon(triangle);
    painter.restore();
}

QString ComparisonTargetText(const TableComparison& comparison) {
    return QString::fromStdString(FormatText(LoadString(IDS_COMPARE_TARGET), {comparison.ReferenceName()}));
}

QString ElidedTargetText(const TableComparison& comparison, const QFontMetrics& metrics, int width) {
    const QString whole = ComparisonTargetText(comparison);
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    // The words around the name stay; the name gives up its middle.
    const QString format = QString::fromUtf8(LoadString(IDS_COMPARE_TARGET));
    const qsizetype at = format.indexOf(QLatin1String("%s"));
    // Without a %s there is no place to split the text, so the finished line is shortened as a
    // whole.
    if (at < 0) return metrics.elidedText(whole, Qt::ElideMiddle, width);
    const QString before = format.left(at), after = format.mid(at + 2);
    // Words wider than `width` make this negative; the name then gets a room of 0, while the words
    // stay uncut.
    const int room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
    return before + ElidedPath(QString::fromStdString(comparison.ReferenceName()), metrics, std::max(room, 0)) + after;
}

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    // The folders give up their middle first, the file name kept whole.
    const QString ellipsis(QChar(0x2026));
    const qsizetype slash = path.lastIndexOf('/');
    // The name keeps its leading slash: "/data/old/base.tbl" splits at 9 into "/data/old" and
    // "/base.tbl". A slash at 0 leaves no folder to shorten.
    const QString name = slash >= 0 ? path.mid(slash) : QString();
    if (slash > 0 && metrics.horizontalAdvance(ellipsis + name) <= width) {
        // Drops characters from the end of the folders until the whole fits, for instance at
        // "/data/…/base.tbl". The test above has shown that the ellipsis and name fit alone, so
        // reaching 0 still gives a fitting result.
        qsizetype head = slash;
        while (head > 0 && metrics.horizontalAdvance(path.left(head) + ellipsis + name) > width) --head;
        return path.left(head) + ellipsis + name;
    }
    return metrics.elidedText(path, Qt::ElideLeft, width);
}

namespace {
// Same is left out, having neither mark nor count; the order here is that of both the plain text
// and the painted counts.
constexpr DiffKind kKinds[] = {DiffKind::Changed, DiffKind::Added, DiffKind::Removed};
}  // namespace

QString ComparisonCountsText(const TableComparison& comparison) {
    QStringList parts;
    for (const DiffKind kind : kKinds) parts << QString::fromStdString(DiffCountText(comparison, kind));
    return parts.join(QStringLiteral("  ")) + QString::fromStdString(UserDefinedCountText(comparison));
}

int PaintComparisonCounts(QPainter& painter, const QRect& area, const TableComparison& comparison, int swatch,
                          bool paint) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int space = metrics.horizontalAdvance(QChar(0x3000));  // an ideographic space
    int x = area.left();
    for (const DiffKind kind : kKinds) {
        const QString count = QString::fromStdString(DiffCountText(comparison, kind));
        if (paint) {
            // QRect's centre rounds down, hence the 1: in an area of height 20 from 0 the centre
            // is 9, and a swatch of 12 runs from 4 to 16.
            const QRectF square(x, area.center().y() + 1 - swatch / 2.0, swatch, swatch);
            PaintDiffMark(painter, square, swatch * 0.6, kind);
            painter.save();
            // A pen of width 0 is cosmetic, one pixel wide at any scale of the painter.
            painter.setPen(QPen(Qt::gray, 0));
            painter.drawRect(square);
            painter.restore();
        }
        // Every advance of x stays outside the paint tests, or the measured width would differ
        // from the drawn one. With a swatch and space of 12 and a count 40 wide, a kind takes 12 +
        // 4 + 40 + 6 = 62.
        x += swatch + space / 3;
        if (paint) painter.drawText(QRect(x, area.top(), area.right() + 1 - x, area.height()), flags, count);
        x += metrics.horizontalAdvance(count) + space / 2;
    }
    const QString userDefined = QString::fromStdString(UserDefinedCountText(comparison));
    if (paint) painter.drawText(QRect(x, area.top(), area.right() + 1 - x, area.height()), flags, userDefined);
    return x + metrics.horizontalAdvance(userDefined) - area.left();
}

void PaintComparisonLine(QPainter& painter, const QRect& area, const TableComparison& comparison, int swatch) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int space = metrics.horizontalAdvance(QChar(0x3000));  // an ideographic space
    // Measures with the painter's current font, so the caller must set the font before this call.
    const int countsWidth = PaintComparisonCounts(painter, area, comparison, swatch, false);

    // The counts keep their room from the right edge; the reference gets the rest, at least a third.
    const int x = std::max(area.left() + area.width() / 3, area.right() + 1 - countsWidth);
    // With a width of 300 from 0, counts of 180 start at 120, and a space of 12 leaves the name
    // 108. Counts of 250 would start at 50 but are held at 100, a third.
    const int nameWidth = x - space - area.left();
    painter.drawText(QRect(area.left(), area.top(), nameWidth, area.height()), flags,
                     ElidedTargetText(comparison, metrics, nameWidth));
    PaintComparisonCounts(painter, QRect(x, area.top(), area.right() + 1 - x, area.height()), comparison, swatch, true);
}

}  // namespace velmora
