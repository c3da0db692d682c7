// Find-all by reading over the whole sample table, KANJIDIC already read:
// the program's way (the table's reading index built, as the first reading
// search after a load does, then looked up) and a repeated search on the
// index kept, beside a bare loop over the same data that reads every cell's
// readings and compares them with the text.

#include "bench/sampletable.h"
#include "core/codes/cp932.h"
#include "core/search/cellsearch.h"
#include "core/search/kanjidic.h"
#include "core/search/readingindex.h"
#include "core/system/iconvconverter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace velmora;

// The dictionary read once, before any timing.
KanjidicConverter& Dictionary() {
    static KanjidicConverter dic = [] {
        KanjidicConverter d;
        d.Load();
        return d;
    }();
    return dic;
}

// The same dictionary as a plain map, for the bare loop.
const std::unordered_map<std::string, std::vector<std::string>>& PlainDictionary() {
    static const auto map = [] {
        std::unordered_map<std::string, std::vector<std::string>> m;
        std::ifstream in(kKanjidicPath, std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        IconvConverter eucjp("UTF-8", "EUC-JP");
        const std::string text = eucjp.Convert(raw, "").value_or("");
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t nl = text.find('\n', pos);
            if (nl == std::string::npos) nl = text.size();
            if (auto e = ParseKanjidicLine(std::string_view(text).substr(pos, nl - pos)))
                m.emplace(std::move(e->kanji), std::move(e->readings));
            pos = nl + 1;
        }
        return m;
    }();
    return map;
}

const std::string kText = "たか";

void BM_FindAllByReading(benchmark::State& state) {
    const HostCodeTable& table = bench::SampleTable();
    KanjidicConverter& dic = Dictionary();
    const SearchQuery query = ParseSearchText(kText);
    std::size_t found = 0;
    for (auto _ : state) {
        const ReadingIndex index = ReadingIndex::Build(table, dic);
        found = FindHostCodes(table, query, index).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindAllByReading)->Unit(benchmark::kMillisecond);

void BM_FindAllByReadingIndexKept(benchmark::State& state) {
    const HostCodeTable& table = bench::SampleTable();
    const ReadingIndex index = ReadingIndex::Build(table, Dictionary());
    const SearchQuery query = ParseSearchText(kText);
    for (auto _ : state) benchmark::DoNotOptimize(FindHostCodes(table, query, index));
}
BENCHMARK(BM_FindAllByReadingIndexKept)->Unit(benchmark::kMicrosecond);

// Whether dictionary reading `r` reads `kana` (hiragana): '-' dropped,
// katakana folded, equal to the stem before '.' or to the whole word.
bool Reads(const std::string& r, const std::string& kana) {
    std::string whole;
    std::string stem;
    bool dot = false;
    for (std::size_t i = 0; i < r.size();) {
        if (r[i] == '-') {
            ++i;
            continue;
        }
        if (r[i] == '.') {
            dot = true;
            ++i;
            continue;
        }
        // Katakana ァ..ヶ (E3 82 A1 .. E3 83 B6) to hiragana: 0x60 lower.
        if (i + 2 < r.size() && static_cast<unsigned char>(r[i]) == 0xE3) {
            const unsigned cp = (0x3u << 12) | ((static_cast<unsigned char>(r[i + 1]) & 0x3F) << 6) |
                                (static_cast<unsigned char>(r[i + 2]) & 0x3F);
            const unsigned h = cp >= 0x30A1 && cp <= 0x30F6 ? cp - 0x60 : cp;
            const char out[3] = {static_cast<char>(0xE3), static_cast<char>(0x80 | ((h >> 6) & 0x3F)),
                                 static_cast<char>(0x80 | (h & 0x3F))};
            whole.append(out, 3);
            if (!dot) stem.append(out, 3);
            i += 3;
            continue;
        }
        whole += r[i];
        if (!dot) stem += r[i];
        ++i;
    }
    return whole == kana || (dot && stem == kana);
}

void BM_BareReadingScan(benchmark::State& state) {
    const HostCodeTable& table = bench::SampleTable();
    const auto& dic = PlainDictionary();
    const std::uint8_t* cells = table.DispTable();
    const int count = table.DispTableSize() / 2;
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<int> hits;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t b0 = cells[2 * i], b1 = cells[2 * i + 1];
            if (!IsPcCodeDefined(b0, b1) || b0 == 0 || IsUserDefinedHostCode(IndexToHostCode(i))) continue;
            const auto kanji = Cp932ToUtf8(PcCodeString(b0, b1));
            if (!kanji) continue;
            const auto it = dic.find(*kanji);
            if (it == dic.end()) continue;
            for (const std::string& r : it->second)
                if (Reads(r, kText)) {
                    hits.push_back(i);
                    break;
                }
        }
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_BareReadingScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
