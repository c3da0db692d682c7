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
    setToolTip(ReferenceText());
    update();
}

QString CompareStrip::ReferenceText() const {
    return m_comparison && m_comparison->IsActive() ? ComparisonTargetText(*m_comparison) : QString();
}

void CompareStrip::paintEvent(QPaintEvent*) {
    if (!m_comparison || !m_comparison->IsActive()) return;
    QPainter painter(this);
    painter.setFont(font());
    PaintComparisonLine(painter, rect().adjusted(4, 0, -4, 0), *m_comparison, 12);
}

}  // namespace velmora
