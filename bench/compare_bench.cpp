// The comparison of the sample with the standard mapping, the reference built
// anew each time (conversion descriptor, 9500 conversions, the display table),
// against a bare loop doing the same conversions and cell compares.

#include "bench/sampletable.h"
#include "core/review/standardmapping.h"
#include "core/review/tablecompare.h"
#include "core/table/hostcodetable.h"

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace velmora;

void BM_CompareWithStandard(benchmark::State& state) {
    const HostCodeTable& table = bench::SampleTable();
    for (auto _ : state) {
        const HostCodeTable standard = BuildStandardMapping();
        const TableComparison comparison(table, standard, "standard");
        benchmark::DoNotOptimize(comparison.Differences().data());
    }
}
BENCHMARK(BM_CompareWithStandard)->Unit(benchmark::kMillisecond);

// The same conversions into a file image, then each cell against the image's code for it.
void BM_BareConversionsAndCompares(benchmark::State& state) {
    const std::uint8_t* disp = bench::SampleTable().DispTable();
    std::vector<std::uint8_t> file(24000);
    for (auto _ : state) {
        iconv_t cd = iconv_open("CP932", "IBM939");
        std::fill(file.begin(), file.end(), 0xFC);
        file[0] = 0x81;
        file[1] = 0x40;
        for (int first = 0x41; 2 + 380 * (first - 0x41) + 380 <= 24000; ++first) {
            for (int second = 0x41; second <= 0xFE; ++second) {
                char in[4] = {0x0E, char(first), char(second), 0x0F};
                char out[8];
                char* src = in;
                char* dst = out;
                std::size_t srcLeft = sizeof in, dstLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || dst - out != 2)
                    continue;
                const int at = 2 + 380 * (first - 0x41) + 2 * (second - 0x41);
                file[at] = static_cast<std::uint8_t>(out[0]);
                file[at + 1] = static_cast<std::uint8_t>(out[1]);
            }
        }
        iconv_close(cd);
        int differing = 0;
        for (int i = 0; i < kCellCount; ++i) {
            const int host = IndexToHostCode(i);
            const int second = host & 0xFF;
            std::uint8_t r0 = 0xFC, r1 = 0xFB;
            if (host == kFirstHostCode || (second >= 0x41 && second <= 0xFE)) {
                const int at = host == kFirstHostCode ? 0 : 2 + 380 * ((host >> 8) - 0x41) + 2 * (second - 0x41);
                r0 = file[at];
                r1 = file[at + 1];
            }
            differing += ClassifyCell(disp[2 * i], disp[2 * i + 1], r0, r1) != DiffKind::Same;
        }
        if (differing != 0) std::abort();  // the sample is the standard
        benchmark::DoNotOptimize(differing);
    }
}
BENCHMARK(BM_BareConversionsAndCompares)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
