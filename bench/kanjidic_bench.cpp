// Reading KANJIDIC: the program's reader on random bytes (mostly not EUC-JP) of
// growing size, on the installed dictionary and on that dictionary repeated to
// the largest size the reader takes, each beside a bare loop that reads the same
// file and converts it with iconv, dropping every byte that does not convert.
// Linear reading shows as time per byte that never grows with the size. (The
// reader gives up on a file that is mostly not EUC-JP, the bare loop does not.)
// Then the reading index built over a dictionary of one character with a great
// many readings, at two sizes, beside a bare loop over the same readings.

#include "bench/sampletable.h"
#include "bench/scratchdir.h"
#include "core/search/kanjidic.h"
#include "core/search/readingindex.h"
#include "core/table/cellcontent.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace velmora;

bench::ScratchDir& TheScratch() {
    static bench::ScratchDir scratch;
    return scratch;
}

std::string Written(const std::string& name, const std::string& bytes) {
    const std::string path = TheScratch().path() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
    return path;
}

// A file of `mib` MiB of random bytes with a line break every 80 bytes on average.
std::string RandomFile(int mib) {
    static std::map<int, std::string> made;
    if (!made.count(mib)) {
        std::mt19937 random(static_cast<unsigned>(mib));
        std::string bytes(static_cast<std::size_t>(mib) << 20, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 80 == 0 ? '\n' : random());
        made[mib] = Written("random-" + std::to_string(mib) + ".dic", bytes);
    }
    return made[mib];
}

// The installed dictionary repeated to just under 16 MiB, the largest file the reader takes.
std::string LargestDictionary() {
    static const std::string path = [] {
        FILE* f = std::fopen(kKanjidicPath, "rb");
        std::string one(2u << 20, '\0');
        if (!f) std::abort();
        one.resize(std::fread(one.data(), 1, one.size(), f));
        std::fclose(f);
        std::string bytes;
        while (bytes.size() + one.size() <= (16u << 20)) bytes += one;
        return Written("largest.dic", bytes);
    }();
    return path;
}

void CountBytes(benchmark::State& state, const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * st.st_size);
}

void Reader(benchmark::State& state, const std::string& path) {
    std::size_t readings = 0;
    for (auto _ : state) {
        KanjidicConverter dictionary(path);
        dictionary.Load();
        readings += dictionary.ReverseConvert("\x8A\xBF").size();  // 漢
    }
    benchmark::DoNotOptimize(readings);
    CountBytes(state, path);
}

// One read of the whole file and one iconv pass, a byte skipped where it does not convert.
void Bare(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        std::string in(static_cast<std::size_t>(st.st_size), '\0');
        for (std::size_t got = 0; got < in.size();) {
            const ssize_t n = ::read(fd, in.data() + got, in.size() - got);
            if (n <= 0) std::abort();
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        std::string out(in.size() * 2 + 8, '\0');
        iconv_t cd = iconv_open("UTF-8", "EUC-JP");
        char* src = in.data();
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv_close(cd);
        benchmark::DoNotOptimize(out.data());
    }
    CountBytes(state, path);
}

void BM_KanjidicRandom(benchmark::State& state) { Reader(state, RandomFile(static_cast<int>(state.range(0)))); }
void BM_BareIconvRandom(benchmark::State& state) { Bare(state, RandomFile(static_cast<int>(state.range(0)))); }
// Sizes in MiB, up to the 16 MiB the reader accepts.
BENCHMARK(BM_KanjidicRandom)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconvRandom)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_KanjidicInstalled(benchmark::State& state) { Reader(state, kKanjidicPath); }
void BM_BareIconvInstalled(benchmark::State& state) { Bare(state, kKanjidicPath); }
BENCHMARK(BM_KanjidicInstalled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconvInstalled)->Unit(benchmark::kMillisecond);

void BM_KanjidicLargest(benchmark::State& state) { Reader(state, LargestDictionary()); }
void BM_BareIconvLargest(benchmark::State& state) { Bare(state, LargestDictionary()); }
BENCHMARK(BM_KanjidicLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconvLargest)->Unit(benchmark::kMillisecond);

// The reading index of the sample table over a hostile dictionary: one line, for
// 漢, with `readings` distinct readings (カ0, カ1, ...), read before any timing.
// Beside it a bare loop over the same table and dictionary: each distinct
// character asked once, each reading folded to hiragana. A linear build grows
// 4x with the 4x larger dictionary, as the bare loop does.
KanjidicConverter& HostileDictionary(int readings) {
    static std::map<int, std::unique_ptr<KanjidicConverter>> made;
    auto& dic = made[readings];
    if (!dic) {
        std::string line = "\xB4\xC1";                                               // 漢 in EUC-JP
        for (int i = 0; i < readings; ++i) line += " \xA5\xAB" + std::to_string(i);  // カ and the number
        dic = std::make_unique<KanjidicConverter>(Written("hostile-" + std::to_string(readings) + ".dic", line + "\n"));
        dic->Load();
        if (dic->ReverseConvert("\x8A\xBF").size() != static_cast<std::size_t>(readings)) std::abort();
    }
    return *dic;
}

void BM_ReadingIndexHostile(benchmark::State& state) {
    const HostCodeTable& table = bench::SampleTable();
    KanjidicConverter& dic = HostileDictionary(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadingIndex::Build(table, dic).Find("か7", false).size());
}

void BM_BareReadingLoopHostile(benchmark::State& state) {
    const HostCodeTable& table = bench::SampleTable();
    KanjidicConverter& dic = HostileDictionary(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<bool> asked(0x10000);
        std::vector<std::string_view> readings;
        std::string key;
        std::size_t bytes = 0;
        for (int i = 0; i < table.DispTableSize() / 2; ++i) {
            const CellContent cell = DescribeCell(table, i);
            if (!CellHasReadings(cell) || asked[cell.lead << 8 | cell.trail]) continue;
            asked[cell.lead << 8 | cell.trail] = true;
            dic.ReadingsOfPcCode(cell.lead << 8 | cell.trail, readings);
            for (const std::string_view reading : readings) {
                key = ToHiragana(reading);
                bytes += key.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
// 400 000 and 1 600 000 readings: the larger a 13 MB line, near the reader's 16 MiB.
BENCHMARK(BM_ReadingIndexHostile)->Arg(400000)->Arg(1600000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadingLoopHostile)->Arg(400000)->Arg(1600000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
