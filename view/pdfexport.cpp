#include "view/pdfexport.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace velmora {

bool ExportPdf(const PagePainter& pages, const QString& path, const QString& title, QString* error) {
    // Written beside the target and renamed over it once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator("Velmora");
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error) *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        const QSize printable = pdf.pageLayout().paintRectPixels(pdf.resolution()).size();
        pages.PaintPages(painter, pdf, QRect(QPoint(0, 0), printable), 1, pages.PageCount());
        painter.end();
    }
    if (file.error() != QFileDevice::NoError || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace velmora
