// Scrolling the grid by one wheel step (3 rows) against repainting the whole
// viewport, through the window's own paint cycle: the event, the paint of what
// is dirty and the flush of the backing store. It runs on the offscreen
// platform; with --platform-from-environment first, on the one the environment
// names, e.g. an X server:
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/velmora_scroll_bench --platform-from-environment
// Every glyph is rendered once beforehand on both sides, as in a window that
// has been scrolled a while. The "painted" counter is the share of the
// viewport's area repainted per iteration.

#include "bench/benchwindow.h"
#include "document/velmoradoc.h"
#include "view/velmoraview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace velmora;

// Adds up the area of every paint event the viewport gets.
struct PaintedArea : QObject {
    long long pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        return false;
    }
};

struct Fixture {
    Fixture()
        : settings(Settings::Load(dir.path() + "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.path()), platform),
          view(doc) {
        view.show();
        // A window system maps the window some time after it is shown.
        QElapsedTimer waited;
        waited.start();
        while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        doc.LoadFile(VELMORA_SAMPLE);
        QApplication::processEvents();
        // Every glyph drawn once, so neither side pays for the glyph cache.
        QScrollBar* bar = grid().verticalScrollBar();
        for (int top = 0; top <= bar->maximum(); top += 3) {
            bar->setValue(top);
            QApplication::processEvents();
        }
        bar->setValue(400);
        QApplication::processEvents();
        grid().viewport()->installEventFilter(&painted);
    }

    HostCharTblCtrl& grid() { return view.Grid(); }

    // One notch of the wheel, down or up, delivered as the window system does.
    void Wheel(bool down) {
        QWidget* vp = grid().viewport();
        const QPoint at(vp->width() / 2, vp->height() / 2);
        QWheelEvent ev(at, vp->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &ev);
    }

    void Report(benchmark::State& state) {
        const QSize s = grid().viewport()->size();
        state.counters["painted"] = static_cast<double>(painted.pixels) / (static_cast<double>(s.width()) * s.height() *
                                                                           static_cast<double>(state.iterations()));
        painted.pixels = 0;
    }

    bench::ScratchDir dir;
    bench::SilentPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
    PaintedArea painted;
};

std::unique_ptr<Fixture> g_fixture;  // ended in main, while the application still stands

Fixture& F() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// The viewport repainted whole, where it stands.
void BM_FullViewportRepaint(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        f.grid().viewport()->update();
        QApplication::processEvents();
    }
    f.Report(state);
}
BENCHMARK(BM_FullViewportRepaint)->Unit(benchmark::kMicrosecond);

// One wheel step, down and up in turn: the pixels move, the 3 incoming rows are painted.
void BM_WheelStep(benchmark::State& state) {
    Fixture& f = F();
    bool down = true;
    const int start = f.grid().verticalScrollBar()->value();
    for (auto _ : state) {
        f.Wheel(down);
        QApplication::processEvents();
        down = !down;
    }
    if (f.grid().verticalScrollBar()->value() != start && f.grid().verticalScrollBar()->value() != start + 3)
        state.SkipWithError("the wheel did not move by 3 rows");
    f.grid().verticalScrollBar()->setValue(start);
    QApplication::processEvents();
    f.Report(state);
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMicrosecond);

// What every step pays whatever the grid does: the scroll bar, its thumb moved, painted anew.
void BM_ScrollBarRepaint(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        f.grid().verticalScrollBar()->update();
        QApplication::processEvents();
    }
    f.Report(state);
}
BENCHMARK(BM_ScrollBarRepaint)->Unit(benchmark::kMicrosecond);

// The same step as scrolling did before it moved pixels: the whole viewport painted anew.
void BM_WheelStepRepaintingAll(benchmark::State& state) {
    Fixture& f = F();
    bool down = true;
    const int start = f.grid().verticalScrollBar()->value();
    for (auto _ : state) {
        f.Wheel(down);
        f.grid().viewport()->update();
        QApplication::processEvents();
        down = !down;
    }
    f.grid().verticalScrollBar()->setValue(start);
    QApplication::processEvents();
    f.Report(state);
}
BENCHMARK(BM_WheelStepRepaintingAll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--platform-from-environment") == 0) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
