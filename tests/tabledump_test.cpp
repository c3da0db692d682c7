// The dump's lines as the command line writes them, a whole table at a time:
// every form a line's codes and character take, and the whole dump line for
// line the same as each cell's described line.

#include "core/table/tabledump.h"
#include "core/table/cellcontent.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct LineCase {
    int host;
    int pc;
    const char* line;
};

// Host codes of the grid and beyond it, with every form of PC code: a
// character, a half-width one, one byte before a zero byte, a zero first
// byte, each undefined filler, codes that do not decode, the user-defined
// area, and each character that is written escaped.
const LineCase kLines[] = {
    {0x4040, 0x8140, "4040\t8140\t\u3000\n"},   {0x4141, 0x889F, "4141\t889F\t亜\n"},
    {0x4142, 0xB100, "4142\tB100\tｱ\n"},        {0x4143, 0x4100, "4143\t4100\tA\n"},
    {0x4144, 0x0041, "4144\t0041\t\n"},         {0x4145, 0x0000, "4145\t0000\t\n"},
    {0x4146, 0xFCFB, "4146\tFCFB\t\n"},         {0x4147, 0xFCFC, "4147\tFCFC\t\n"},
    {0x4148, 0xFFFF, "4148\tFFFF\t\n"},         {0x4149, 0xFCFA, "4149\tFCFA\t\n"},
    {0x414A, 0x8540, "414A\t8540\t\n"},         {0x414B, 0xF040, "414B\tF040\t\uE000\n"},
    {0x414C, 0x5C00, "414C\t5C00\t\\\\\n"},     {0x414D, 0x0900, "414D\t0900\t\\t\n"},
    {0x414E, 0x0A00, "414E\t0A00\t\\n\n"},      {0x414F, 0x0D00, "414F\t0D00\t\\r\n"},
    {0x4150, 0x0100, "4150\t0100\t\\x01\n"},    {0x4151, 0x7F00, "4151\t7F00\t\\x7F\n"},
    {0x41FE, 0x5C5C, "41FE\t5C5C\t\\\\\\\\\n"}, {0x6941, 0xEAA4, "6941\tEAA4\t熙\n"},
    {0x72E9, 0x8ABF, "72E9\t8ABF\t漢\n"},       {0x72EA, 0x889F, "72EA\t889F\t亜\n"},
    {0x7FFE, 0x0900, "7FFE\t0900\t\\t\n"},
};

// The cases' codes in a table file of `size` bytes (those the file has room for).
HostCodeTable TableOfCases(const test::TempDir& dir, std::size_t size) {
    std::vector<std::pair<int, int>> codes;
    for (const LineCase& c : kLines)
        if (2 * static_cast<std::size_t>(FileOrdinalOfHostCode(c.host)) + 1 < size) codes.push_back({c.host, c.pc});
    test::WriteFile(dir / "T.TBL", test::MakeTblFile(codes, size));
    HostCodeTable table;
    test::RecordingSink sink;
    EXPECT_EQ(table.LoadTblFile(dir / "T.TBL", static_cast<int>(size), dir / "temp.tbl", sink), LoadResult::Loaded);
    return table;
}

TEST(TableDump, EveryFormOfALine) {
    test::TempDir dir;
    const HostCodeTable table = TableOfCases(dir, 24000);
    ASSERT_TRUE(table.HasTable());
    const std::string all = DumpFileHostCodes(table);
    for (const LineCase& c : kLines) {
        EXPECT_EQ(DumpLine(DescribeHostCode(table, c.host)), c.line) << std::hex << c.host;
        EXPECT_NE(all.find(c.line), std::string::npos) << std::hex << c.host;
    }
}

TEST(TableDump, WholeTableAsEachCellDescribed) {
    // The whole file, and one that ends inside the grid (its last cells have no host code).
    for (const std::size_t size : {std::size_t{24000}, std::size_t{3000}}) {
        test::TempDir dir;
        const HostCodeTable table = TableOfCases(dir, size);
        ASSERT_TRUE(table.HasTable()) << size;
        std::string cells;
        for (int i = 0; i < table.DispTableSize() / 2; ++i) cells += DumpLine(DescribeCell(table, i));
        EXPECT_EQ(DumpTable(table), cells) << size;
        std::string hostCodes;
        for (int i = 0; i < kFileHostCodeCount; ++i) hostCodes += DumpLine(DescribeHostCode(table, FileHostCodeAt(i)));
        EXPECT_EQ(DumpFileHostCodes(table), hostCodes) << size;
    }
    EXPECT_EQ(DumpTable(HostCodeTable()), "");
    EXPECT_EQ(DumpFileHostCodes(HostCodeTable()), "");
}

}  // namespace
}  // namespace velmora
