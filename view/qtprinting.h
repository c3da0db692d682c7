#pragma once

// The print module's side of Printing (view/printing.h): Qt Print Support's
// printer, print dialog, preview and page setup dialog.

#include "view/printing.h"

#include <QPrintPreviewWidget>

#include <memory>

namespace velmora {

class QtPrinting final : public Printing {
public:
    QtPrinting();
    ~QtPrinting() override;

    QPrinter& Printer() override;
    void Print(QWidget* parent, const QString& docName, const PageSource& pages) override;
    void Preview(QWidget* parent, const QString& docName, const QString& title, const QSize& size,
                 const PageSource& pages) override;
    void PageSetup(QWidget* parent, const QString& docName) override;

private:
    // The printer named after the document, its page range reset to all pages.
    QPrinter& ReadyFor(const QString& docName);

    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget::ViewMode m_previewMode = QPrintPreviewWidget::SinglePageView;
};

// Draws the pages `printer`'s page range chooses (all of them unless a range
// from page 1 or later is chosen) on `printer`.
void PrintChosenPages(QPrinter& printer, const PageSource& pages);

}  // namespace velmora
