// The check of every host code of the sample (as `--check` runs it), against
// a bare loop doing the same work: count the host codes of each PC code,
// decode each defined code once through iconv's CP932, compare the
// user-defined areas, and list the shared codes.

#include "bench/sampletable.h"
#include "core/codes/hostcode.h"
#include "core/review/tablecheck.h"

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace velmora;

void BM_CheckTable(benchmark::State& state) {
    const HostCodeTable& table = bench::SampleTable();
    for (auto _ : state) {
        const std::vector<Finding> findings = CheckTable(table);
        benchmark::DoNotOptimize(findings.data());
    }
}
BENCHMARK(BM_CheckTable)->Unit(benchmark::kMicrosecond);

void BM_BareCheckLoop(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = bench::SampleTable().FileHostCodeBytes();
    const int count = static_cast<int>(bytes.size() / 2);
    iconv_t cd = iconv_open("UTF-8", "CP932");
    for (auto _ : state) {
        const auto uses = std::make_unique<std::uint16_t[]>(0x10000);
        for (int i = 0; i < count; ++i) {
            if (bytes[2 * i] < 0xFC || bytes[2 * i + 1] < 0xFB) ++uses[bytes[2 * i] << 8 | bytes[2 * i + 1]];
        }
        std::vector<int> shared, bad, area;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t lead = bytes[2 * i], trail = bytes[2 * i + 1];
            if (lead >= 0xFC && trail >= 0xFB) continue;
            const int pc = lead << 8 | trail;
            const int host = FileHostCodeAt(i);
            if (uses[pc] > 1) shared.push_back(host);
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8];
            char* inp = in;
            char* outp = out;
            std::size_t inLeft = 2, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
                bad.push_back(host);
            if ((host >= 0x6941) != (pc >= 0xF040 && pc <= 0xF9FC)) area.push_back(host);
        }
        benchmark::DoNotOptimize(shared.data());
        benchmark::DoNotOptimize(bad.data());
        benchmark::DoNotOptimize(area.data());
    }
    iconv_close(cd);
}
BENCHMARK(BM_BareCheckLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
