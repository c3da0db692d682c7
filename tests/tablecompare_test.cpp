// A table against a reference: the standard mapping as the system's
// conversion gives it, the classification of each cell, and the lines of the
// command line.

#include "core/review/tablecompare.h"
#include "core/review/standardmapping.h"
#include "core/table/cellcontent.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora {
namespace {

using test::TempDir;

// Takes the grid's table, not the file's bytes, and gives its length: a table may hold zero bytes,
// and a string built from the pointer alone would end at the first one.
std::string Bytes(const HostCodeTable& t) {
    return {reinterpret_cast<const char*>(t.DispTable()), static_cast<std::size_t>(t.DispTableSize())};
}

// GoogleTest builds a new fixture for each test, so tests never share a folder. Within one test
// the names T.TBL and R.TBL keep a table and its reference apart.
class Compare : public ::testing::Test {
protected:
    // `file` loaded as a table, as the window program loads it.
    HostCodeTable Load(const std::string& file, const std::string& name = "T.TBL") {
        return test::LoadTableFile(dir, file, name);
    }

    TempDir dir;
};

TEST_F(Compare, StandardMappingIsTheSampleByteForByte) {
    const std::string sample = test::ReadFile(VELMORA_SAMPLE);
    ASSERT_EQ(sample.size(), 24000u);
    // EXPECT_TRUE over ==, since EXPECT_EQ would print both 24000-byte strings when they differ.
    EXPECT_TRUE(BuildStandardTblFile() == sample);

    const HostCodeTable loaded = Load(sample);
    const HostCodeTable& standard = StandardMapping();
    EXPECT_EQ(&standard, &StandardMapping());  // built once for the run
    ASSERT_TRUE(standard.HasTable());
    // Stricter than the empty line list below: the grid also has cells without a host code, such
    // as 4140, and those are compared here too.
    EXPECT_TRUE(Bytes(standard) == Bytes(loaded));

    const TableComparison comparison(loaded, standard, "standard");
    EXPECT_TRUE(comparison.IsActive());
    EXPECT_TRUE(comparison.Differences().empty());
    // The count is 11971: 4040, and 63 rows (41 to 7F) of 190 codes each, those beyond the grid
    // included.
    EXPECT_EQ(comparison.Count(DiffKind::Same), kFileHostCodeCount);
    EXPECT_EQ(DiffLines(loaded, standard, comparison), "");
}

// In these cases a code from FCFB up is undefined and a lower one is defined. Two undefined sides
// are the same even when their bytes differ, one defined side gives Added or Removed, and two
// defined sides go by value. FBFF shows that a high trail byte alone does not make a code
// undefined.
TEST(ClassifyCell, TheGridsDefinednessRuleOnEachSide) {
    struct Case {
        int pc, ref;
        DiffKind kind;
    };
    const Case cases[] = {
        {0x8140, 0x8140, DiffKind::Same},    {0xFCFB, 0xFCFC, DiffKind::Same},  // both undefined, whatever the filler
        {0xFFFF, 0xFCFB, DiffKind::Same},    {0x8140, 0x8141, DiffKind::Changed},
        {0x0000, 0x8140, DiffKind::Changed},                                     // a zero code is defined
        {0x8ABF, 0xFCFC, DiffKind::Added},   {0xFCFA, 0xFCFB, DiffKind::Added},  // just below the filler
        {0xFBFF, 0xFCFC, DiffKind::Added},   {0xFCFB, 0x8ABF, DiffKind::Removed},
    };
    for (const Case& c : cases) {
        // The lead and trail bytes go in apart: 0x8ABF as 8A and BF.
        EXPECT_EQ(ClassifyCell(c.pc >> 8, c.pc & 0xFF, c.ref >> 8, c.ref & 0xFF), c.kind)
            << std::hex << c.pc << " " << c.ref;
    }
}

TEST_F(Compare, KindsCountsAndTheCellsAnswer) {
    const HostCodeTable table = Load(test::MakeTblFile({{0x4040, 0x8140},
                                                        {0x4141, 0x8141},    // changed
                                                        {0x4142, 0x8142},    // added
                                                        {0x6941, 0xF041},    // changed, user area
                                                        {0x72E9, 0xF9FC},    // added, user area, last cell
                                                        {0x72EA, 0xF040},    // the same, past the grid
                                                        {0x7FFE, 0x8ABF}}),  // changed, the file's last code
                                     "T.TBL");
    const HostCodeTable reference = Load(test::MakeTblFile({{0x4040, 0x8140},
                                                            {0x4141, 0x8140},
                                                            {0x4143, 0x8143},  // removed
                                                            {0x6941, 0xF040},
                                                            {0x72EA, 0xF040},
                                                            {0x7FFE, 0x8ABE}}),
                                         "R.TBL");
    const TableComparison comparison(table, reference, "R.TBL");
    EXPECT_EQ(comparison.ReferenceName(), "R.TBL");
    // Every host code of the file, the grid's and those past it, by host code.
    const std::vector<int> expected{0x4141, 0x4142, 0x4143, 0x6941, 0x72E9, 0x7FFE};
    EXPECT_EQ(comparison.Differences(), expected);
    EXPECT_EQ(comparison.Count(DiffKind::Changed), 3);
    EXPECT_EQ(comparison.Count(DiffKind::Added), 2);
    EXPECT_EQ(comparison.Count(DiffKind::Removed), 1);
    // The host code decides, not the PC code: 6941, 72E9 and 7FFE lie in the host's user area
    // (6941 to 7FFE), though 7FFE maps to the ordinary character 8ABF. 72EA lies there too but
    // does not differ.
    EXPECT_EQ(comparison.UserDefinedCount(), 3);
    EXPECT_EQ(comparison.KindOfHostCode(0x7FFE), DiffKind::Changed);
    EXPECT_EQ(DescribeHostCode(table, 0x7FFE, &comparison).diff, DiffKind::Changed);
    EXPECT_TRUE(DescribeHostCode(table, 0x7FFE).beyondGrid);
    EXPECT_EQ(DiffCountText(comparison, DiffKind::Added), "追加 2件");
    EXPECT_EQ(UserDefinedCountText(comparison), "（ﾕｰｻﾞｰ定義域 3件）");

    // The cell's one answer carries the kind only when asked with the comparison.
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x4143), &comparison).diff, DiffKind::Removed);
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x4140), &comparison).diff, DiffKind::Same);
    // 4141 did change, but without a comparison the answer is Same, so Same alone does not prove
    // that two tables agree.
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x4141)).diff, DiffKind::Same);

    EXPECT_EQ(DiffLines(table, reference, comparison),
              "4141\tchanged\t8141\t、\t8140\t\u3000\n"
              "4142\tadded\t8142\t。\tFCFB\t\n"
              "4143\tremoved\tFCFB\t\t8143\t，\n"
              "6941\tchanged\tF041\t\uE001\tF040\t\uE000\n"
              "72E9\tadded\tF9FC\t\uE757\tFCFB\t\n"
              "7FFE\tchanged\t8ABF\t漢\t8ABE\t汗\n");
}

TEST_F(Compare, NoComparisonOrNoTableMarksNothing) {
    const HostCodeTable table = Load(test::MakeTblFile({{0x4141, 0x8141}}));
    const TableComparison none;
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Kind(HostCodeToIndex(0x4141)), DiffKind::Same);

    const HostCodeTable absent;
    // The reference defines codes that the absent table lacks, yet they are not reported as
    // Removed: without a table there is nothing to compare, even though the comparison is active.
    const TableComparison withoutTable(absent, StandardMapping(), "standard");
    EXPECT_TRUE(withoutTable.IsActive());
    EXPECT_TRUE(withoutTable.Differences().empty());
    EXPECT_EQ(withoutTable.Kind(0), DiffKind::Same);
    // An index on either side of the grid's 0 to kCellCount - 1 is answered with Same as well.
    EXPECT_EQ(withoutTable.Kind(-1), DiffKind::Same);
    EXPECT_EQ(withoutTable.Kind(kCellCount), DiffKind::Same);
}

// Neither 0A nor 5C is a lead byte, so each of these codes reads as two single-byte characters:
// newline and A, backslash and tab. Written raw, the newline would split the line and the tab
// would add a field.
TEST_F(Compare, LinesEscapeTheCharactersAndWriteTheSpaceCellAs4040) {
    const HostCodeTable table = Load(test::MakeTblFile({{0x4040, 0x8141}, {0x4141, 0x0A41}, {0x4142, 0x5C09}}));
    const HostCodeTable reference = Load(test::MakeTblFile({{0x4040, 0x8140}}), "R.TBL");
    EXPECT_EQ(DiffLines(table, reference, TableComparison(table, reference, "")),
              "4040\tchanged\t8141\t、\t8140\t\u3000\n"
              "4141\tadded\t0A41\t\\nA\tFCFB\t\n"
              "4142\tadded\t5C09\t\\\\\\t\tFCFB\t\n");
}

}  // namespace
}  // namespace velmora
