// Painting the grid: one viewport of rows, and all 1198 rows viewport by
// viewport, each against a bare QPainter loop that draws the same lines,
// fills, labels and glyphs at the same places with everything prepared
// beforehand (the toolkit's own limit).

#include "core/cellcontent.h"
#include "core/tablegeometry.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "view/velmoraview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace velmora;

class SilentPlatform : public Platform {
public:
    void ShowMessage(const Message&) override { std::abort(); }
    std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override { return std::nullopt; }
    std::optional<std::string> RunFindDialog(const std::string&) override { return std::nullopt; }
    void SetCaption(const std::string&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

struct Fixture {
    Fixture()
        : dir([] {
              std::string t = "/tmp/velmora-bench-XXXXXX";
              if (!::mkdtemp(t.data())) std::abort();
              return t + "/";
          }()),
          settings(Settings::Load(dir + "Velmora.INI")),
          doc(settings, dir, platform),
          view(doc) {
        view.show();
        doc.LoadFile(VELMORA_SAMPLE);
        image = QImage(view.Grid().viewport()->size(), QImage::Format_RGB32);
        // What the bare loop draws, made ready once.
        const HostCodeTable& t = doc.Table();
        for (int i = 0; i < kCellCount; ++i) {
            labels.push_back(QString::fromStdString(PcCodeLabel(t.LeadByte(i), t.TrailByte(i))));
            // The glyphs the grid's faces have (no missing-glyph boxes), as the grid draws them.
            chars.push_back(QString::fromStdString(DescribeCell(t, i, grid().Coverage()).glyphs));
        }
        // Every glyph rendered once, so neither side pays for the glyph cache.
        for (int top = 0; top < 1198; top += VisibleRows() - 1) {
            grid().verticalScrollBar()->setValue(top);
            QPainter p(&image);
            grid().PaintRows(p, image.rect());
        }
    }

    CHostCharTblCtrl& grid() { return view.Grid(); }
    int VisibleRows() { return grid().viewport()->height() / GridGeometry::kRowHeight + 1; }

    std::string dir;
    SilentPlatform platform;
    Settings settings;
    CVelmoraDoc doc;
    CVelmoraView view;
    QImage image;
    std::vector<QString> labels, chars;
};

Fixture& F() {
    static Fixture f;
    return f;
}

QRect Q(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

void BarePaint(QPainter& p, int top, int rows, const QFont& header, const QFont& label, const QFont& disp) {
    Fixture& f = F();
    const int width = f.image.width();
    for (int r = top; r < top + rows && r < 1198; ++r) {
        const GridGeometry g({0, (r - top) * 64, width, (r - top) * 64 + 64});
        p.setPen(QPen(QColor(192, 192, 192), 0));
        p.drawLine(0, g.HorizontalLineY(), width - 1, g.HorizontalLineY());
        for (int i = 0; i <= 8; ++i) p.drawLine(g.VerticalLineX(i), g.row.top, g.VerticalLineX(i), g.row.bottom - 2);
        p.fillRect(Q(g.Header()), QColor(224, 224, 255));
        p.setFont(header);
        p.setPen(Qt::black);
        p.drawText(Q(g.Header()), Qt::AlignCenter, QString::fromStdString(RowLabel(RowToHostCode(r))));
        for (int j = 0; j < 8; ++j) {
            const int i = r * 8 + j;
            if (i >= kCellCount || !IsPcCodeDefined(f.doc.Table().LeadByte(i), f.doc.Table().TrailByte(i))) {
                p.fillRect(Q(g.CellArea(j)), QColor(228, 228, 240));
                continue;
            }
            p.setFont(label);
            p.setPen(Qt::blue);
            p.drawText(Q(g.CodeLabel(j)), Qt::AlignHCenter | Qt::AlignTop, f.labels[i]);
            p.setFont(disp);
            p.setPen(Qt::black);
            p.drawText(Q(g.Character(j)), Qt::AlignCenter, f.chars[i]);
        }
    }
}

void BM_PaintViewport(benchmark::State& state) {
    Fixture& f = F();
    f.grid().verticalScrollBar()->setValue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QPainter p(&f.image);
        f.grid().PaintRows(p, f.image.rect());
    }
}
BENCHMARK(BM_PaintViewport)->Arg(0)->Arg(400);

void BM_BarePaintViewport(benchmark::State& state) {
    Fixture& f = F();
    const QFont header = PointFont(kGothicFace, 90), label = PointFont(kGothicFace, 90),
                disp = PointFont("IBM MINCHO", 360);
    for (auto _ : state) {
        QPainter p(&f.image);
        BarePaint(p, static_cast<int>(state.range(0)), f.VisibleRows(), header, label, disp);
    }
}
BENCHMARK(BM_BarePaintViewport)->Arg(0)->Arg(400);

void BM_PaintAllRows(benchmark::State& state) {
    Fixture& f = F();
    const int step = f.VisibleRows() - 1;
    for (auto _ : state) {
        for (int top = 0; top < 1198; top += step) {
            f.grid().verticalScrollBar()->setValue(top);
            QPainter p(&f.image);
            f.grid().PaintRows(p, f.image.rect());
        }
    }
}
BENCHMARK(BM_PaintAllRows)->Unit(benchmark::kMillisecond);

void BM_BarePaintAllRows(benchmark::State& state) {
    Fixture& f = F();
    const int step = f.VisibleRows() - 1;
    const QFont header = PointFont(kGothicFace, 90), label = PointFont(kGothicFace, 90),
                disp = PointFont("IBM MINCHO", 360);
    for (auto _ : state) {
        for (int top = 0; top < 1198; top += step) {
            QPainter p(&f.image);
            BarePaint(p, top, f.VisibleRows(), header, label, disp);
        }
    }
}
BENCHMARK(BM_BarePaintAllRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
