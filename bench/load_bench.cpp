// The load of the sample table against the bare file operations it has to do:
// one read of the file, the writes of temp.tbl in its pieces, the read-back.
// Two floors: the writes into a file emptied first (O_TRUNC), and the writes
// over the file in place, cut to their length afterwards.

#include "bench/scratchdir.h"
#include "core/table/hostcodetable.h"
#include "core/table/tabledump.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace velmora;

class NullSink : public MessageSink {
public:
    void ShowMessage(const Message&) override { std::abort(); }
};

std::string ScratchDir() {
    static const bench::ScratchDir dir;
    return dir.path();
}

void BM_Load(benchmark::State& state) {
    const std::string temp = ScratchDir() + "temp.tbl";
    HostCodeTable table;
    NullSink sink;
    for (auto _ : state) {
        table.LoadTblFile(VELMORA_SAMPLE, 24000, temp, sink);
        benchmark::DoNotOptimize(table.DispTable());
    }
}
BENCHMARK(BM_Load);

// The same system calls with nothing around them.
void BareFileOperations(benchmark::State& state, const std::string& temp, bool inPlace) {
    std::vector<char> buffer(24001);
    std::vector<char> table(19156);
    const char filler[132] = {};
    for (auto _ : state) {
        int in = ::open(VELMORA_SAMPLE, O_RDONLY);
        benchmark::DoNotOptimize(::read(in, buffer.data(), buffer.size()));
        int out = ::open(temp.c_str(), O_RDWR | O_CREAT | (inPlace ? 0 : O_TRUNC), 0644);
        benchmark::DoNotOptimize(::write(out, buffer.data(), 382));
        benchmark::DoNotOptimize(::write(out, filler, 132));
        for (int k = 0; k < 48; ++k) {
            benchmark::DoNotOptimize(::write(out, buffer.data() + 382 + 380 * k, 380));
            benchmark::DoNotOptimize(::write(out, filler, 132));
        }
        benchmark::DoNotOptimize(::write(out, buffer.data() + 18622, 380));
        benchmark::DoNotOptimize(::write(out, buffer.data() + 19002, 258));
        if (inPlace) benchmark::DoNotOptimize(::ftruncate(out, 25728));
        ::lseek(out, 0, SEEK_SET);
        for (int j = 0; j < 50; ++j) {
            benchmark::DoNotOptimize(::read(out, table.data() + 384 * j, j < 49 ? 384 : 340));
            if (j < 49) ::lseek(out, 128, SEEK_CUR);
        }
        ::close(out);
        ::close(in);
    }
}

void BM_BareFileOperations(benchmark::State& state) { BareFileOperations(state, ScratchDir() + "bare.tbl", false); }
BENCHMARK(BM_BareFileOperations);

void BM_BareFileOperationsInPlace(benchmark::State& state) {
    BareFileOperations(state, ScratchDir() + "inplace.tbl", true);
}
BENCHMARK(BM_BareFileOperationsInPlace);

void BM_DumpTable(benchmark::State& state) {
    HostCodeTable table;
    NullSink sink;
    table.LoadTblFile(VELMORA_SAMPLE, 24000, ScratchDir() + "temp.tbl", sink);
    for (auto _ : state) benchmark::DoNotOptimize(DumpTable(table));
}
BENCHMARK(BM_DumpTable);

}  // namespace

BENCHMARK_MAIN();
