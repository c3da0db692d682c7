// Painting the grid, each case against a bare QPainter loop that draws the same
// lines, fills, labels and glyphs at the same places with everything prepared
// beforehand (the toolkit's own limit).
//
// Warm: one viewport of rows, and all 1198 rows viewport by viewport, after
// every glyph has been drawn once.
// Cold: the first paint of a viewport of kanji in a fresh process, as a
// user's start pays it (font engines and glyph cache empty; the system's file
// cache as it is, the font database read as the window's layout reads it).
// Each sample runs this program again with --cold-paint=ours or
// --cold-paint=bare; both set up the same window and table and time only
// their very first paint; the samples of the two sides alternate. Reported as
// the median of the samples: wall-clock
// time, and the painting thread's CPU time (cpu_ms), which a busy machine
// disturbs less.

#include "bench/benchwindow.h"
#include "core/codes/cp932.h"
#include "core/layout/tablegeometry.h"
#include "core/table/cellcontent.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "view/velmoraview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

using namespace velmora;

constexpr int kKanjiRow = 400;  // host code 51C0 on: kanji
constexpr int kColdSamples = 15;
constexpr std::string_view kColdFlag = "--cold-paint=";

// The window with the sample loaded, and what the bare loop draws made ready.
struct Fixture {
    Fixture()
        : settings(Settings::Load(dir.path() + "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.path()), platform),
          view(doc) {
        view.show();
        // As the main window's layout does before it first paints (its menu bar
        // measures its texts): the font database is read, no glyph drawn.
        QFontMetrics(view.font()).height();
        doc.LoadFile(VELMORA_SAMPLE);
        image = QImage(view.Grid().viewport()->size(), QImage::Format_RGB32);
        const HostCodeTable& t = doc.Table();
        for (int i = 0; i < kCellCount; ++i) {
            labels.push_back(QString::fromStdString(PcCodeLabel(t.LeadByte(i), t.TrailByte(i))));
            // The glyphs the grid's faces have (no missing-glyph boxes), as the grid draws them.
            chars.push_back(QString::fromStdString(DescribeCell(t, i, grid().Coverage()).glyphs));
        }
    }

    HostCharTblCtrl& grid() { return view.Grid(); }
    int VisibleRows() { return grid().viewport()->height() / GridGeometry::kRowHeight + 1; }

    // Every glyph rendered once, so that neither side pays for the glyph cache.
    void Warm() {
        for (int top = 0; top < 1198; top += VisibleRows() - 1) {
            grid().verticalScrollBar()->setValue(top);
            QPainter p(&image);
            grid().PaintRows(p, image.rect());
        }
    }

    bench::ScratchDir dir;
    bench::SilentPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
    QImage image;
    std::vector<QString> labels, chars;
};

// The warm cases' window, made on first use and gone before the application.
std::unique_ptr<Fixture> g_fixture;

Fixture& F() {
    if (!g_fixture) {
        g_fixture = std::make_unique<Fixture>();
        g_fixture->Warm();
    }
    return *g_fixture;
}

QRect Q(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

struct BareFonts {
    QFont header = PointFont(kGothicFace, 90), label = PointFont(kGothicFace, 90), disp = PointFont("IBM MINCHO", 360);
};

void BarePaint(Fixture& f, QPainter& p, int top, int rows, const BareFonts& fonts) {
    const int width = f.image.width();
    for (int r = top; r < top + rows && r < 1198; ++r) {
        const GridGeometry g({0, (r - top) * 64, width, (r - top) * 64 + 64});
        p.setPen(QPen(QColor(192, 192, 192), 0));
        p.drawLine(0, g.HorizontalLineY(), width - 1, g.HorizontalLineY());
        for (int i = 0; i <= 8; ++i) p.drawLine(g.VerticalLineX(i), g.row.top, g.VerticalLineX(i), g.row.bottom - 2);
        p.fillRect(Q(g.Header()), QColor(224, 224, 255));
        p.setFont(fonts.header);
        p.setPen(Qt::black);
        p.drawText(Q(g.Header()), Qt::AlignCenter, QString::fromStdString(RowLabel(RowToHostCode(r))));
        for (int j = 0; j < 8; ++j) {
            const int i = r * 8 + j;
            if (i >= kCellCount || !IsPcCodeDefined(f.doc.Table().LeadByte(i), f.doc.Table().TrailByte(i))) {
                p.fillRect(Q(g.CellArea(j)), QColor(228, 228, 240));
                continue;
            }
            p.setFont(fonts.label);
            p.setPen(Qt::blue);
            p.drawText(Q(g.CodeLabel(j)), Qt::AlignHCenter | Qt::AlignTop, f.labels[i]);
            p.setFont(fonts.disp);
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
BENCHMARK(BM_PaintViewport)->Arg(0)->Arg(kKanjiRow);

void BM_BarePaintViewport(benchmark::State& state) {
    Fixture& f = F();
    const BareFonts fonts;
    for (auto _ : state) {
        QPainter p(&f.image);
        BarePaint(f, p, static_cast<int>(state.range(0)), f.VisibleRows(), fonts);
    }
}
BENCHMARK(BM_BarePaintViewport)->Arg(0)->Arg(kKanjiRow);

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
    const BareFonts fonts;
    for (auto _ : state) {
        for (int top = 0; top < 1198; top += step) {
            QPainter p(&f.image);
            BarePaint(f, p, top, f.VisibleRows(), fonts);
        }
    }
}
BENCHMARK(BM_BarePaintAllRows)->Unit(benchmark::kMillisecond);

double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// In a fresh process: the first paint of the kanji viewport, by `side`
// ("ours" or "bare"); prints its wall-clock and CPU time in seconds.
int ColdPaint(std::string_view side) {
    if (side != "ours" && side != "bare") return 2;
    Fixture f;
    f.grid().verticalScrollBar()->setValue(kKanjiRow);
    const BareFonts fonts;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    {
        QPainter p(&f.image);
        if (side == "ours")
            f.grid().PaintRows(p, f.image.rect());
        else
            BarePaint(f, p, kKanjiRow, f.VisibleRows(), fonts);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f %.9f\n", took.count(), ThreadCpuSeconds() - cpuStart);
    return 0;
}

// One cold sample: this program run again for `side`; false when it failed.
bool ColdSample(const char* side, double& wall, double& cpu) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = "'" + self + "' " + std::string(kColdFlag) + side;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return false;
    const bool read = std::fscanf(child, "%lf %lf", &wall, &cpu) == 2;
    return ::pclose(child) == 0 && read;
}

struct ColdTimes {
    double wall = 0;
    double cpu = 0;
};

// Every cold sample of both sides, taken on first use with the sides alternating
// (ours first in one round, bare first in the next), so that a machine that gets
// busier or quieter meanwhile weighs on both alike. Empty when a sample failed.
const std::map<std::string, std::vector<ColdTimes>>& ColdSamples() {
    static const auto samples = [] {
        std::map<std::string, std::vector<ColdTimes>> taken;
        for (int round = 0; round < kColdSamples; ++round)
            for (const char* side : round % 2 == 0 ? std::array{"ours", "bare"} : std::array{"bare", "ours"}) {
                ColdTimes t;
                if (!ColdSample(side, t.wall, t.cpu)) return std::map<std::string, std::vector<ColdTimes>>{};
                taken[side].push_back(t);
            }
        return taken;
    }();
    return samples;
}

// The time is the child's wall-clock time; the counter cpu_ms its painting thread's CPU time.
// Each repetition reports the next of the side's samples.
void BM_ColdFirstPaint(benchmark::State& state, const char* side) {
    static std::map<std::string, std::size_t> next;
    const auto it = ColdSamples().find(side);
    if (it == ColdSamples().end()) {
        state.SkipWithError("a cold sample's process failed");
        for (auto _ : state) {}
        return;
    }
    const ColdTimes& t = it->second[next[side]++ % it->second.size()];
    for (auto _ : state) state.SetIterationTime(t.wall);
    state.counters["cpu_ms"] = t.cpu * 1000;
}
// Ours and bare, each a fresh process per sample.
BENCHMARK_CAPTURE(BM_ColdFirstPaint, ours, "ours")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kColdSamples)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdFirstPaint, bare, "bare")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kColdSamples)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    if (argc == 2 && std::string_view(argv[1]).starts_with(kColdFlag))
        return ColdPaint(std::string_view(argv[1]).substr(kColdFlag.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();  // the window goes while the application still exists
    return 0;
}
