#include "view/velmoraview.h"

#include "doc/velmoradoc.h"
#include "res/qtresources.h"

#include <QTimer>

namespace velmora {

CVelmoraView::CVelmoraView(CVelmoraDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setFont(DialogFont());
    const DialogUnits du(font());
    setFixedSize(du.x(326), du.y(256));
    connect(&m_doc, &CVelmoraDoc::UpdateAllViews, this, &CVelmoraView::OnUpdate);
}

void CVelmoraView::OnUpdate() {}

void CVelmoraView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loadRequested) return;
    m_loadRequested = true;
    // Queued: the load's dialog opens once the window is up and the loop runs.
    QTimer::singleShot(0, this, &CVelmoraView::LoadTableRequested);
}

}  // namespace velmora
