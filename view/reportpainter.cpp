/*
 * Lays the differences report out in millimetres on an A4 sheet and draws it with a QPainter
 * scaled to the printable area it is given. SaveReportPdf builds a ReportPainter and hands it to
 * the PDF exporter. PageCount and RowsOf both build on RowsOnFirstPage, since the facts take room
 * from the rows there. PaintPage moves down the sheet by the same heights, so a changed measure
 * has to agree in the row counts and in the drawing.
 */
#include "view/reportpainter.h"

#include "qtsupport/cellpainter.h"
#include "qtsupport/diffmark.h"
#include "qtsupport/gridpalette.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"
#include "view/pagepainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace velmora {
namespace {

// The sheet in millimetres: A4, the text between the margins.
constexpr int kPageWidth = 210, kPageHeight = 297;
constexpr int kLeft = 15, kRight = 195;
constexpr int kTitleTop = 10, kTitleHeight = 6;
constexpr int kFactsTop = 20, kFactHeight = 5, kFactLabelWidth = 50;
constexpr int kRowHeight = 7, kGap = 4;
constexpr int kBodyBottom = 281;
constexpr int kFooterTop = 283, kFooterHeight = 6;
constexpr int kCharacterHeight = 5;

// The columns' widths: the differences' seven, then the last change's three.
constexpr std::array<int, 10> kColumnWidths{15, 12, 14, 10, 22, 16, 17, 32, 18, 24};

// Turns a box in millimetres into the painter's logical units, kPageUnit to the millimetre.
QRectF Units(qreal left, qreal top, qreal width, qreal height) {
    return QRectF(left * kPageUnit, top * kPageUnit, width * kPageUnit, height * kPageUnit);
}

// The columns that show a character: the table's, then the reference's.
constexpr std::size_t kCharacterColumn = 3, kReferenceCharacterColumn = 5;

}  // namespace

// The report is held by reference and the user font by pointer, so both must outlive the painter;
// the path and the face are its own strings.
ReportPainter::ReportPainter(const DiffReport& report, std::string tablePath, std::string face,
                             const UserFont* userFont)
    : m_report(report), m_tablePath(std::move(tablePath)), m_face(std::move(face)), m_userFont(userFont) {}

// Eight facts put the table's top at 20 + 8 * 5 + 4 = 64, which leaves (281 - 64 - 7) / 7 = 30
// rows under the header row. At least one row is reported however many facts there are.
int ReportPainter::RowsOnFirstPage() const {
    const int top = kFactsTop + static_cast<int>(m_report.facts.size()) * kFactHeight + kGap;
    return std::max(1, (kBodyBottom - top - kRowHeight) / kRowHeight);
}

// Later pages have no facts and hold (281 - 20 - 7) / 7 = 36 rows. With 30 on the first page and
// 70 in all, page 2 takes rows 30 to 66 and page 3 takes 66 to 70. Both ends are cut to the row
// count, so a page past the last gets an empty range.
std::pair<int, int> ReportPainter::RowsOf(int page) const {
    const int rows = static_cast<int>(m_report.rows.size());
    const int first = RowsOnFirstPage();
    const int perPage = (kBodyBottom - kFactsTop - kRowHeight) / kRowHeight;
    const int begin = page == 1 ? 0 : first + (page - 2) * perPage;
    const int end = page == 1 ? first : begin + perPage;
    return {std::min(begin, rows), std::min(end, rows)};
}

int ReportPainter::PageCount() const {
    const int rows = static_cast<int>(m_report.rows.size());
    const int first = RowsOnFirstPage();
    const int perPage = (kBodyBottom - kFactsTop - kRowHeight) / kRowHeight;
    // Rounds the remaining rows up to whole pages: 70 rows with 30 on the first page give 1 + (40
    // + 35) / 36 = 3. A report without rows still has one page, for its facts.
    return rows <= first ? 1 : 1 + (rows - first + perPage - 1) / perPage;
}

std::string ReportPainter::TitleText() const {
    return FormatText(LoadString(IDS_REPORT_TITLE), {m_tablePath.empty() ? LoadString(IDS_UNTITLED) : m_tablePath});
}

// The total is that of the whole report, even when only some of its pages are drawn.
std::string ReportPainter::FooterText(int page) const {
    return FormatText(LoadString(IDS_REPORT_PAGE_FOOTER),
                      {static_cast<long long>(page), static_cast<long long>(PageCount()), m_report.tableSha});
}

void ReportPainter::PaintPages(QPainter& painter, QPagedPaintDevice& device, const QRect& printable, int first,
                               int last) const {
    for (int page = first; page <= last; ++page) {
        // Starting the painter has already opened the first sheet, so a new one is begun only
        // between pages.
        if (page > first) device.newPage();
        PaintPage(painter, printable, page);
    }
}

void ReportPainter::PaintPage(QPainter& painter, const QRect& printable, int page) const {
    painter.save();
    // The smaller of the two ratios keeps the sheet's proportions and fits both its width and its
    // height.
    const qreal scale = std::min(printable.width() / qreal(kPageWidth * kPageUnit),
                                 printable.height() / qreal(kPageHeight * kPageUnit));
    painter.translate(printable.topLeft());
    painter.scale(scale, scale);
    // A pen of width 0 is cosmetic: it stays one device pixel wide whatever the scale.
    painter.setPen(QPen(Qt::black, 0));
    const qreal width = kRight - kLeft;
    // Measures with the painter's current font, so the font has to be set before each use.
    const auto text = [&painter](const QRectF& box, const std::string& shown, int flags) {
        const QString elided = QFontMetricsF(painter.font(), painter.device())
                                   .elidedText(QString::fromStdString(shown), Qt::ElideMiddle, box.width());
        painter.drawText(box, flags | Qt::TextSingleLine, elided);
    };

    // The title, one line: a long path gives up its middle, as the printed table's header does.
    painter.setFont(PageFont(kGothicFace, 100));
    const QRectF title = Units(kLeft, kTitleTop, width, kTitleHeight);
    const std::vector<MsgArg> titleArgs{m_tablePath.empty() ? LoadString(IDS_UNTITLED) : m_tablePath};
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ElideHeader(LoadString(IDS_REPORT_TITLE), titleArgs, 0,
                                 QFontMetricsF(painter.font(), painter.device()), title.width()));
    painter.setFont(PageFont(kGothicFace, 80));
    text(Units(kLeft, kFooterTop, width, kFooterHeight), FooterText(page), Qt::AlignRight | Qt::AlignVCenter);

    int top = kFactsTop;
    if (page == 1) {
        for (const std::vector<std::string>& fact : m_report.facts) {
            if (!fact.empty()) text(Units(kLeft, top, kFactLabelWidth, kFactHeight), fact[0], Qt::AlignVCenter);
            if (fact.size() > 1)
                text(Units(kLeft + kFactLabelWidth, top, width - kFactLabelWidth, kFactHeight), fact[1],
                     Qt::AlignVCenter);
            top += kFactHeight;
        }
        top += kGap;
        if (m_report.rows.empty()) {
            text(Units(kLeft, top, width, kRowHeight), LoadString(IDS_DIFF_NONE), Qt::AlignVCenter);
            // This early return needs its own restore; without it the translation and scale would
            // carry over to whatever is drawn next.
            painter.restore();
            return;
        }
    }

    // The columns' names on a header row, then the rows of this page.
    const std::size_t columns = std::min(m_report.columns.size(), kColumnWidths.size());
    // A column starts after the widths of those before it: column 3 begins at 15 + 15 + 12 + 14 =
    // 56 mm and is 10 wide. All ten widths add up to 180, exactly the room between kLeft and
    // kRight.
    const auto cellBox = [&](std::size_t column, int y) {
        int left = kLeft;
        for (std::size_t c = 0; c < column; ++c) left += kColumnWidths[c];
        return Units(left, y, kColumnWidths[column], kRowHeight);
    };
    const qreal inset = 0.8 * kPageUnit;
    const QFont textFont = PageFont(kGothicFace, 70);
    painter.setFont(textFont);
    const qreal tableWidth = cellBox(columns - 1, top).right() - cellBox(0, top).left();
    painter.fillRect(QRectF(cellBox(0, top).topLeft(), QSizeF(tableWidth, kRowHeight * kPageUnit)),
                     GridPalette::kHeaderFill);
    for (std::size_t c = 0; c < columns; ++c)
        text(cellBox(c, top).adjusted(inset, 0, -inset, 0), m_report.columns[c], Qt::AlignVCenter);
    top += kRowHeight;

    const CharacterFonts fonts(HeightFont(QString::fromStdString(m_face), kCharacterHeight), m_userFont);
    const auto [begin, end] = RowsOf(page);
    for (int r = begin; r < end; ++r, top += kRowHeight) {
        // The same index reads rows, differences, cells and referenceCells, so the report must
        // keep these lists in step.
        const auto i = static_cast<std::size_t>(r);
        const DiffRow& row = m_report.differences[i];
        const std::vector<std::string>& fields = m_report.rows[i];
        const QRectF line(cellBox(0, top).topLeft(), QSizeF(tableWidth, kRowHeight * kPageUnit));
        painter.fillRect(line, DiffTintColor(row.kind));
        painter.drawLine(line.bottomLeft(), line.bottomRight());
        for (std::size_t c = 0; c < columns && c < fields.size(); ++c) {
            const QRectF box = cellBox(c, top).adjusted(inset, 0, -inset, 0);
            // These two columns are drawn from the cell's content, not from the text in fields.
            if (c == kCharacterColumn || c == kReferenceCharacterColumn) {
                const CellContent& cell = c == kCharacterColumn ? m_report.cells[i] : m_report.referenceCells[i];
                PaintCharacter(painter, cell, box, fonts, Qt::black, Qt::AlignCenter);
            } else {
                painter.setFont(textFont);  // the character's font is the cell painter's
                painter.setPen(c == 2 && row.userDefined ? GridPalette::kUserDefinedLabel : QColor(Qt::black));
                text(box, fields[c], Qt::AlignVCenter);
                // Back to black, so that a user-defined label's colour does not reach the line
                // under the next row.
                painter.setPen(QPen(Qt::black, 0));
            }
        }
    }
    painter.restore();
}

// ExportPdf draws through the PaintedPages interface while the painter is still in scope. Its
// reason for a failure goes into the returned message beside the path; an empty result means
// success.
std::optional<Message> SaveReportPdf(const DiffReport& report, const std::string& path, const std::string& tablePath,
                                     const std::string& face, const UserFont* userFont) {
    const ReportPainter pages(report, tablePath, face, userFont);
    std::string error;
    if (!ExportPdf(pages, path, QString::fromStdString(pages.TitleText()), &error))
        return Message(IDS_PDF_WRITE_FAILED, {path, error});
    return std::nullopt;
}

}  // namespace velmora
