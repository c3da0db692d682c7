#pragma once

// The printed pages of a loaded table: 12 rows of 8 cells under a header line,
// one A4 sheet (210 x 297 mm) fitted with equal scale in both directions onto
// a printable area from its top-left corner. The one painter behind printing,
// print preview and PDF.

#include "core/review/tablecompare.h"
#include "core/system/message.h"
#include "core/table/hostcodetable.h"
#include "core/table/reportfacts.h"
#include "qtsupport/fontcoverage.h"
#include "view/pdfexport.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFontMetricsF;
class QPagedPaintDevice;
class QPainter;

namespace velmora {

class PagePainter final : public PaintedPages {
public:
    // With an active `comparison` the pages mark the cells that differ, and
    // a second header line names the reference beside a legend of the marks.
    // `userFont`: the site's font of user-defined characters (not owned), or null.
    PagePainter(const HostCodeTable& table, std::string showFontName, const TableComparison* comparison = nullptr,
                const UserFont* userFont = nullptr);

    int PageCount() const override;

    // Pages of a report (print, preview, --pdf): a footer line on every page
    // names where they come from (FooterText), printed at `printTime`, and the
    // face drawn in place of a font that is not installed.
    void SetReport(ReportFacts facts, std::time_t printTime);

    // Draws page `page` (from 1) of `pageCount` into `printable`, a rectangle in
    // the painter's device pixels. Font sizes are physical sizes on the sheet.
    void PaintPage(QPainter& painter, const QRect& printable, int page, int pageCount) const;

    // Draws pages `first` to `last` onto `device` with `painter` (begun on it),
    // one a sheet, each fitted into `printable` (device pixels).
    void PaintPages(QPainter& painter, QPagedPaintDevice& device, const QRect& printable, int first,
                    int last) const override;

    // The header line of a page.
    std::string HeaderText(int page, int pageCount) const;
    // The same no wider than `width` as `metrics` measure it (ElideHeader):
    // the path gives up its middle, the font and the page stay whole.
    QString FittedHeaderText(int page, int pageCount, const QFontMetricsF& metrics, qreal width) const;

    // The footer line of a report's pages: the print time (local, with its
    // offset), the first 16 hex digits of the table file's SHA-256, the
    // program's version, the font (FontText) and, while comparing, the
    // reference and its digest. Empty without a report.
    std::string FooterText() const;
    // The font as the header and the footer name it: the font named, and in a report the
    // face drawn in its place when that is another ("IBM MINCHO → IPAMincho").
    std::string FontText() const;

private:
    std::vector<MsgArg> FooterArgs() const;
    std::vector<MsgArg> HeaderArgs(int page, int pageCount) const;
    bool Comparing() const { return m_comparison && m_comparison->IsActive(); }
    void PaintLegend(QPainter& painter) const;

    const HostCodeTable& m_table;
    std::string m_showFontName;
    const TableComparison* m_comparison;
    const UserFont* m_userFont;
    FontCoverage m_coverage;
    std::optional<ReportFacts> m_report;
    std::time_t m_printTime = 0;
};

// Pages are drawn in tenths of a millimetre: glyph advances are rounded to
// whole units, and whole millimetres would make text visibly too wide.
inline constexpr int kPageUnit = 10;

// A font of `tenthsOfPoint` / 10 points in page units, so that it keeps its
// physical size on paper whatever the device.
QFont PageFont(const QString& face, int tenthsOfPoint);
// A font whose characters are `millimetres` high, in page units.
QFont HeightFont(const QString& face, int millimetres);

// `time` as local time with its offset from UTC: "2026-12-18 15:36:12 +09:00".
std::string LocalTimeWithOffset(std::time_t time);

// `format` (a text of the string table) filled with `args`, no wider than
// `width` as `metrics` measure it: where the whole is wider, `args[path]` (a
// file's path) gives up the middle of its folders for an ellipsis, keeping
// its file name, and only then the middle of its file name; the other parts
// (a font's name, a page number) stay whole. Headers of printed pages.
QString ElideHeader(std::string_view format, std::vector<MsgArg> args, std::size_t path, const QFontMetricsF& metrics,
                    qreal width);

}  // namespace velmora
