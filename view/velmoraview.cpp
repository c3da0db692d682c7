#include "view/velmoraview.h"

#include "doc/velmoradoc.h"
#include "res/qtresources.h"

#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace velmora {
namespace {

constexpr int kFormWidthDlu = 326;
constexpr int kFormHeightDlu = 256;
constexpr int kGridHeightDlu = 255;

}  // namespace

QSize CVelmoraView::FormSize(int scrollBarWidth) {
    const int width = GridGeometry::kWidth + scrollBarWidth;
    return {width, (width * kFormHeightDlu + kFormWidthDlu / 2) / kFormWidthDlu};
}

QSize CVelmoraView::GridSize(int scrollBarWidth) {
    const int width = GridGeometry::kWidth + scrollBarWidth;
    return {width, (width * kGridHeightDlu + kFormWidthDlu / 2) / kFormWidthDlu};
}

CVelmoraView::CVelmoraView(CVelmoraDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc), m_ctlTable(this) {
    setFont(DialogFont());
    const int bar = m_ctlTable.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_ctlTable);
    setFixedSize(FormSize(bar));
    m_ctlTable.setGeometry(QRect(QPoint(0, 0), GridSize(bar)));
    m_ctlTable.AttachDocument(&m_doc);
    setFocusProxy(&m_ctlTable);
    connect(&m_doc, &CVelmoraDoc::UpdateAllViews, this, &CVelmoraView::OnUpdate);
    m_doc.AddView(this);
}

CVelmoraView::~CVelmoraView() { m_doc.RemoveView(this); }

void CVelmoraView::OnUpdate() { m_ctlTable.RefillRows(); }

void CVelmoraView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loadRequested) return;
    m_loadRequested = true;
    // Queued: the load's dialog opens once the window is up and the loop runs.
    QTimer::singleShot(0, this, &CVelmoraView::LoadTableRequested);
}

}  // namespace velmora
