// What a cell shows, decided once for the grid, the page and the command line.

#include "core/cellcontent.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CellContent, OneAnswerPerKindOfCell) {
    test::TempDir dir;
    test::WriteFile(dir / "T.TBL", test::MakeTblFile({{0x4040, 0x8140},
                                                      {0x4F58, 0x8ABF},     // 漢
                                                      {0x4142, 0x0041},     // a zero first byte
                                                      {0x4143, 0x4100},     // a zero second byte
                                                      {0x4144, 0x85A0},     // does not decode
                                                      {0x4145, 0xFCFA},     // just below the filler
                                                      {0x6941, 0xF040}}));  // the user area
    HostCodeTable table;
    test::RecordingSink sink;
    ASSERT_EQ(table.LoadTblFile(dir / "T.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);

    struct Case {
        int host;
        CellKind kind;
        const char* label;
        const char* text;
        bool userDefined;
        bool onPaper;
    };
    const Case cases[] = {
        {0x4140, CellKind::Space, "8140", "\u3000", false, true},
        {0x4F58, CellKind::Character, "8ABF", "漢", false, true},
        {0x4142, CellKind::Character, "  41", "", false, false},
        {0x4143, CellKind::Character, "4100", "A", false, false},
        {0x4144, CellKind::Character, "85A0", "", false, true},
        {0x4145, CellKind::Character, "FCFA", "", false, true},
        {0x4141, CellKind::Undefined, "", "", false, false},
        {0x6941, CellKind::Character, "F040", "\uE000", true, true},
        {0x72E9, CellKind::Undefined, "", "", true, false},
    };
    for (const Case& c : cases) {
        const CellContent cell = DescribeCell(table, HostCodeToIndex(c.host));
        EXPECT_EQ(cell.kind, c.kind) << std::hex << c.host;
        EXPECT_EQ(cell.hostCode, c.host);
        EXPECT_EQ(cell.pcLabel, c.label) << std::hex << c.host;
        EXPECT_EQ(cell.text, c.text) << std::hex << c.host;
        EXPECT_EQ(cell.userDefined, c.userDefined) << std::hex << c.host;
        EXPECT_EQ(cell.IsPrintedOnPaper(), c.onPaper) << std::hex << c.host;
    }
    const CellContent space = DescribeCell(table, HostCodeToIndex(0x4140));
    EXPECT_EQ(space.ShownHostCode(), 0x4040);
    EXPECT_EQ(space.spaceMark, "(4040)");
    EXPECT_EQ(space.spaceName, "空白");
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x4F58)).spaceMark, "");
}

TEST(CellContent, NoCellOutsideTheTableOrWithoutOne) {
    EXPECT_EQ(DescribeCell(HostCodeTable{}, 0).kind, CellKind::Outside);
    test::TempDir dir;
    test::WriteFile(dir / "T.TBL", test::MakeTblFile({}));
    HostCodeTable table;
    test::RecordingSink sink;
    ASSERT_EQ(table.LoadTblFile(dir / "T.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);
    for (int index : {-1, kCellCount, kCellCount + 100}) EXPECT_EQ(DescribeCell(table, index).kind, CellKind::Outside);
}

}  // namespace
}  // namespace velmora
