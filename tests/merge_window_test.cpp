// The merge in the window (編集 → ﾏｰｼﾞ) and the choice of each conflict of
// an applied difference: what the merge dialog is given, what its choices
// do to the table as one undo step, cancel, and the dialog itself.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "dialogs/mergedlg.h"
#include "document/velmoradoc.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

using test::ReadFile;
using test::RecordingPlatform;
using test::TempDir;
using test::WithCodes;
using test::WriteFile;

using Take = MergeChoice::Take;

class MergeWindow : public ::testing::Test {
protected:
    MergeWindow() {
        WriteFile(dir / "BASE.TBL", old);
        // Ours changed 4260 and 4F58; theirs 4260 another way, 4F58 the same way, and 7FFE.
        WriteFile(dir / "OURS.TBL", WithCodes(old, {{0x4260, 0x88A0}, {0x4F58, 0x889F}}));
        WriteFile(dir / "THEIRS.TBL", WithCodes(old, {{0x4260, 0x88A1}, {0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
        app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                           &platform);
        app->Frame().show();
        doc().LoadFile(dir / "OURS.TBL");
        platform.messages.clear();
    }

    VelmoraDoc& doc() { return app->Doc(); }
    // The host code bytes of the table now, as the head of a file holds them.
    std::string HostCodeBytes() {
        const auto& bytes = doc().Table().FileHostCodeBytes();
        return std::string(bytes.begin(), bytes.end());
    }
    std::string HeadOf(const std::string& file) { return file.substr(0, HostCodeBytes().size()); }

    TempDir dir;
    const std::string old = ReadFile(VELMORA_SAMPLE);
    RecordingPlatform platform;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(MergeWindow, TheCommandAsksForBothFilesAndListsConflictsFirst) {
    platform.answers = {dir / "BASE.TBL", dir / "THEIRS.TBL"};
    app->Frame().Action(ID_MERGE)->trigger();
    ASSERT_EQ(platform.mergeLists.size(), 1u);
    const std::vector<MergedCell> expected = {
        {0x4260, 0x817C, 0x88A0, 0x88A1, MergeSide::Conflict, 0x88A0, std::nullopt},
        {0x4F58, 0x8ABF, 0x889F, 0x889F, MergeSide::Both, 0x889F, std::nullopt},
        {0x7FFE, 0xFCFC, 0xFCFC, 0x8ABF, MergeSide::Theirs, 0x8ABF, std::nullopt},
    };
    EXPECT_EQ(platform.mergeLists[0], expected);
    EXPECT_EQ(platform.messages[0].id, IDS_MERGE_DIALOG_TEXT);
    // Cancelled: nothing changed.
    EXPECT_EQ(HostCodeBytes(), HeadOf(ReadFile(dir / "OURS.TBL")));
    EXPECT_EQ(doc().UndoStack().count(), 0);
    EXPECT_FALSE(platform.modified);
}

// Each answer of the dialog: the table as --merge ... --resolve 4260=CHOICE
// writes it (ours's code where nothing was chosen, the summary saying so), as
// one undo step that gives ours back.
TEST_F(MergeWindow, ChoicesMergeAsOneUndoStep) {
    const struct {
        std::optional<Take> take;
        int at4260;
        bool left;
    } cases[] = {{Take::Theirs, 0x88A1, false},
                 {Take::Base, 0x817C, false},
                 {Take::Ours, 0x88A0, false},
                 {std::nullopt, 0x88A0, true}};
    const std::string ours = HostCodeBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at4260);
        platform.messages.clear();
        MergeChoices choices;
        if (c.take) choices.byHostCode[0x4260] = MergeChoice{*c.take};
        platform.mergeAnswers = {choices};
        ASSERT_TRUE(doc().MergeFiles(dir / "BASE.TBL", dir / "THEIRS.TBL"));
        EXPECT_EQ(HostCodeBytes(), HeadOf(WithCodes(old, {{0x4260, c.at4260}, {0x4F58, 0x889F}, {0x7FFE, 0x8ABF}})));
        EXPECT_EQ(doc().UndoStack().count(), 1);
        EXPECT_TRUE(platform.modified);
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_EQ(platform.messages[1].id, IDS_MERGE_SUMMARY);
        EXPECT_EQ(platform.messages[1].detail.empty(), !c.left);
        doc().UndoStack().undo();
        EXPECT_EQ(HostCodeBytes(), ours);
        EXPECT_FALSE(platform.modified);
        doc().UndoStack().clear();
    }
}

// An applied difference's conflict: ours keeps the table's code, theirs takes
// the line's, base its REFPC; not chosen keeps the table's; cancel changes nothing.
TEST_F(MergeWindow, ApplyTakesEachConflictsChoice) {
    doc().LoadFile(dir / "BASE.TBL");  // 4F58 holds 8ABF
    WriteFile(dir / "SITE.diff",
              "4F58\tchanged\t889F\t亜\t8140\t　\n"  // a conflict: the table holds 8ABF, not 8140
              "4141\tchanged\t8140\t　\t83BF\tα\n");
    const struct {
        std::optional<std::optional<Take>> answer;  // none: cancelled; none inside: nothing chosen
        int kan;
        bool applied;
    } cases[] = {{std::optional<Take>(Take::Theirs), 0x889F, true},
                 {std::optional<Take>(Take::Base), 0x8140, true},
                 {std::optional<Take>(Take::Ours), 0x8ABF, true},
                 {std::optional<Take>(), 0x8ABF, true},
                 {std::nullopt, 0x8ABF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kan);
        platform.mergeLists.clear();
        platform.mergeAnswers.clear();
        if (c.answer) {
            MergeChoices choices;
            if (*c.answer) choices.byHostCode[0x4F58] = MergeChoice{**c.answer};
            platform.mergeAnswers = {choices};
        }
        EXPECT_EQ(doc().ApplyDiffFile(dir / "SITE.diff"), c.applied);
        ASSERT_EQ(platform.mergeLists.size(), 1u);
        const std::vector<MergedCell> conflict = {
            {0x4F58, 0x8140, 0x8ABF, 0x889F, MergeSide::Conflict, 0x8ABF, std::nullopt}};
        EXPECT_EQ(platform.mergeLists[0], conflict);
        EXPECT_EQ(doc().Session().PcCodeOf(0x4F58), c.kan);
        EXPECT_EQ(doc().Session().PcCodeOf(0x4141), c.applied ? 0x8140 : 0x83BF);
        EXPECT_EQ(doc().UndoStack().count(), c.applied ? 1 : 0);
        if (doc().UndoStack().count() > 0) doc().UndoStack().undo();
        doc().UndoStack().clear();
    }
}

// The dialog: a row each in the order given, who changed it and the codes;
// the keys, the context menu's commands and the buttons choose for conflicts
// only, and the choice column follows.
TEST(MergeDialog, ChoosesForConflictsOnly) {
    MergeDlg dialog("?", {{0x4260, 0x817C, 0x88A0, 0x88A1, MergeSide::Conflict, 0x88A0, std::nullopt},
                          {0x4261, 0x817C, 0x88A0, 0x88A1, MergeSide::Conflict, 0x88A0, std::nullopt},
                          {0x4F58, 0x8ABF, 0x889F, 0x889F, MergeSide::Both, 0x889F, std::nullopt}});
    QTableWidget& table = dialog.Table();
    ASSERT_EQ(table.rowCount(), 3);
    const auto text = [&](int row, int column) { return table.item(row, column)->text().toStdString(); };
    EXPECT_EQ(text(0, MergeDlg::kHostColumn), "4260");
    EXPECT_EQ(text(0, MergeDlg::kSideColumn), LoadString(IDS_MERGE_SIDE_CONFLICT));
    EXPECT_EQ(text(2, MergeDlg::kSideColumn), LoadString(IDS_MERGE_SIDE_BOTH));
    EXPECT_EQ(text(0, MergeDlg::kBaseColumn), "817C");
    EXPECT_EQ(text(0, MergeDlg::kOursColumn), "88A0");
    EXPECT_EQ(text(0, MergeDlg::kTheirsColumn), "88A1");
    EXPECT_EQ(text(0, MergeDlg::kTheirsColumn + 1), "娃");
    EXPECT_EQ(text(0, MergeDlg::kChoiceColumn), LoadString(IDS_MERGE_UNCHOSEN));
    EXPECT_EQ(text(2, MergeDlg::kChoiceColumn), "");
    EXPECT_TRUE(dialog.Choices().byHostCode.empty());

    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    table.setFocus();
    table.selectRow(1);
    QTest::keyClick(&table, Qt::Key_T);
    EXPECT_EQ(text(1, MergeDlg::kChoiceColumn), LoadString(IDS_MERGE_CHOSEN_THEIRS));
    table.selectRow(0);
    dialog.TakeAction(Take::Base).trigger();
    table.selectRow(2);
    dialog.TakeAction(Take::Theirs).trigger();  // no conflict: nothing to choose
    EXPECT_EQ(text(2, MergeDlg::kChoiceColumn), "");
    std::map<int, MergeChoice> expected = {{0x4260, {Take::Base}}, {0x4261, {Take::Theirs}}};
    EXPECT_EQ(dialog.Choices().byHostCode, expected);

    dialog.AllOursButton().click();
    expected = {{0x4260, {Take::Ours}}, {0x4261, {Take::Ours}}};
    EXPECT_EQ(dialog.Choices().byHostCode, expected);
    dialog.AllTheirsButton().click();
    expected = {{0x4260, {Take::Theirs}}, {0x4261, {Take::Theirs}}};
    EXPECT_EQ(dialog.Choices().byHostCode, expected);
    EXPECT_EQ(text(0, MergeDlg::kChoiceColumn), LoadString(IDS_MERGE_CHOSEN_THEIRS));
    EXPECT_TRUE(table.actions().contains(&dialog.TakeAction(Take::Ours)));
}

}  // namespace
}  // namespace velmora
