// The reading index on a hostile dictionary: a character with a great many
// readings, held by every cell of the table. Each reading is taken once and
// points at the character, so the index is as large as the dictionary, not
// as the dictionary times the cells. (The time of its build, beside a bare
// loop, is in bench/kanjidic_bench.cpp.)

#include "core/search/readingindex.h"
#include "core/table/cellcontent.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace velmora {
namespace {

TEST(ReadingIndex, ManyReadingsOfOneCharacterInEveryCell) {
    // Every cell 漢 but one, which is 字 (host 4F58).
    test::TempDir dir;
    const HostCodeTable table = test::LoadTableFile(
        dir,
        test::TableFile([](int host) { return host == 0x4F58 ? std::string("\x8E\x9A") : std::string("\x8A\xBF"); }));

    constexpr int kReadings = 200000;
    test::ReadingsByCharacter conv;
    std::vector<std::string>& kan = conv.readings["\x8A\xBF"];
    for (int i = 0; i < kReadings; ++i) kan.push_back("カ" + std::to_string(i));
    kan.push_back("カ7");                               // a repeat
    kan.push_back("か.7");                              // its stem again
    conv.readings["\x8E\x9A"] = {"ジ", "カ7", "あざ"};  // 字 shares one
    const ReadingIndex index = ReadingIndex::Build(table, conv);
    EXPECT_EQ(conv.asked.at("\x8A\xBF"), 1);
    EXPECT_EQ(conv.asked.at("\x8E\x9A"), 1);

    const std::vector<int> ji = {HostCodeToIndex(0x4F58)};
    std::vector<int> kanCells;
    for (int i = 0; i < table.DispTableSize() / 2; ++i)
        if (i != ji[0] && CellHasReadings(DescribeCell(table, i))) kanCells.push_back(i);
    std::vector<int> both = kanCells;
    both.insert(std::lower_bound(both.begin(), both.end(), ji[0]), ji[0]);
    ASSERT_GT(kanCells.size(), 7000u);

    struct Case {
        std::string text;
        bool prefix;
        const std::vector<int>& cells;
    };
    const std::vector<int> none;
    const Case cases[] = {
        {"か0", false, kanCells},    {"カ199999", false, kanCells},
        {"か7", false, both},     // both characters, each cell once
        {"か", false, kanCells},  // the stem of か.7
        {"か19999", true, kanCells}, {"か", true, both},
        {"ジ", false, ji},           {"か200000", false, none},
    };
    for (const Case& c : cases) EXPECT_EQ(index.Find(c.text, c.prefix), c.cells) << c.text << c.prefix;
}

}  // namespace
}  // namespace velmora
