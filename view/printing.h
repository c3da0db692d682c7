#pragma once

// Print, print preview and page setup live in a module of their own
// (velmora-print.so, beside the window module), loaded on the first of those
// commands: Qt Print Support and what it pulls in cost every start their load
// time otherwise. The module owns the run's printer and its dialogs; the
// window draws the pages. Nothing crosses but Qt types and these interfaces.

#include <memory>
#include <string>

class QPagedPaintDevice;
class QPrinter;
class QRect;
class QSize;
class QString;
class QWidget;

namespace velmora {

// The pages of the loaded table, as the window draws them.
class PageSource {
public:
    virtual int PageCount() const = 0;
    // Draws pages `first` to `last` (from 1) onto `device` (not yet begun),
    // one a sheet, each fitted into `printable` (device pixels).
    virtual void PaintPages(QPagedPaintDevice& device, const QRect& printable, int first, int last) const = 0;

protected:
    ~PageSource() = default;
};

// The run's one printer and the commands on it. `docName` names the print
// job, a PDF's title and a print file; `parent` is the dialogs' window.
class Printing {
public:
    virtual ~Printing() = default;
    // The printer, made on first use (A4, high resolution) and kept: paper,
    // orientation, margins and the printer chosen stay between commands.
    virtual QPrinter& Printer() = 0;
    // The print dialog on all of `pages`; accepted, the chosen ones printed.
    virtual void Print(QWidget* parent, const QString& docName, const PageSource& pages) = 0;
    // The preview of all of `pages`, titled `title`, `size` large (an invalid size: the dialog's own);
    // one or two pages side by side, as last chosen in this run.
    virtual void Preview(QWidget* parent, const QString& docName, const QString& title, const QSize& size,
                         const PageSource& pages) = 0;
    virtual void PageSetup(QWidget* parent, const QString& docName) = 0;
};

// The module's file name, and its entry point: a new Printing, owned by the caller.
inline constexpr const char* kPrintModuleName = "velmora-print.so";
inline constexpr const char* kPrintModuleEntry = "velmora_print_create";
using PrintModuleEntry = Printing* (*)();

// The folder of the window module (of the program that holds this code), with its slash.
std::string WindowModuleFolder();

// Loads the module from `folder` (kept loaded to the end) and makes its
// Printing; null and `path` and `error` (the loader's reason) when it cannot.
std::unique_ptr<Printing> LoadPrinting(const std::string& folder, std::string* path, std::string* error);

}  // namespace velmora
