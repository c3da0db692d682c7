#pragma once

// Every page of a table into a PDF file (A4, the whole sheet printable).

#include "view/pagepainter.h"

#include <QString>

#include <string>

namespace velmora {

// Writes all pages to `path` (file name bytes as given; "-" is standard output)
// through SafeFile, under the rules every writer keeps: the file appears only
// when it is complete, with the old file's mode and owner; a target with further
// hard links, or whose owner cannot be kept, is refused. On any failure `path`
// is left as it was and `error` says why.
bool ExportPdf(const PagePainter& pages, const std::string& path, const QString& title, std::string* error);

}  // namespace velmora
