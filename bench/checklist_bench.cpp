// The check list showing 375 findings of the sample (as the window's check shows
// them) beside a bare QTableView over the same rows: a plain table model of
// the same texts (each host code described, each finding's detail written),
// one row height, the same size on screen. Two measures each:
//   *Refill: the rows made anew and painted, as after every edit;
//   *Open:   the list made, filled, shown and painted, as the first check.
// It runs on the offscreen platform; with --platform-from-environment first,
// on the one the environment names.

#include "bench/sampletable.h"
#include "core/review/tablecheck.h"
#include "core/table/cellcontent.h"
#include "dialogs/checklistdlg.h"
#include "qtsupport/fontcoverage.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace velmora;

// 375 findings over the sample's first host codes, each kind in turn (the
// sample itself has none), as a site's table with many would show them.
const std::vector<Finding>& Findings() {
    static const std::vector<Finding> findings = [] {
        const HostCodeTable& table = bench::SampleTable();
        std::vector<Finding> made;
        for (int i = 1; static_cast<int>(made.size()) < 375; ++i) {
            Finding finding;
            finding.hostCode = FileHostCodeAt(i);
            finding.kind = static_cast<FindingKind>(made.size() % 3);
            finding.pc = DescribeHostCode(table, finding.hostCode).pcLabel.empty() ? 0 : 0x8140;
            finding.convertsBack = finding.hostCode;
            finding.othersSharing = 1;
            made.push_back(finding);
        }
        return made;
    }();
    return findings;
}

const FontCoverage& Faces() {
    static const FontCoverage faces("IBM MINCHO", nullptr);
    return faces;
}

CharacterFonts Fonts() { return CharacterFonts(DisplayFont("IBM MINCHO", 120), nullptr); }

// The baseline: the texts of the rows in a plain model.
class BareRows : public QAbstractTableModel {
public:
    void Fill(const HostCodeTable& table, const std::vector<Finding>& findings) {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(findings.size());
        for (const Finding& finding : findings) {
            const CellContent cell = DescribeHostCode(table, finding.hostCode);
            m_rows.push_back({QString::fromStdString(HostCodeText(finding.hostCode)),
                              QString::fromStdString(FindingKindText(finding.kind)),
                              QString::fromStdString(PcCodeText(cell)), QString::fromStdString(cell.text),
                              QString::fromStdString(FindingDetail(finding)), QString()});
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    }

private:
    std::vector<std::vector<QString>> m_rows;
};

struct Bare {
    QTableView view;
    BareRows rows;

    explicit Bare(QSize size, int rowHeight) {
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.verticalHeader()->hide();
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.horizontalHeader()->setStretchLastSection(true);
        view.setModel(&rows);
        view.resize(size);
    }
};

// The size and row height of the check list's table, for the baseline's view.
struct Shape {
    QSize size;
    int rowHeight = 0;
};

Shape ListShape() {
    static const Shape shape = [] {
        CheckListDlg list(Fonts());
        list.SetFindings(bench::SampleTable(), Findings(), Faces());
        list.show();
        QApplication::processEvents();
        return Shape{list.Table().size(), list.Table().verticalHeader()->defaultSectionSize()};
    }();
    return shape;
}

void Paint(QWidget& shown) {
    shown.repaint();
    QApplication::processEvents();
}

void Count(benchmark::State& state) { state.counters["findings"] = static_cast<double>(Findings().size()); }

void BM_CheckListRefill(benchmark::State& state) {
    CheckListDlg list(Fonts());
    list.SetFindings(bench::SampleTable(), Findings(), Faces());
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.SetFindings(bench::SampleTable(), Findings(), Faces());
        Paint(list.Table());
    }
    Count(state);
}
BENCHMARK(BM_CheckListRefill)->Unit(benchmark::kMicrosecond);

void BM_BareTableViewRefill(benchmark::State& state) {
    const Shape shape = ListShape();
    Bare bare(shape.size, shape.rowHeight);
    bare.rows.Fill(bench::SampleTable(), Findings());
    bare.view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        bare.rows.Fill(bench::SampleTable(), Findings());
        Paint(bare.view);
    }
    Count(state);
}
BENCHMARK(BM_BareTableViewRefill)->Unit(benchmark::kMicrosecond);

void BM_CheckListOpen(benchmark::State& state) {
    for (auto _ : state) {
        CheckListDlg list(Fonts());
        list.SetFindings(bench::SampleTable(), Findings(), Faces());
        list.show();
        Paint(list);
    }
    Count(state);
}
BENCHMARK(BM_CheckListOpen)->Unit(benchmark::kMicrosecond);

void BM_BareTableViewOpen(benchmark::State& state) {
    const Shape shape = ListShape();
    for (auto _ : state) {
        Bare bare(shape.size, shape.rowHeight);
        bare.rows.Fill(bench::SampleTable(), Findings());
        bare.view.show();
        Paint(bare.view);
    }
    Count(state);
}
BENCHMARK(BM_BareTableViewOpen)->Unit(benchmark::kMicrosecond);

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
    return 0;
}
