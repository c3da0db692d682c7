/*
 * Runs the print, preview and page setup dialogs on one QPrinter that lives as long as the
 * QtPrinting object. Print and Preview first go through ReadyFor, and both end in
 * PrintChosenPages, which turns the printer's page range into a call on the PageSource.
 */
#include "view/qtprinting.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace velmora {

QtPrinting::QtPrinting() = default;
// Defined here, where QPrinter is a complete type, as m_printer's deleter needs it.
QtPrinting::~QtPrinting() = default;

QPrinter& QtPrinting::Printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
    }
    return *m_printer;
}

QPrinter& QtPrinting::ReadyFor(const QString& docName) {
    QPrinter& printer = Printer();
    printer.setDocName(docName);
    // Every print dialog and every preview starts from all pages: a range chosen
    // for one print is not the next one's. Paper, orientation and margins stay.
    printer.setPrintRange(QPrinter::AllPages);
    // PrintChosenPages takes a first page of 0 as no range chosen.
    printer.setFromTo(0, 0);
    return printer;
}

void QtPrinting::Print(QWidget* parent, const QString& docName, const PageSource& pages) {
    QPrinter& printer = ReadyFor(docName);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pages.PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() == QDialog::Accepted) PrintChosenPages(printer, pages);
}

void QtPrinting::Preview(QWidget* parent, const QString& docName, const QString& title, const QSize& size,
                         const PageSource& pages) {
    QPrintPreviewDialog preview(&ReadyFor(docName), parent);
    preview.setWindowTitle(title);
    if (size.isValid()) preview.resize(size);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&pages](QPrinter* printer) { PrintChosenPages(*printer, pages); });
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    if (widget) widget->setViewMode(m_previewMode);
    preview.exec();
    // Read after the dialog closes but before it is destroyed, since it owns the widget.
    if (widget) m_previewMode = widget->viewMode();
}

void QtPrinting::PageSetup(QWidget* parent, const QString& docName) {
    QPrinter& printer = Printer();
    printer.setDocName(docName);
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

void PrintChosenPages(QPrinter& printer, const PageSource& pages) {
    const int count = pages.PageCount();
    int first = 1, last = count;
    // The range is cut to the pages there are: 3 to 9 of 7 pages prints 3 to 7.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage());
    }
    if (count == 0) return;
    // The painter's origin on a printer already lies inside the margins, so only the paint
    // rectangle's size is kept; its offset would add the margins twice.
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    pages.PaintPages(printer, QRect(QPoint(0, 0), paper.size()), first, last);
}

}  // namespace velmora
