// The three-way merge of three tables (the sample; ours and theirs each
// changed in a few hundred cells, some of them both ways), against a bare
// loop reading the same three byte arrays and comparing each host code's.

#include "core/codes/hostcode.h"
#include "core/review/threewaymerge.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace velmora;

struct Tables {
    std::vector<std::uint8_t> base, ours, theirs;
};

const Tables& Three() {
    static const Tables tables = [] {
        std::ifstream in(VELMORA_SAMPLE, std::ios::binary);
        std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        file.resize(kFileHostCodeBytes);
        Tables t{file, file, file};
        for (std::size_t code = 1; code < kFileHostCodeCount; code += 37) t.ours[2 * code + 1] ^= 1;
        for (std::size_t code = 5; code < kFileHostCodeCount; code += 41) t.theirs[2 * code + 1] ^= 2;
        return t;
    }();
    return tables;
}

void BM_MergeHostCodes(benchmark::State& state) {
    const Tables& t = Three();
    for (auto _ : state) {
        const ThreeWayMerge merge = MergeHostCodes(t.base, t.ours, t.theirs);
        benchmark::DoNotOptimize(merge.cells.data());
    }
}
BENCHMARK(BM_MergeHostCodes);

// The same bytes, each host code's two bytes of the three compared; the
// changed ones counted, nothing kept.
void BM_BareThreeWayCompare(benchmark::State& state) {
    const Tables& t = Three();
    for (auto _ : state) {
        int changed = 0, conflicts = 0;
        for (std::size_t i = 0; i + 1 < t.ours.size(); i += 2) {
            const int b = t.base[i] << 8 | t.base[i + 1], o = t.ours[i] << 8 | t.ours[i + 1],
                      h = t.theirs[i] << 8 | t.theirs[i + 1];
            if (o == b && h == b) continue;
            ++changed;
            conflicts += o != b && h != b && o != h;
        }
        benchmark::DoNotOptimize(changed);
        benchmark::DoNotOptimize(conflicts);
    }
}
BENCHMARK(BM_BareThreeWayCompare);

}  // namespace

BENCHMARK_MAIN();
