#include "view/comparestrip.h"

#include "core/review/tablecompare.h"
#include "qtsupport/diffmark.h"

#include <QPainter>

namespace velmora {

CompareStrip::CompareStrip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
}

void CompareStrip::SetComparison(const TableComparison* comparison) {
    m_comparison = comparison;
    // The whole text, however short the strip paints the reference.
    const QString reference = ReferenceText();
    setToolTip(reference.isEmpty() ? QString() : reference + '\n' + ComparisonCountsText(*m_comparison));
    update();
}

QString CompareStrip::ReferenceText() const {
    return m_comparison && m_comparison->IsActive() ? ComparisonTargetText(*m_comparison) : QString();
}

void CompareStrip::paintEvent(QPaintEvent*) {
    if (!m_comparison || !m_comparison->IsActive()) return;
    QPainter painter(this);
    painter.setFont(font());
    // Two lines: what is compared with, as wide as the strip, and the counts under it.
    const QRect area = rect().adjusted(4, 1, -4, -1);
    const int line = area.height() / 2;
    const QRect top(area.left(), area.top(), area.width(), line);
    painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ElidedTargetText(*m_comparison, painter.fontMetrics(), top.width()));
    PaintComparisonCounts(painter, QRect(area.left(), area.top() + line, area.width(), area.height() - line),
                          *m_comparison, 12);
}

}  // namespace velmora
