// A site's changes re-applied to a new base: lines that apply, lines already
// in place, conflicts (nothing changes unless forced), lines that are no
// difference lines or contradict each other, and differences too large to
// read, under a memory limit too.

#include "core/review/diffapply.h"
#include "core/session/tablesession.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

// Every line --diff writes for tables that differ nearly everywhere (the host
// space and the user-defined area among them) is read, and puts the site's
// table back together on its reference.
TEST_F(Apply, EveryLineOfAWholeTablesDifferenceIsReadAndAppliedBack) {
    std::string undefined = old, all889F = old;
    for (int i = 0; i < kFileHostCodeCount; ++i) {
        undefined.replace(2 * static_cast<std::size_t>(i), 2, "\xFC\xFC");
        all889F.replace(2 * static_cast<std::size_t>(i), 2, "\x88\x9F");
    }
    for (const auto& [site, reference] :
         {std::pair(old, undefined), std::pair(undefined, old), std::pair(all889F, old), std::pair(old, all889F)}) {
        test::WriteFile(dir / "S.TBL", site);
        test::WriteFile(dir / "R.TBL", reference);
        TableSession session = Session();
        ASSERT_EQ(session.Load(dir / "S.TBL", sink), LoadResult::Loaded);
        ASSERT_TRUE(session.CompareWithFile(dir / "R.TBL", sink));
        const std::string diff = session.DiffLines();
        const auto read = ReadDiffLines(diff);
        ASSERT_TRUE(std::holds_alternative<std::vector<DiffLine>>(read)) << FormatMessageText(std::get<Message>(read));
        const auto& lines = std::get<std::vector<DiffLine>>(read);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::count(diff.begin(), diff.end(), '\n')));
        EXPECT_GT(lines.size(), 6000u);
        HostCodeTable table;
        ASSERT_EQ(table.LoadTblFileReadOnly(dir / "R.TBL", 24000, sink), LoadResult::Loaded);
        const ApplyOutcome outcome = ApplyDiff(table, lines, false);
        EXPECT_TRUE(outcome.conflicts.empty());
        EXPECT_EQ(static_cast<std::size_t>(outcome.applied), lines.size());
        for (int i = 0; i < kFileHostCodeCount; ++i) {
            const auto at = static_cast<std::size_t>(2 * i);
            const auto& now = table.FileHostCodeBytes();
            ASSERT_EQ(ClassifyCell(now[at], now[at + 1], site[at], site[at + 1]), DiffKind::Same) << i;
        }
    }
}

// The address space of this process limited to what it uses now and `headroom` more.
[[maybe_unused]] void LimitAddressSpace(std::size_t headroom) {
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlimit limit{pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + headroom, RLIM_INFINITY};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
}

// A difference far larger than a table's is refused before it is read, and one
// that memory cannot hold is refused with the one message: under a memory
// limit neither ends in an abort.
TEST_F(Apply, UnderAMemoryLimitAHugeDifferenceIsRefusedNeverAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reserves more than any limit leaves";
#else
    const auto sparse = [this](const std::string& name, off_t size) {
        const int fd = ::open((dir / name).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    };
    sparse("HUGE.diff", off_t{250} << 20);
    sparse("ZEROS.diff", static_cast<off_t>(kMaxDiffSize));
    const std::pair<const char*, std::size_t> cases[] = {{"HUGE.diff", std::size_t{64} << 20},
                                                         {"ZEROS.diff", std::size_t{1} << 20}};
    const int ids[] = {IDS_APPLY_TOO_LARGE, IDS_APPLY_NO_MEMORY};
    // A child started afresh: no memory the tests before freed is there to take.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto [name, headroom] = cases[i];
        const auto readLimited = [&, name = name, headroom = headroom] {
            const TableSession session = Session();
            test::RecordingSink seen;
            seen.messages.reserve(4);
            LimitAddressSpace(headroom);
            const bool read = session.ReadDiffFile(dir / name, seen).has_value();
            std::_Exit(!read && seen.Ids() == std::vector<int>{ids[i]} ? 0 : 1);
        };
        EXPECT_EXIT(readLimited(), ::testing::ExitedWithCode(0), "") << name;
    }
#endif
}

TEST(DiffLines, AnythingButADifferenceLineNamesItsLine) {
    for (const char* text : {"4F58\tchanged\t889F\t亜\t8ABF\t漢\n4F58\tchanged\t889F\t亜\n",  // too few fields
                             "4F58\tchanged\t889F\t亜\t8ABF\t漢\n4F58\tmoved\t889F\t亜\t8ABF\t漢\n",
                             "\n4502\tadded\t889F\t亜\tFCFC\t\n",  // no host code of a file
                             "4F58\tadded\t889F\t亜\tFCFC\t\n4F58\tadded\t88\t\tFCFC\t\n",
                             // A control or a byte of no character, which --diff would have escaped.
                             "4F58\tremoved\tFCFC\t\t1B1B\t\\x1B\\x1B\n4F58\tadded\t889F\t\x1B[2J\tFCFC\t\n",
                             "4F58\tadded\t889F\t亜\tFCFC\t\n4F58\tadded\t889F\t\xE4\tFCFC\t\n"}) {
        const auto read = ReadDiffLines(text);
        ASSERT_TRUE(std::holds_alternative<Message>(read)) << text;
        EXPECT_EQ(std::get<Message>(read).args.at(0), MsgArg(2LL)) << text;
    }
}

// The lines are read as strictly as --set reads HOST=PC: each refusal names its
// line and why.
TEST(DiffLines, ReadAsStrictlyAsTheCommandLinesAssignments) {
    struct Case {
        std::string text;
        long long line;
        const char* detail;
    };
    const Case cases[] = {
        {"4F58\tchanged\t889F\t亜\t8ABF\n", 1, "相違の行として読めません。"},
        {"4F58\tchanged\t889F\t亜\t8ABF\t漢\t\n", 1, "相違の行として読めません。"},
        {"4F58\tchanged\t889F\t漢\t8ABF\t漢\n", 1, "文字「漢」はPCｺｰﾄﾞ「889F」の文字ではありません。"},
        {"4F58\tadded\t0000\t\tFCFC\t\n", 1,
         "PCｺｰﾄﾞ「0000」はCP932の2ﾊﾞｲﾄｺｰﾄﾞではありません。\r\n1ﾊﾞｲﾄ目は81～9FかE0～FCです。"},
        {"4F58\tchanged\t889F\t亜\t889F\t亜\n", 1,
         "種別「changed」はPCｺｰﾄﾞ「889F」と比較先「889F」の違いではありません。"},
        {"4F58\tremoved\t889F\t亜\t8ABF\t漢\n", 1,
         "種別「removed」はPCｺｰﾄﾞ「889F」と比較先「8ABF」の違いではありません。"},
        // One host code given twice, with different PC codes: both lines named.
        {"4141\tchanged\t8140\t　\t83BF\tα\n\r\n4141\tchanged\t8141\t、\t83BF\tα\n", 3,
         "ﾎｽﾄｺｰﾄﾞ「4141」は1行目にもあります。"},
        {"4F58\tchanged\t889F\t亜\t8ABF\t漢\n" + std::string(kMaxDiffLineLength + 1, 'x'), 2,
         "256ﾊﾞｲﾄより長い行です。"},
    };
    for (const Case& c : cases) {
        const auto read = ReadDiffLines(c.text);
        ASSERT_TRUE(std::holds_alternative<Message>(read)) << c.text;
        const Message& m = std::get<Message>(read);
        EXPECT_EQ(m.id, IDS_IMPORT_LINE_BAD) << c.text;
        EXPECT_EQ(m.args.at(0), MsgArg(c.line)) << c.text;
        EXPECT_EQ(m.detail, c.detail) << c.text;
    }
    // A text over the largest difference is refused whole, before its lines.
    const auto huge = ReadDiffLines(std::string(kMaxDiffSize + 1, '\n'));
    ASSERT_TRUE(std::holds_alternative<Message>(huge));
    EXPECT_EQ(std::get<Message>(huge).id, IDS_APPLY_TOO_LARGE);
}

}  // namespace
}  // namespace velmora
