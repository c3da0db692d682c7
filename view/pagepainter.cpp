/*
 * Draws a table's pages in tenths of a millimetre, leaving it to the painter's scale to fit them
 * to the device. PaintPages starts the sheets and PaintPage fills each one: grid, header, legend
 * while comparing, footer in a report, row labels, then cells. Header and footer are kept as a
 * format with a list of arguments, so that ElideHeader can shorten the path alone and format the
 * line again until it fits. SetReport must come before painting if the pages are to carry a
 * footer.
 */
#include "view/pagepainter.h"

#include "core/layout/tablegeometry.h"
#include "core/review/standardmapping.h"
#include "core/system/message.h"
#include "core/table/cellcontent.h"
#include "qtsupport/cellpainter.h"
#include "qtsupport/diffmark.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

constexpr int kUnit = kPageUnit;

QRect Units(const Rect& mm) { return QRect(mm.left * kUnit, mm.top * kUnit, mm.width() * kUnit, mm.height() * kUnit); }

// Paper: everything black, nothing shaded, only whole two-byte codes.
CellStyle PaperCellStyle(const QString& face, const UserFont* userFont) {
    CellStyle s;
    s.paper = true;
    s.label = s.userDefinedLabel = s.spaceMark = s.spaceName = s.character = Qt::black;
    s.labelFont = PageFont(kGothicFace, 90);
    s.characterFonts = CharacterFonts(HeightFont(face, PageGeometry::kCharacterHeight), userFont);
    s.diffMarkSide = PageGeometry::kDiffMarkSide * kUnit;
    return s;
}

// A cell's parts on the page; its area inside the grid lines.
CellBoxes PageCellBoxes(int k, int j) {
    using G = PageGeometry;
    // Cells are painted after the grid lines, so the area is drawn in by one unit (0.1 mm) on each
    // side to keep its fill off them.
    return {QRectF(Units(G::Cell(k, j))).adjusted(1, 1, -1, -1), Units(G::CodeLabel(k, j)), Units(G::SpaceMark(k, j)),
            Units(G::SpaceName(k, j)), Units(G::Character(k, j))};
}

}  // namespace

QFont PageFont(const QString& face, int tenthsOfPoint) {
    QFont font = DisplayFont(face, 0);
    // A point is 1/72 inch and an inch is 254 units, hence 254 / 720 for tenths of a point: 120
    // (12 points) gives 42.33, rounded to 42 units or 4.2 mm. The lower bound of 1 is there
    // because Qt takes only pixel sizes above zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(tenthsOfPoint * 254.0 / 720.0))));
    // Hinting would fit glyphs to a pixel grid, and their shapes and advances would no longer
    // scale evenly with the page.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont HeightFont(const QString& face, int millimetres) {
    QFont font = DisplayFont(face, 0);
    font.setPixelSize(millimetres * kUnit);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The table is held by reference and must outlive the painter. The coverage is built from the
// member m_showFontName, since the parameter has been moved from by then; this relies on
// m_showFontName being declared before m_coverage.
PagePainter::PagePainter(const HostCodeTable& table, std::string showFontName, const TableComparison* comparison,
                         const UserFont* userFont)
    : m_table(table),
      m_showFontName(std::move(showFontName)),
      m_comparison(comparison),
      m_userFont(userFont),
      m_coverage(QString::fromStdString(m_showFontName), userFont) {}

void PagePainter::SetReport(ReportFacts facts, std::time_t printTime) {
    m_report = std::move(facts);
    m_printTime = printTime;
}

std::string LocalTimeWithOffset(std::time_t time) {
    std::tm local{};
    char text[32] = "";
    // Either failure gives an empty string rather than a time without its offset.
    if (!::localtime_r(&time, &local) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return {};
    // The remainder keeps the offset under a day, so the hours fit two digits. 32400 seconds
    // become 540 minutes and print as +09:00; -12600 become -210 and print as -03:30.
    const int offset = static_cast<int>(local.tm_gmtoff / 60 % (24 * 60));  // minutes east of UTC
    char zone[32];
    // The sign is printed on its own because the hours alone would lose it: -30 minutes has 0
    // whole hours but must read -00:30.
    std::snprintf(zone, sizeof zone, " %c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return std::string(text) + zone;
}

std::string PagePainter::FontText() const {
    if (!m_report) return m_showFontName;
    // QFontInfo tells which family the system really picked for the request; the size has no part
    // in the comparison.
    const QString used = QFontInfo(PageFont(QString::fromStdString(m_showFontName), 120)).family();
    if (used.isEmpty() || used.compare(QString::fromStdString(m_showFontName), Qt::CaseInsensitive) == 0)
        return m_showFontName;
    return FormatText(LoadString(IDS_PRINT_FONT_USED), {m_showFontName, used.toStdString()});
}

// Needs a report: m_report is dereferenced unchecked, so callers test it first. The order is
// fixed, as the format strings and ElideHeader address arguments by position.
std::vector<MsgArg> PagePainter::FooterArgs() const {
    const ReportFacts& facts = *m_report;
    std::vector<MsgArg> args{LocalTimeWithOffset(m_printTime), ShortSha256(facts.table.sha256), facts.programVersion,
                             FontText()};
    // The number of arguments tells FooterFormat which text to use: four without a reference, five
    // with a standard mapping, six with a reference file. A further argument for one case would
    // change that choice.
    if (Comparing() && facts.referenceKind == ReferenceKind::File) {
        args.emplace_back(facts.reference.path);
        args.emplace_back(ShortSha256(facts.reference.sha256));
    } else if (Comparing() && facts.referenceKind == ReferenceKind::Standard) {
        args.emplace_back(StandardMappingName(facts.referenceCodePage));
    }
    return args;
}

namespace {

// The footer's text of `args` (FooterArgs): with a reference file, a standard mapping, or none.
const char* FooterFormat(const std::vector<MsgArg>& args) {
    return LoadString(args.size() > 5   ? IDS_PRINT_FOOTER_REFERENCE
                      : args.size() > 4 ? IDS_PRINT_FOOTER_STANDARD
                                        : IDS_PRINT_FOOTER);
}

}  // namespace

std::string PagePainter::FooterText() const {
    if (!m_report) return {};
    const std::vector<MsgArg> args = FooterArgs();
    return FormatText(FooterFormat(args), args);
}

int PagePainter::PageCount() const { return PageGeometry::PageCount(m_table.DispTableSize()); }

std::vector<MsgArg> PagePainter::HeaderArgs(int page, int pageCount) const {
    // A table with no file yet (an import) is untitled, as the caption says.
    const std::string& path = m_table.TblFilePath();
    // The path must stay first, because FittedHeaderText names position 0 as the part to shorten.
    return {path.empty() ? LoadString(IDS_UNTITLED) : path, FontText(), static_cast<long long>(page),
            static_cast<long long>(pageCount)};
}

std::string PagePainter::HeaderText(int page, int pageCount) const {
    return FormatText(LoadString(IDS_PRINT_HEADER), HeaderArgs(page, pageCount));
}

QString PagePainter::FittedHeaderText(int page, int pageCount, const QFontMetricsF& metrics, qreal width) const {
    return ElideHeader(LoadString(IDS_PRINT_HEADER), HeaderArgs(page, pageCount), 0, metrics, width);
}

namespace {

// The longest `count` in [0, most] for which `fits(count)` holds, `fits`
// holding for every count below one that it holds for; -1 for none.
template <class Fits>
int LongestFitting(int most, Fits&& fits) {
    int low = -1, high = most;  // fits(low) holds (or low is -1), fits(high + 1) does not
    while (low < high) {
        // Rounding up makes the search end: with low 3 and high 4 the middle is 4, so either low
        // rises or high falls. Rounded down it would be 3, and a fitting 3 would repeat for ever.
        const int middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The first `count` characters of `text`, a surrogate pair never cut.
QString Head(const QString& text, int count) {
    // If the cut would fall inside a pair, its first half is dropped too, so the result may be one
    // unit shorter than asked. The bounds are tested first to keep the index valid.
    if (count > 0 && count < text.size() && text[count - 1].isHighSurrogate()) --count;
    return text.left(count);
}

QString Tail(const QString& text, int count) {
    if (count > 0 && count < text.size() && text[text.size() - count].isLowSurrogate()) --count;
    return text.right(count);
}

}  // namespace

QString ElideHeader(std::string_view format, std::vector<MsgArg> args, std::size_t path, const QFontMetricsF& metrics,
                    qreal width) {
    // Puts a candidate path into the argument list and formats the whole line, so the width
    // measured includes the fixed text around the path. The list was passed by value, so the
    // caller's copy stays whole.
    const auto with = [&](const QString& shown) {
        args[path] = shown.toStdString();
        return QString::fromStdString(FormatText(format, args));
    };
    const auto fits = [&](const QString& shown) { return metrics.horizontalAdvance(with(shown)) <= width; };
    // A position past the end, or an argument that is not a string, leaves nothing to shorten, and
    // the line is returned at its full width.
    const std::string* whole = path < args.size() ? std::get_if<std::string>(&args[path]) : nullptr;
    if (!whole) return QString::fromStdString(FormatText(format, args));
    // This copy is needed because the first trial overwrites the argument that `whole` points to.
    const QString full = QString::fromStdString(*whole);
    if (fits(full)) return with(full);
    const QString ellipsis(QChar(0x2026));
    // The folders' middle first: their head, the ellipsis, the file name whole.
    const qsizetype slash = full.lastIndexOf('/');
    const QString folders = slash > 0 ? full.left(slash) : QString();
    const QString name = full.mid(slash + 1);
    const QString nameTail = slash > 0 ? "/" + name : name;
    // For "/srv/tables/a.tbl" the folders are "/srv/tables", and a count of 4 tries "/srv…/a.tbl".
    // A count of 0 leaves just the ellipsis before the file name; -1 means even that is too wide.
    const int head = LongestFitting(static_cast<int>(folders.size()),
                                    [&](int count) { return fits(Head(folders, count) + ellipsis + nameTail); });
    if (head >= 0) return with(Head(folders, head) + ellipsis + nameTail);
    // Then the file name's middle, its head and tail kept alike.
    const QString lead = slash > 0 ? ellipsis + "/" : ellipsis;
    // An odd count gives its extra character to the head: 5 keeps 3 in front and 2 behind.
    const int kept = LongestFitting(static_cast<int>(name.size()), [&](int count) {
        return fits(lead + Head(name, (count + 1) / 2) + ellipsis + Tail(name, count / 2));
    });
    // When not even the bare ellipses fit, -1 becomes 0 and that shortest form is returned as it
    // is.
    const int count = std::max(kept, 0);
    return with(lead + Head(name, (count + 1) / 2) + ellipsis + Tail(name, count / 2));
}

void PagePainter::PaintPages(QPainter& painter, QPagedPaintDevice& device, const QRect& printable, int first,
                             int last) const {
    // The total printed in the header is that of the whole table, even when only some pages are
    // drawn.
    const int count = PageCount();
    for (int page = first; page <= last; ++page) {
        // The device already stands on its first sheet when painting begins; a new page before the
        // first would leave a blank one.
        if (page > first) device.newPage();
        PaintPage(painter, printable, page, count);
    }
}

void PagePainter::PaintPage(QPainter& painter, const QRect& printable, int page, int pageCount) const {
    using G = PageGeometry;
    // Paired with the restore at the end: without it the next page would be scaled on top of this
    // one's scale.
    painter.save();
    // Equal scale in both directions, from the printable area's top-left corner.
    const qreal scale =
        std::min(printable.width() / qreal(G::kPageWidth * kUnit), printable.height() / qreal(G::kPageHeight * kUnit));
    // The corner is in device pixels, so it is applied before the scale. A sheet is 2100 by 2970
    // units; on 4200 by 5346 pixels the smaller ratio, 1.8, wins and 420 pixels stay free at the
    // right.
    painter.translate(printable.topLeft());
    painter.scale(scale, scale);

    // The grid, always complete.
    painter.setPen(QPen(Qt::black, 0));
    for (int n = 0; n <= G::kRows; ++n)
        painter.drawLine(G::kLeft * kUnit, G::HorizontalLineY(n) * kUnit, G::kRight * kUnit,
                         G::HorizontalLineY(n) * kUnit);
    // The row label takes a column of its own beside the cells, so 9 columns need 10 lines, n
    // running from 0 to 9.
    for (int n = 0; n <= kCellsPerRow + 1; ++n)
        painter.drawLine(G::VerticalLineX(n) * kUnit, G::kGridTop * kUnit, G::VerticalLineX(n) * kUnit,
                         G::kGridBottom * kUnit);

    const QString face = QString::fromStdString(m_showFontName);
    painter.setFont(PageFont(kGothicFace, 120));
    // One line: a long path gives up its middle, never the font or the page.
    const QRect header = Units(Comparing() ? G::HeaderWithLegend() : G::Header());
    painter.drawText(
        header, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        FittedHeaderText(page, pageCount, QFontMetricsF(painter.font(), painter.device()), header.width()));
    if (Comparing()) PaintLegend(painter);
    if (m_report) {
        // Below the grid, one line: a long reference path gives up its middle.
        painter.setFont(PageFont(kGothicFace, 60));
        const QRect footer = Units(Rect{G::kLeft, G::kGridBottom, G::kRight, G::kPageHeight});
        const std::vector<MsgArg> args = FooterArgs();
        // Position 4 is where FooterArgs puts the reference file's path. Without a reference there
        // are only four arguments, and ElideHeader returns the line unshortened.
        painter.drawText(
            footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            ElideHeader(FooterFormat(args), args, 4, QFontMetricsF(painter.font(), painter.device()), footer.width()));
    }

    const int first = G::FirstIndex(page);
    painter.setFont(PageFont(face, 120));
    for (int k = 0; k < G::kRows; ++k) {
        const int h = IndexToHostCode(first + kCellsPerRow * k);
        if (h == 0) break;  // the rows past the table have no label
        painter.drawText(Units(G::RowLabel(k)), Qt::AlignCenter | Qt::TextSingleLine, HostCodeLabel(h));
    }

    // Without a table the page still gets its grid and header, but no cells.
    if (m_table.HasTable()) {
        const CellStyle style = PaperCellStyle(face, m_userFont);
        for (int k = 0; k < G::kRows; ++k) {
            for (int j = 0; j < kCellsPerRow; ++j) {
                // The index is not checked against the table's end here; on a last page that is
                // partly filled, DescribeCell also answers for the places past it.
                const CellContent cell = DescribeCell(m_table, first + kCellsPerRow * k + j, m_coverage, m_comparison);
                PaintCell(painter, cell, PageCellBoxes(k, j), style);
            }
        }
    }
    painter.restore();
}

// Call only while Comparing() holds, since the comparison is dereferenced unchecked.
void PagePainter::PaintLegend(QPainter& painter) const {
    painter.setFont(PageFont(kGothicFace, 90));
    PaintComparisonLine(painter, Units(PageGeometry::Legend()), *m_comparison, 5 * kUnit);
}

}  // namespace velmora
