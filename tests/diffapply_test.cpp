// A site's changes re-applied to a new base: lines that apply, lines already
// in place, conflicts (nothing changes unless forced), and lines that are no
// difference lines.

#include "core/review/diffapply.h"
#include "core/session/tablesession.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::TempDir;

class Apply : public ::testing::Test {
protected:
    // The site's table against the old base (the sample), as --diff prints it:
    // 4F58 changed, 7FFE added, 4141 removed.
    void SetUp() override {
        test::WriteFile(dir / "OLD.TBL", old);
        test::WriteFile(dir / "SITE.TBL", test::WithCodes(old, {{0x4F58, 0x889F}, {0x7FFE, 0x8ABF}, {0x4141, 0xFCFC}}));
        TableSession site = Session();
        ASSERT_EQ(site.Load(dir / "SITE.TBL", sink), LoadResult::Loaded);
        ASSERT_TRUE(site.CompareWithFile(dir / "OLD.TBL", sink));
        test::WriteFile(dir / "ours.diff", site.DiffLines());
    }
    TableSession Session() {
        return TableSession(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    }
    // The diff applied to `base`: the outcome and the table's bytes afterwards.
    std::pair<ApplyOutcome, std::string> ApplyTo(const std::string& base, bool force) {
        test::WriteFile(dir / "BASE.TBL", base);
        TableSession session = Session();
        EXPECT_EQ(session.Load(dir / "BASE.TBL", sink), LoadResult::Loaded);
        const auto outcome = session.ApplyDiffFile(dir / "ours.diff", force, sink);
        EXPECT_TRUE(outcome);
        EXPECT_FALSE(session.Save(dir / "OUT.TBL"));
        return {outcome.value_or(ApplyOutcome{}), test::ReadFile(dir / "OUT.TBL")};
    }

    TempDir dir;
    test::RecordingSink sink;
    const std::string old = test::ReadFile(VELMORA_SAMPLE);
    const std::vector<std::pair<int, int>> ours{{0x4F58, 0x889F}, {0x7FFE, 0x8ABF}, {0x4141, 0xFCFC}};
};

TEST_F(Apply, OnANewBaseWithoutConflictsTheSitesChangesJoinTheVendors) {
    const std::string base = test::WithCodes(old, {{0x4142, 0x88A0}});
    const auto [outcome, out] = ApplyTo(base, false);
    EXPECT_EQ(outcome.applied, 3);
    EXPECT_EQ(outcome.inPlace, 0);
    EXPECT_TRUE(outcome.conflicts.empty());
    EXPECT_TRUE(out == test::WithCodes(base, ours));
}

TEST_F(Apply, LinesAlreadyInPlaceAreCountedNotConflicts) {
    const auto [outcome, out] = ApplyTo(test::WithCodes(old, {{0x7FFE, 0x8ABF}, {0x4141, 0xFCFC}}), false);
    EXPECT_EQ(outcome.applied, 1);
    EXPECT_EQ(outcome.inPlace, 2);
    EXPECT_TRUE(out == test::WithCodes(old, ours));
}

TEST_F(Apply, ConflictsChangeNothingUnlessForced) {
    // The new base changed 4F58 itself; 4141 as the site did.
    const std::string base = test::WithCodes(old, {{0x4F58, 0x88A1}, {0x4141, 0xFCFC}});
    auto [outcome, out] = ApplyTo(base, false);
    ASSERT_EQ(outcome.conflicts.size(), 1u);
    EXPECT_EQ(outcome.conflicts[0].diff.hostCode, 0x4F58);
    EXPECT_EQ(outcome.conflicts[0].basePc, 0x88A1);
    EXPECT_EQ(outcome.applied, 0);
    EXPECT_EQ(outcome.inPlace, 1);
    EXPECT_TRUE(out == base);

    std::tie(outcome, out) = ApplyTo(base, true);
    EXPECT_EQ(outcome.conflicts.size(), 1u);  // still told
    EXPECT_EQ(outcome.applied, 2);
    EXPECT_TRUE(out == test::WithCodes(base, ours));
}

TEST_F(Apply, ConflictLineShowsTheDiffLineAndTheBasesCell) {
    HostCodeTable table;
    test::WriteFile(dir / "BASE.TBL", test::WithCodes(old, {{0x4F58, 0x88A1}}));
    ASSERT_EQ(table.LoadTblFileReadOnly(dir / "BASE.TBL", 24000, sink), LoadResult::Loaded);
    const auto lines = std::get<std::vector<DiffLine>>(ReadDiffLines("4F58\tchanged\t889F\t亜\t8ABF\t漢\r\n"));
    const ApplyOutcome outcome = ApplyDiff(table, lines, false);
    ASSERT_EQ(outcome.conflicts.size(), 1u);
    EXPECT_EQ(ConflictLine(outcome.conflicts[0]), "4F58\tchanged\t889F\t亜\t8ABF\t漢\t88A1\t娃\n");
}

TEST(DiffLines, AnythingButADifferenceLineNamesItsLine) {
    for (const char* text : {"4F58\tchanged\t889F\t亜\t8ABF\t漢\n4F58\tchanged\t889F\t亜\n",  // too few fields
                             "4F58\tchanged\t889F\t亜\t8ABF\t漢\n4F58\tmoved\t889F\t亜\t8ABF\t漢\n",
                             "\n4502\tadded\t889F\t亜\tFCFC\t\n",  // no host code of a file
                             "4F58\tadded\t889F\t亜\tFCFC\t\n4F58\tadded\t88\t\tFCFC\t\n",
                             // A control or a byte of no character, which --diff would have escaped.
                             "4F58\tadded\t889F\t\\x1B\tFCFC\t\n4F58\tadded\t889F\t\x1B[2J\tFCFC\t\n",
                             "4F58\tadded\t889F\t亜\tFCFC\t\n4F58\tadded\t889F\t\xE4\tFCFC\t\n"}) {
        const auto read = ReadDiffLines(text);
        ASSERT_TRUE(std::holds_alternative<Message>(read)) << text;
        EXPECT_EQ(std::get<Message>(read).args.at(0), MsgArg(2LL)) << text;
    }
}

}  // namespace
}  // namespace velmora
