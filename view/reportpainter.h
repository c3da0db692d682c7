#pragma once

// The differences' report on paper (A4): on the first page the facts (where
// both sides come from, the time, the counts), then a row per host code that
// differs, each side's character drawn by the one cell painter in the grid's
// tint of its kind; every page under a title and over "N/M" and the table's
// SHA-256.

#include "core/exchange/diffreport.h"
#include "core/system/message.h"
#include "view/pdfexport.h"

#include <optional>
#include <string>

class QFont;

namespace velmora {

class UserFont;

class ReportPainter final : public PaintedPages {
public:
    // `face`: the font the table's characters are drawn in; `userFont`: the
    // site's font of user-defined characters (not owned), or null.
    ReportPainter(const DiffReport& report, std::string tablePath, std::string face, const UserFont* userFont);

    int PageCount() const override;
    void PaintPages(QPainter& painter, QPagedPaintDevice& device, const QRect& printable, int first,
                    int last) const override;

    // The title and the footer of page `page` (from 1).
    std::string TitleText() const;
    std::string FooterText(int page) const;

private:
    void PaintPage(QPainter& painter, const QRect& printable, int page) const;
    // The rows on page `page`: the first, and one past the last.
    std::pair<int, int> RowsOf(int page) const;
    int RowsOnFirstPage() const;

    const DiffReport& m_report;
    std::string m_tablePath;
    std::string m_face;
    const UserFont* m_userFont;
};

// Writes `report` as printed pages to `path` ("-": standard output) by the
// safe writer; the message when nothing was written.
std::optional<Message> SaveReportPdf(const DiffReport& report, const std::string& path, const std::string& tablePath,
                                     const std::string& face, const UserFont* userFont);

}  // namespace velmora
