// The use cases as the window and the command line both run them, with no
// window system: load, compare, find, find again, go to, export, convert.

#include "core/session/tablesession.h"
#include "core/review/standardmapping.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::TempDir;

class Session : public ::testing::Test {
protected:
    Session() : session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir())) {
        // The sample with 漢 moved: a second 漢 at 6A41 and past the grid at 7FFE; 4F58 holds 亜.
        test::WriteFile(dir / "SITE.TBL", test::WithCodes(test::ReadFile(VELMORA_SAMPLE),
                                                          {{0x4F58, 0x889F}, {0x6A41, 0x8ABF}, {0x7FFE, 0x8ABF}}));
        EXPECT_EQ(session.Load(dir / "SITE.TBL", sink), LoadResult::Loaded);
    }

    TempDir dir;
    test::RecordingSink sink;
    TableSession session;
};

TEST_F(Session, FindFindAgainAndGoToOverEveryHostCodeOfTheFile) {
    // Every host code of the file, past the grid too, in host code order.
    EXPECT_EQ(session.FindAll(ParseSearchText("漢")), (std::vector<int>{0x6A41, 0x7FFE}));
    const FindOutcome first = session.Find(ParseSearchText("8ABF"));
    EXPECT_EQ(first.hostCode, 0x6A41);
    EXPECT_EQ(first.cell, HostCodeToIndex(0x6A41));
    EXPECT_EQ(FormatMessageText(*first.message), "指定の漢字「漢（8ABF）」はホストコード「6A41」に見つかりました。");
    EXPECT_EQ(session.LastSearch()->text, "8ABF");
    // Again from the one grid cell: no other occurrence the grid can show.
    const FindOutcome again = session.FindAgain(first.cell, FindDirection::Next);
    EXPECT_EQ(again.cell, -1);
    EXPECT_EQ(again.message->id, IDS_NO_OTHER_KANJI);
    EXPECT_EQ(session.Find(ParseSearchText("U+20B9F")).message->id, IDS_KANJI_NOT_FOUND);

    struct Case {
        const char* text;
        int hostCode, cell, message;  // message 0: none
    };
    const Case cases[] = {
        {"4040", 0x4040, 0, 0},
        {"4F58", 0x4F58, HostCodeToIndex(0x4F58), 0},
        {"7FFE", 0x7FFE, -1, IDS_GOTO_BEYOND_GRID},  // shown, with no cell to go to
        {"72FF", 0, -1, IDS_GOTO_OUTSIDE},
        {"4G58", 0, -1, IDS_GOTO_TEXT_BAD},
    };
    for (const Case& c : cases) {
        const FindOutcome to = session.GoTo(ParseGoToText(c.text));
        EXPECT_EQ(to.hostCode, c.hostCode) << c.text;
        EXPECT_EQ(to.cell, c.cell) << c.text;
        EXPECT_EQ(to.message ? to.message->id : 0, c.message) << c.text;
    }
}

TEST_F(Session, ComparisonFollowsLoadsUntilItEnds) {
    EXPECT_FALSE(session.IsComparing());
    ASSERT_TRUE(session.CompareWithStandard(sink));
    EXPECT_EQ(session.Reference(), &StandardMapping());
    EXPECT_EQ(session.DiffLines(),
              "4F58\tchanged\t889F\t亜\t8ABF\t漢\n"
              "6A41\tchanged\t8ABF\t漢\tF142\t\uE0BE\n"
              "7FFE\tadded\t8ABF\t漢\tFCFC\t\n");
    // A later load is compared with the same reference.
    ASSERT_EQ(session.Load(VELMORA_SAMPLE, sink), LoadResult::Loaded);
    EXPECT_TRUE(session.Comparison().Differences().empty());
    // A reference that does not load leaves the comparison as it was.
    EXPECT_FALSE(session.CompareWithFile(dir / "MISSING.TBL", sink));
    EXPECT_EQ(sink.Ids(), std::vector<int>{IDS_TBL_OPEN_FAILED});
    EXPECT_EQ(session.Reference(), &StandardMapping());
    ASSERT_TRUE(session.CompareWithFile(dir / "SITE.TBL", sink));
    EXPECT_EQ(session.Comparison().Differences(), (std::vector<int>{0x4F58, 0x6A41, 0x7FFE}));
    session.EndComparison();
    EXPECT_FALSE(session.IsComparing());
    EXPECT_FALSE(session.Comparison().IsActive());
    EXPECT_EQ(session.DiffLines(), "");
}

TEST_F(Session, ExportWhileComparingAndConvert) {
    ASSERT_TRUE(session.CompareWithStandard(sink));
    ASSERT_FALSE(session.Export(dir / "out.csv", ExportFormat::Csv, false));
    const std::string csv = test::ReadFile(dir / "out.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "host,pc,unicode,char,kind,reference_pc,difference");
    EXPECT_NE(csv.find("\r\n4F58,889F,U+4E9C,亜,defined,8ABF,changed\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n7FFE,8ABF,U+6F22,漢,user-defined,FCFC,added\r\n"), std::string::npos);

    test::WriteFile(dir / "host.dat", "\xC1\x0E\x7F\xFE\x4F\x58\x0F");
    const int in = ::open((dir / "host.dat").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const ConvertOutcome converted = session.Convert(in, "host.dat", out, OutputEncoding::Utf8);
    ::close(in);
    ::close(out);
    EXPECT_TRUE(converted.Ok());
    EXPECT_EQ(converted.stats.characters, 3u);
    EXPECT_EQ(test::ReadFile(dir / "out.txt"), "A漢亜");
    EXPECT_EQ(converted.message.id, IDS_CONVERT_DONE);
}

}  // namespace
}  // namespace velmora
