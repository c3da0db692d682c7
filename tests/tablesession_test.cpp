// The use cases as the window and the command line both run them, with no
// window system: load, compare, find, find again, go to, export, convert,
// the change lists of edits and differences, the plan of a save.

#include "core/session/tablesession.h"
#include "core/review/standardmapping.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    EXPECT_EQ(FormatMessageText(*first.message),
              "指定の漢字「漢」（PCコード 8ABF）はホストコード「6A41」に見つかりました。");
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
        // The line the command line prints: the cell's, where there is one.
        EXPECT_EQ(to.line, c.hostCode ? DumpLine(session.HostCell(c.hostCode)) : "") << c.text;
    }
}

TEST_F(Session, AHitPastTheGridSaysTheGridDoesNotShowIt) {
    ASSERT_FALSE(session.SetPcCode(0x6A41, kUndefinedPcCode));  // 漢 now only at 7FFE
    const FindOutcome beyond = session.Find(ParseSearchText("漢"));
    EXPECT_EQ(beyond.hostCode, 0x7FFE);
    EXPECT_EQ(beyond.cell, -1);
    ASSERT_TRUE(beyond.message && beyond.report);
    EXPECT_EQ(FormatMessageText(*beyond.message),
              "指定の漢字「漢」（PCコード 8ABF）はホストコード「7FFE」に見つかりました。\r\n"
              "表示テーブルの範囲外（72EA～7FFE）のため、表には表示されません。");
    // What --find prints: where it was found, as for a hit in the grid.
    EXPECT_EQ(FormatMessageText(*beyond.report),
              "指定の漢字「漢」（PCコード 8ABF）はホストコード「7FFE」に見つかりました。");
    const FindOutcome inGrid = session.Find(ParseSearchText("亜"));
    ASSERT_TRUE(inGrid.message && inGrid.report);
    EXPECT_EQ(inGrid.message->id, IDS_KANJI_FOUND);
    EXPECT_EQ(FormatMessageText(*inGrid.report), FormatMessageText(*inGrid.message));
}

TEST_F(Session, AnEditIsPlannedOnceAsAChangeListThatUndoes) {
    // 4F5A holds a filler other than FCFC: an undefined cell.
    test::WriteFile(dir / "FILLER.TBL", test::WithCodes(test::ReadFile(dir / "SITE.TBL"), {{0x4F5A, 0xFFFF}}));
    ASSERT_EQ(session.Load(dir / "FILLER.TBL", sink), LoadResult::Loaded);
    struct Case {
        int code, pc;
        int refusal;                     // 0: none
        std::vector<CellChange> change;  // none: nothing to do
    };
    const Case cases[] = {
        {0x4F58, 0x889F, 0, {}},                          // holds it already
        {0x4F5A, kUndefinedPcCode, 0, {}},                // undefined made undefined, whatever its filler
        {0x4F58, 0x8ABF, 0, {{0x4F58, 0x889F, 0x8ABF}}},  // a change
        {0x4F5A, 0x889F, 0, {{0x4F5A, 0xFFFF, 0x889F}}},  // the filler is what an undo puts back
        {0x4F58, 0x8100, IDS_PC_CODE_BAD, {}},            // no CP932 double-byte code
        {0x7FFF, 0x889F, IDS_GOTO_NOT_IN_FILE, {}},       // not a host code of the file
    };
    const std::vector<std::uint8_t> loaded = session.Table().FileHostCodeBytes();
    for (const Case& c : cases) {
        const ChangePlan plan = session.PlanEdit(c.code, c.pc);
        EXPECT_EQ(plan.refusal ? plan.refusal->id : 0, c.refusal) << std::hex << c.code << " " << c.pc;
        EXPECT_EQ(plan.changes.cells, c.change) << std::hex << c.code << " " << c.pc;
        // Applied and undone, the table is as loaded again, to the byte.
        session.ApplyChanges(plan.changes);
        EXPECT_EQ(session.IsEdited(), !c.change.empty());
        if (!c.change.empty()) {
            EXPECT_EQ(session.PcCodeOf(c.code), c.pc);
        }
        session.UndoChanges(plan.changes);
        EXPECT_EQ(session.Table().FileHostCodeBytes(), loaded);
    }
    // The search sees an applied change at once, and its undo too.
    const ChangePlan moved = session.PlanEdit(0x4F58, 0x8ABF);
    session.ApplyChanges(moved.changes);
    EXPECT_EQ(session.FindAll(ParseSearchText("漢")), (std::vector<int>{0x4F58, 0x6A41, 0x7FFE}));
    session.UndoChanges(moved.changes);
    EXPECT_EQ(session.FindAll(ParseSearchText("漢")), (std::vector<int>{0x6A41, 0x7FFE}));
}

TEST_F(Session, AnAppliedDifferenceIsOneChangeACellAndItsUndoRestoresEveryByte) {
    // 4F5B holds bytes that are no CP932 code; the difference puts 亜 there, and twice into 4F5C.
    test::WriteFile(dir / "ODD.TBL", test::WithCodes(test::ReadFile(dir / "SITE.TBL"), {{0x4F5B, 0x0102}}));
    ASSERT_EQ(session.Load(dir / "ODD.TBL", sink), LoadResult::Loaded);
    const int held5C = session.PcCodeOf(0x4F5C);
    const auto line = [](int n, int host, int pc, int refPc) {
        DiffLine d;
        d.line = n;
        d.hostCode = host;
        d.pc = pc;
        d.refPc = refPc;
        return d;
    };
    const std::vector<DiffLine> lines{line(1, 0x4F5C, 0x8ABF, held5C), line(2, 0x4F5B, 0x889F, 0x0102),
                                      line(3, 0x4F5C, 0x889F, held5C), line(4, 0x4F58, 0x889F, 0x8ABF),
                                      line(5, 0x6A41, 0x889F, 0x9999)};
    const std::vector<std::uint8_t> loaded = session.Table().FileHostCodeBytes();

    // With a conflict (6A41 holds 8ABF, not 9999) nothing is planned unless forced.
    const ApplyPlan careful = session.PlanApply(lines, false);
    EXPECT_TRUE(careful.changes.Empty());
    ASSERT_EQ(careful.ConflictLines().size(), 1u);
    EXPECT_EQ(FormatMessageText(careful.Summary()), "適用 0件、適用済み 1件、競合 1件");

    const ApplyPlan forced = session.PlanApply(lines, true);
    EXPECT_EQ(forced.changes.cells,
              (std::vector<CellChange>{{0x4F5B, 0x0102, 0x889F}, {0x4F5C, held5C, 0x889F}, {0x6A41, 0x8ABF, 0x889F}}));
    EXPECT_EQ(forced.outcome.applied, 4);
    EXPECT_EQ(session.Table().FileHostCodeBytes(), loaded);  // a plan changes nothing
    session.ApplyChanges(forced.changes);
    for (const CellChange& cell : forced.changes.cells) EXPECT_EQ(session.PcCodeOf(cell.hostCode), cell.after);
    session.UndoChanges(forced.changes);
    EXPECT_EQ(session.Table().FileHostCodeBytes(), loaded);
    EXPECT_FALSE(session.IsEdited());
}

TEST_F(Session, TheSavePlanNamesNewFindingsTheFileChangedOnDiskAndTheBackup) {
    const std::string site = dir / "SITE.TBL";
    const SavePlan untouched = session.PlanSave(site);
    EXPECT_TRUE(untouched.newFindings.empty());
    EXPECT_FALSE(untouched.findingsQuestion);
    EXPECT_FALSE(untouched.fileChanged);
    EXPECT_EQ(untouched.backup, site + "~");

    // 亜 at 4F59 too: a duplicate the file did not have (4F58's own is not an edit).
    session.ApplyChanges(session.PlanEdit(0x4F59, 0x889F).changes);
    const SavePlan plan = session.PlanSave(site);
    ASSERT_EQ(plan.newFindings.size(), 1u);
    EXPECT_EQ(plan.newFindings[0].hostCode, 0x4F59);
    EXPECT_EQ(plan.newFindings[0].kind, FindingKind::Duplicate);
    EXPECT_EQ(plan.findingLines, session.FindingLines(plan.newFindings));
    ASSERT_TRUE(plan.findingsQuestion);
    EXPECT_EQ(plan.findingsQuestion->id, IDS_SAVE_NEW_FINDINGS);
    EXPECT_FALSE(plan.FileChangedRefusal());

    // Someone else writes the file: saving over it is asked about, or refused.
    test::WriteFile(site, test::WithCodes(test::ReadFile(site), {{0x4141, 0x889F}}));
    const SavePlan over = session.PlanSave(site);
    EXPECT_TRUE(over.fileChanged);
    EXPECT_EQ(over.FileChangedQuestion()->id, IDS_TBL_CHANGED_ON_DISK);
    EXPECT_EQ(over.FileChangedRefusal()->id, IDS_TBL_CHANGED_NOT_SAVED);
    // Another file is neither changed nor kept.
    const SavePlan elsewhere = session.PlanSave(dir / "OTHER.TBL");
    EXPECT_FALSE(elsewhere.fileChanged);
    EXPECT_EQ(elsewhere.backup, "");
    EXPECT_EQ(elsewhere.newFindings.size(), 1u);
}

TEST_F(Session, TheSaveAsksOnlyAboutNewDuplicatesAndUserAreaFindings) {
    // Two bytes no CP932 character has: reported with the save's findings, not asked about.
    const int before = session.PcCodeOf(0x4F5A);
    session.ApplyChanges({{{0x4F5A, before, 0x8540}}, "x"});
    const SavePlan undecodable = session.PlanSave(dir / "OTHER.TBL");
    ASSERT_EQ(undecodable.newFindings.size(), 1u);
    EXPECT_EQ(undecodable.newFindings[0].kind, FindingKind::Undecodable);
    EXPECT_FALSE(undecodable.findingsQuestion);
    // A user-defined character outside the host's user-defined area is asked about.
    session.ApplyChanges(session.PlanEdit(0x4F5B, 0xF040).changes);
    const SavePlan userArea = session.PlanSave(dir / "OTHER.TBL");
    EXPECT_TRUE(std::any_of(userArea.newFindings.begin(), userArea.newFindings.end(),
                            [](const Finding& f) { return f.hostCode == 0x4F5B && f.kind == FindingKind::UserArea; }));
    ASSERT_TRUE(userArea.findingsQuestion);
    const std::string asked = std::get<std::string>(userArea.findingsQuestion->args.at(0));
    EXPECT_NE(asked.find("4F5B"), std::string::npos);
    EXPECT_EQ(asked.find("4F5A"), std::string::npos);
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
