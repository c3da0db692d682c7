#pragma once

// The mark of a cell that differs from the reference while comparing: the
// cell tinted and a triangle in its top-left corner, in the colour of its
// kind. The grid, the printed page and the legends draw it alike.

#include "core/review/tablecompare.h"

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmora {

// The triangle's and the tint's colour of `kind`; invalid colours for Same.
QColor DiffMarkColor(DiffKind kind);
QColor DiffTintColor(DiffKind kind);

// Tints `area` and draws the triangle whose legs of `side` run along its top
// and left edges; nothing for Same.
void PaintDiffMark(QPainter& painter, const QRectF& area, qreal side, DiffKind kind);

// The line that says what is compared, in `area` with the painter's font:
// "比較先：NAME" (shortened in the middle where room is short), then from the
// right each kind's mark on a `swatch`-sided square and its count, then the
// user-defined area's share.
void PaintComparisonLine(QPainter& painter, const QRect& area, const TableComparison& comparison, int swatch);

// The reference part of that line: "比較先：NAME".
QString ComparisonTargetText(const TableComparison& comparison);
// The same in `width` with `metrics`: whole where it fits, else the words
// kept and NAME shortened in its middle.
QString ElidedTargetText(const TableComparison& comparison, const QFontMetrics& metrics, int width);

// `path` no wider than `width`: its folders give up their middle for an
// ellipsis, the file name kept whole where it fits, else its end.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);
// The counts' part as plain text: each kind's count, then the user-defined area's share.
QString ComparisonCountsText(const TableComparison& comparison);
// Paints the counts' part from the left of `area` (nothing when `paint` is
// false); returns the width it takes.
int PaintComparisonCounts(QPainter& painter, const QRect& area, const TableComparison& comparison, int swatch,
                          bool paint = true);

}  // namespace velmora
