#include "view/comparestrip.h"

#include "core/review/tablecompare.h"
#include "qtsupport/diffmark.h"

#include <QPainter>

namespace velmora {

CCompareStrip::CCompareStrip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
}

void CCompareStrip::SetComparison(const TableComparison* comparison) {
    m_comparison = comparison;
    setToolTip(ReferenceText());
    update();
}

QString CCompareStrip::ReferenceText() const {
    return m_comparison && m_comparison->IsActive() ? ComparisonTargetText(*m_comparison) : QString();
}

void CCompareStrip::paintEvent(QPaintEvent*) {
    if (!m_comparison || !m_comparison->IsActive()) return;
    QPainter painter(this);
    painter.setFont(font());
    PaintComparisonLine(painter, rect().adjusted(4, 0, -4, 0), *m_comparison, 12);
}

}  // namespace velmora
