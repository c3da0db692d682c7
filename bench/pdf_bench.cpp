// Writing all 100 pages of the sample to PDF, against a bare loop that draws
// the same lines and texts into a PDF writer with everything prepared.

#include "bench/scratchdir.h"
#include "core/codes/cp932.h"
#include "core/layout/tablegeometry.h"
#include "core/table/cellcontent.h"
#include "qtsupport/fontcoverage.h"
#include "qtsupport/qtresources.h"
#include "view/pagepainter.h"
#include "view/pdfexport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace velmora;

// A message during the load ends the process, so no time is reported for a table whose load had
// something to say.
class AbortSink : public MessageSink {
public:
    void ShowMessage(const Message&) override { std::abort(); }
};

// labels and chars get one entry for each cell, in index order, so the bare loop looks both up by
// the cell index and spends no timed work on building them.
struct Fixture {
    Fixture() {
        AbortSink sink;
        table.LoadTblFile(VELMORA_SAMPLE, 24000, dir.path() + "temp.tbl", sink);
        // The glyphs the page's faces have (no missing-glyph boxes), as the pages draw them.
        const FontCoverage faces("IBM MINCHO");
        for (int i = 0; i < kCellCount; ++i) {
            labels.push_back(QString::fromLatin1(PcCodeLabel(table.LeadByte(i), table.TrailByte(i))));
            chars.push_back(QString::fromStdString(DescribeCell(table, i, faces).glyphs));
        }
    }
    bench::ScratchDir dir;
    HostCodeTable table;
    std::vector<QString> labels, chars;
};

// Both benchmarks call this ahead of their timed loops, so the load stays out of the figures. The
// first call has to follow the font set-up in main, because the constructor picks glyphs by what
// the faces cover.
Fixture& F() {
    static Fixture f;
    return f;
}

// Ten units to one of the page geometry: a left edge of 9 becomes 90, on the 2100 by 2970 page
// that the bare loop scales to.
QRect U(const Rect& r) { return QRect(r.left * 10, r.top * 10, r.width() * 10, r.height() * 10); }

void BM_ExportPdf(benchmark::State& state) {
    Fixture& f = F();
    const PagePainter pages(f.table, "IBM MINCHO");
    const std::string path = f.dir.path() + "pages.pdf";
    for (auto _ : state) {
        std::string error;
        if (!ExportPdf(pages, path, "bench", &error)) std::abort();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);

void BM_BarePdf(benchmark::State& state) {
    Fixture& f = F();
    const QString path = QString::fromStdString(f.dir.path() + "bare.pdf");
    // Pixel sizes count in the same tenfold units, before the painter's scaling: 42 is 42 of the
    // page's 2970.
    auto font = [](const char* face, int pixels) {
        QFont q(face);
        q.setPixelSize(pixels);
        q.setHintingPreference(QFont::PreferNoHinting);
        return q;
    };
    const QFont header = font(kGothicFace, 42), label = font("IBM MINCHO", 42), code = font(kGothicFace, 32),
                glyph = font("IBM MINCHO", 170);
    using G = PageGeometry;
    for (auto _ : state) {
        QPdfWriter pdf(path);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // Declared after the writer, the painter is destroyed first and ends the document within
        // the timed iteration.
        QPainter p(&pdf);
        const QRect area = pdf.pageLayout().paintRectPixels(pdf.resolution());
        // The smaller ratio keeps the whole page inside the area; at the writer's default 1200 dpi
        // it is about 4.7.
        const qreal s = std::min(area.width() / 2100.0, area.height() / 2970.0);
        for (int page = 1; page <= 100; ++page) {
            // The writer starts on its first page, so a call for page 1 would leave a blank sheet
            // in front.
            if (page > 1) pdf.newPage();
            // scale() multiplies the current transform; without the save and restore, page 2 would
            // be drawn at s squared.
            p.save();
            p.scale(s, s);
            p.setPen(QPen(Qt::black, 0));
            for (int n = 0; n <= 12; ++n) p.drawLine(90, G::HorizontalLineY(n) * 10, 2010, G::HorizontalLineY(n) * 10);
            for (int n = 0; n <= 9; ++n) p.drawLine(G::VerticalLineX(n) * 10, 290, G::VerticalLineX(n) * 10, 2930);
            p.setFont(header);
            p.drawText(U(G::Header()), Qt::AlignLeft | Qt::AlignVCenter, "header text of the page");
            const int first = G::FirstIndex(page);
            for (int k = 0; k < 12; ++k) {
                const int h = IndexToHostCode(first + 8 * k);
                // 100 pages of 12 rows have room for 1200 rows and the table has 1198, so the last
                // page ends early.
                if (h == 0) break;
                p.setFont(label);
                p.drawText(U(G::RowLabel(k)), Qt::AlignCenter, QString::fromStdString(RowLabel(h)));
                for (int j = 0; j < 8; ++j) {
                    const int i = first + 8 * k + j;
                    // The index is tested first, since a row can start inside the table and run
                    // past its end.
                    if (i >= kCellCount || !IsPcCodeDefined(f.table.LeadByte(i), f.table.TrailByte(i))) continue;
                    p.setFont(code);
                    p.drawText(U(G::CodeLabel(k, j)), Qt::AlignHCenter | Qt::AlignTop, f.labels[i]);
                    p.setFont(glyph);
                    p.drawText(U(G::Character(k, j)), Qt::AlignCenter, f.chars[i]);
                }
            }
            p.restore();
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path.toStdString()));
}
BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform plugin here, so the variable must already be set.
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
