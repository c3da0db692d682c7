#pragma once

// Every page of a table into a PDF file (A4, the whole sheet printable).

#include "view/pagepainter.h"

#include <QString>

namespace velmora {

// Writes all pages to `path`. The file appears only when it is complete: on
// any failure `path` is left as it was and `error` says why.
bool ExportPdf(const PagePainter& pages, const QString& path, const QString& title, QString* error);

}  // namespace velmora
