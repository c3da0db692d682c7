#pragma once

// Pages into a PDF file (A4, the whole sheet printable): the table's, or a
// report's.

#include <QString>

#include <string>

class QPagedPaintDevice;
class QPainter;
class QRect;

namespace velmora {

// Pages a painter draws: how many, and pages `first` to `last` (from 1) onto
// `device` with `painter` (begun on it), one a sheet, each fitted into
// `printable` (device pixels).
class PaintedPages {
public:
    virtual int PageCount() const = 0;
    virtual void PaintPages(QPainter& painter, QPagedPaintDevice& device, const QRect& printable, int first,
                            int last) const = 0;

protected:
    ~PaintedPages() = default;
};

// Writes all pages to `path` (file name bytes as given; "-" is standard output)
// through SafeFile, under the rules every writer keeps: the file appears only
// when it is complete, with the old file's mode and owner; a target with further
// hard links, or whose owner cannot be kept, is refused. On any failure `path`
// is left as it was and `error` says why.
bool ExportPdf(const PaintedPages& pages, const std::string& path, const QString& title, std::string* error);

}  // namespace velmora
