// Editing in the window: the edit commands and their keys, the cell editor
// (through the recording platform, and the dialog itself), undo and redo,
// saving with its questions, closing or loading with unsaved changes, the
// check list.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "core/codes/pccode.h"
#include "core/table/cellcontent.h"
#include "core/table/tablesave.h"
#include "dialogs/applyconflictdlg.h"
#include "dialogs/celleditdlg.h"
#include "dialogs/checklistdlg.h"
#include "dialogs/findresultdlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/fontcoverage.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/pagepainter.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::TempDir;

constexpr int kKan = 0x4F58;  // 漢 in the sample

int Cell(int host) { return GridCellOfFileHostCode(host); }

// The number of bytes in which two files of the same size differ.
int DifferingBytes(const std::string& a, const std::string& b) {
    EXPECT_EQ(a.size(), b.size());
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
}

class EditWindow : public ::testing::Test {
protected:
    EditWindow() {
        test::WriteFile(dir / "SITE.TBL", test::ReadFile(VELMORA_SAMPLE));
        app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                           &platform);
        app->Frame().show();
        QApplication::setActiveWindow(&app->Frame());
        doc().LoadFile(dir / "SITE.TBL");
        grid().setFocus();
        grid().SetCurIndex(Cell(kKan));
        platform.messages.clear();
    }

    VelmoraDoc& doc() { return app->Doc(); }
    HostCharTblCtrl& grid() { return app->View().Grid(); }
    std::string TextOf(int host) { return DescribeHostCode(doc().Table(), host).text; }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&grid(), static_cast<Qt::Key>(key), modifiers);
    }

    TempDir dir;
    RecordingPlatform platform;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(EditWindow, F2EditsTheCellInPlaceAndUndoRedoFollowTheStack) {
    const int scroll = grid().verticalScrollBar()->value();
    MainFrame& frame = app->Frame();
    EXPECT_FALSE(frame.Action(ID_EDIT_UNDO)->isEnabled());
    platform.cellEdits = {"889F"};
    Key(Qt::Key_F2);
    ASSERT_EQ(platform.editedCells.size(), 1u);
    EXPECT_EQ(platform.editedCells[0].ShownHostCode(), kKan);
    EXPECT_EQ(platform.editedCells[0].text, "漢");
    EXPECT_EQ(TextOf(kKan), "亜");
    // The grid keeps its place; the caption is marked.
    EXPECT_EQ(grid().GetCurIndex(), Cell(kKan));
    EXPECT_EQ(grid().verticalScrollBar()->value(), scroll);
    EXPECT_TRUE(platform.modified);
    EXPECT_TRUE(frame.Action(ID_EDIT_UNDO)->isEnabled());

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(kKan), "漢");
    EXPECT_FALSE(platform.modified);
    EXPECT_TRUE(frame.Action(ID_EDIT_REDO)->isEnabled());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(TextOf(kKan), "亜");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing more to redo
    EXPECT_EQ(TextOf(kKan), "亜");

    // Delete makes the cell undefined; a cancelled editor and the same code change nothing.
    Key(Qt::Key_Delete);
    EXPECT_EQ(doc().Session().PcCodeOf(kKan), kUndefinedPcCode);
    platform.cellEdits = {std::nullopt, "FCFC"};
    Key(Qt::Key_Return);
    Key(Qt::Key_F2);
    EXPECT_EQ(doc().UndoStack().count(), 2);
    EXPECT_EQ(doc().UndoStack().undoText().toStdString(), "4F58をFCFCに変更");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EditWindow, UndoPutsBackAMalformedCellAsTheFileHeldIt) {
    test::WriteFile(dir / "ODD.TBL", test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{kKan, 0x4142}}));
    doc().LoadFile(dir / "ODD.TBL");
    grid().SetCurIndex(Cell(kKan));
    platform.cellEdits = {"889F"};
    Key(Qt::Key_F2);
    EXPECT_EQ(doc().Session().PcCodeOf(kKan), 0x889F);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Session().PcCodeOf(kKan), 0x4142);
    EXPECT_FALSE(doc().Session().IsEdited());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EditWindow, SavingAsksAboutNewFindingsAndUndoPastTheSaveMarksItAgain) {
    const std::string path = dir / "SITE.TBL";
    platform.cellEdits = {"889F"};
    Key(Qt::Key_F2);
    // The duplicate the edit makes: cancelled, nothing is written.
    platform.yesNo = {false};
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].id, IDS_SAVE_NEW_FINDINGS);
    EXPECT_NE(FormatMessageText(platform.questions[0]).find("4F58  重複  889F  亜  "), std::string::npos);
    EXPECT_EQ(test::ReadFile(path), test::ReadFile(VELMORA_SAMPLE));
    EXPECT_TRUE(platform.modified);

    platform.yesNo = {true};
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(DifferingBytes(test::ReadFile(path), test::ReadFile(VELMORA_SAMPLE)), 2);
    EXPECT_EQ(test::ReadFile(BackupPathOf(path)), test::ReadFile(VELMORA_SAMPLE));
    EXPECT_FALSE(platform.modified);
    EXPECT_TRUE(platform.messages.size() == platform.questions.size());  // no failure shown

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(kKan), "漢");
    EXPECT_TRUE(platform.modified);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(platform.modified);
}

TEST_F(EditWindow, SavingOverAFileChangedOnDiskAsksFirst) {
    const std::string path = dir / "SITE.TBL";
    Key(Qt::Key_Delete);  // no new finding
    const std::string theirs = test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x4141, 0x8140}});
    test::WriteFile(path, theirs);
    platform.yesNo = {false};
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].id, IDS_TBL_CHANGED_ON_DISK);
    EXPECT_EQ(test::ReadFile(path), theirs);
    EXPECT_TRUE(platform.modified);

    // Saved elsewhere instead: no question for a file of its own; the caption names it.
    platform.saveAnswers = {SaveFileChoice{dir / "MINE.TBL", 0, false}};
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.saveRequests.back().title, LoadString(IDS_SAVE_DIALOG_TITLE));
    EXPECT_EQ(DifferingBytes(test::ReadFile(dir / "MINE.TBL"), test::ReadFile(VELMORA_SAMPLE)), 2);
    EXPECT_EQ(platform.captions.back(), dir / "MINE.TBL");
    EXPECT_EQ(doc().Table().TblFilePath(), dir / "MINE.TBL");
    EXPECT_FALSE(platform.modified);
}

TEST_F(EditWindow, SavingOverAFileChangedOnDiskCanPutThisRunsEditsOnIt) {
    // Ours deletes 漢; theirs, saved meanwhile, set 0x4141 and 漢 too: 漢 is the conflict.
    const std::string path = dir / "SITE.TBL";
    const std::string sample = test::ReadFile(VELMORA_SAMPLE);
    const int loaded4141 = doc().Session().PcCodeOf(0x4141);
    Key(Qt::Key_Delete);
    const std::string theirs = test::WithCodes(sample, {{0x4141, 0x8140}, {kKan, 0x8141}});
    test::WriteFile(path, theirs);
    // The merge dialog cancelled: nothing read again, nothing written.
    platform.changedFileAnswers = {ChangedFileAnswer::Reapply};
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(platform.mergeLists.size(), 1u);
    ASSERT_EQ(platform.mergeLists[0].size(), 1u);
    EXPECT_EQ(platform.mergeLists[0][0], (MergedCell{kKan, 0x8ABF, kUndefinedPcCode, 0x8141, MergeSide::Conflict,
                                                     kUndefinedPcCode, std::nullopt}));
    EXPECT_EQ(test::ReadFile(path), theirs);
    EXPECT_EQ(doc().Session().PcCodeOf(0x4141), loaded4141);
    EXPECT_TRUE(platform.modified);

    // Ours kept for 漢: the file read again, the edit on it, saved; the undo step is the edit on theirs.
    platform.changedFileAnswers = {ChangedFileAnswer::Reapply};
    platform.mergeAnswers = {MergeChoices{{}, MergeChoice{MergeChoice::Take::Ours}}};
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::ReadFile(path), test::WithCodes(theirs, {{kKan, kUndefinedPcCode}}));
    EXPECT_EQ(doc().Session().PcCodeOf(0x4141), 0x8140);
    EXPECT_FALSE(platform.modified);
    EXPECT_EQ(platform.questions.size(), 2u);  // asked once a save: no second question
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Session().PcCodeOf(kKan), 0x8141);
    EXPECT_TRUE(platform.modified);
}

TEST_F(EditWindow, SavingWhenTheFileIsGoneSaysSoAndOffersSaveAs) {
    const std::string path = dir / "SITE.TBL";
    Key(Qt::Key_Delete);  // no new finding
    const std::string edited = test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{kKan, kUndefinedPcCode}});
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // No: nothing written, still modified.
    platform.yesNo = {false};
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].id, IDS_TBL_GONE_SAVE_AS);
    EXPECT_TRUE(platform.saveRequests.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(platform.modified);

    // Yes: the save dialog; the table, held whole, is written under the name chosen.
    platform.yesNo = {true};
    platform.saveAnswers = {SaveFileChoice{dir / "RESCUED.TBL", 0, false}};
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(platform.questions.size(), 2u);
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_EQ(platform.saveRequests[0].title, LoadString(IDS_SAVE_DIALOG_TITLE));
    EXPECT_TRUE(test::ReadFile(dir / "RESCUED.TBL") == edited);
    EXPECT_EQ(doc().Table().TblFilePath(), dir / "RESCUED.TBL");
    EXPECT_FALSE(platform.modified);
    EXPECT_TRUE(platform.messages.size() == platform.questions.size());  // no failure shown

    // Save as to the gone file's own name writes it anew, without a question.
    ASSERT_EQ(::unlink((dir / "RESCUED.TBL").c_str()), 0);
    Key(Qt::Key_Z, Qt::ControlModifier);
    platform.saveAnswers = {SaveFileChoice{dir / "RESCUED.TBL", 0, false}};
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(platform.questions.size(), 2u);
    EXPECT_TRUE(test::ReadFile(dir / "RESCUED.TBL") == test::ReadFile(VELMORA_SAMPLE));
    EXPECT_FALSE(platform.modified);
}

TEST_F(EditWindow, AHitPastTheGridIsToldAsSuchAndTheGridStays) {
    // 7341 is past the grid's last code 72E9: a character found only there.
    ASSERT_TRUE(doc().SetPcCode(0x7341, 0xED40));  // 纊, nowhere else in the sample
    ASSERT_EQ(doc().Session().FindAll(ParseSearchText("ED40")), (std::vector<int>{0x7341}));
    grid().SetCurIndex(Cell(0x4040));
    platform.messages.clear();
    platform.findAnswers = {"ED40"};
    doc().OnKanjiSearch();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].id, IDS_FIND_BEYOND_GRID);
    EXPECT_NE(FormatMessageText(platform.messages[0]).find("7341"), std::string::npos);
    EXPECT_EQ(grid().GetCurIndex(), Cell(0x4040));
}

TEST_F(EditWindow, ClosingOrLoadingWithChangesAsksToSaveDiscardOrCancel) {
    const std::string path = dir / "SITE.TBL";
    Key(Qt::Key_Delete);
    // Loading another table: cancel keeps this one, edits and all.
    test::WriteFile(dir / "OTHER.TBL", test::ReadFile(VELMORA_SAMPLE));
    platform.saveAnswersOnClose = {SaveAnswer::Cancel};
    doc().LoadFile(dir / "OTHER.TBL");
    EXPECT_EQ(doc().Table().TblFilePath(), path);
    EXPECT_EQ(platform.questions.back().id, IDS_SAVE_CHANGES);

    struct Case {
        SaveAnswer answer;
        bool closes;
        bool written;
    };
    for (const Case& c : {Case{SaveAnswer::Cancel, false, false}, Case{SaveAnswer::Discard, true, false},
                          Case{SaveAnswer::Save, true, true}}) {
        app->Frame().show();
        platform.saveAnswersOnClose = {c.answer};
        const std::size_t asked = platform.questions.size();
        app->Frame().close();
        EXPECT_EQ(platform.questions.size(), asked + 1);
        EXPECT_EQ(app->Frame().isVisible(), !c.closes) << static_cast<int>(c.answer);
        EXPECT_EQ(test::ReadFile(path) != test::ReadFile(VELMORA_SAMPLE), c.written) << static_cast<int>(c.answer);
    }
    // Saved: closing asks nothing more.
    app->Frame().show();
    const std::size_t asked = platform.questions.size();
    app->Frame().close();
    EXPECT_EQ(platform.questions.size(), asked);
    EXPECT_FALSE(app->Frame().isVisible());
}

TEST_F(EditWindow, HostCodesBeyondTheGridAndInTheListsAreEditedToo) {
    // From the go-to dialog: the message offers the editor.
    platform.goToAnswers = {"72EA"};
    platform.yesNo = {true};
    platform.cellEdits = {"FCFC"};
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(doc().Session().PcCodeOf(0x72EA), kUndefinedPcCode);
    EXPECT_EQ(grid().GetCurIndex(), Cell(kKan));
    EXPECT_TRUE(platform.editedCells.back().beyondGrid);

    // From the search's list.
    platform.findAnswers = {FindAnswer("漢", true)};
    platform.listChoices = {0};
    platform.listEdits = {true};
    platform.cellEdits = {"8140"};
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(doc().Session().PcCodeOf(kKan), 0x8140);

    // From the check list: a duplicate made, listed, edited away.
    platform.cellEdits = {"889F"};
    Key(Qt::Key_F2);
    app->Frame().Action(ID_TABLE_CHECK)->trigger();
    CheckListDlg* list = app->View().CheckList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    HostCodeListView& rows = list->Table();
    int row = -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.Text(r, CheckListDlg::kHost) == "4F58") row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows.Text(row, CheckListDlg::kKind).toStdString(), FindingKindText(FindingKind::Duplicate));
    EXPECT_EQ(rows.Text(row, CheckListDlg::kText), "亜");
    rows.setCurrentCell(row, 0);
    platform.cellEdits = {"8ABF"};
    emit list->EditRequested(list->CurrentHostCode());
    EXPECT_EQ(TextOf(kKan), "漢");
    for (int r = 0; r < rows.rowCount(); ++r) EXPECT_NE(rows.Text(r, CheckListDlg::kHost), "4F58");
}

// The check list's accept button: the selected finding into SITE.TBL.accept
// beside the table, its row then hidden until the accepted ones are shown,
// marked; a file that cannot be written is said through the one message
// function and the rows stay.
TEST_F(EditWindow, CheckListAcceptsTheSelectedFindingIntoTheAcceptFile) {
    platform.cellEdits = {"889F"};  // 漢 made a duplicate of 亜
    Key(Qt::Key_F2);
    app->Frame().Action(ID_TABLE_CHECK)->trigger();
    CheckListDlg* list = app->View().CheckList();
    ASSERT_NE(list, nullptr);
    HostCodeListView& rows = list->Table();
    const QString duplicate = QString::fromStdString(FindingKindText(FindingKind::Duplicate));
    const auto rowOf = [&rows, &duplicate](const QString& host) {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.Text(r, CheckListDlg::kHost) == host && rows.Text(r, CheckListDlg::kKind) == duplicate) return r;
        return -1;
    };
    const int before = rows.rowCount();
    ASSERT_GE(rowOf("4F58"), 0);
    rows.setCurrentCell(rowOf("4F58"), 0);
    auto* accept = list->findChild<QPushButton*>("acceptFindings");
    ASSERT_NE(accept, nullptr);
    accept->click();
    EXPECT_TRUE(platform.messages.empty());
    const std::string written = test::ReadFile(dir / "SITE.TBL.accept");
    EXPECT_EQ(written.rfind("4F58\tduplicate\t", 0), 0u) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
    EXPECT_EQ(rowOf("4F58"), -1);
    EXPECT_EQ(rows.rowCount(), before - 1);

    list->findChild<QCheckBox*>("showAccepted")->setChecked(true);
    ASSERT_GE(rowOf("4F58"), 0);
    EXPECT_EQ(rows.Text(rowOf("4F58"), CheckListDlg::kAccepted),
              QString::fromUtf8(LoadString(IDS_CHECK_ACCEPTED_MARK)));
    list->findChild<QCheckBox*>("showAccepted")->setChecked(false);

    // A folder where the file would be: the message, the file's place as it was, the rows as they were.
    std::filesystem::remove(dir / "SITE.TBL.accept");
    std::filesystem::create_directory(dir / "SITE.TBL.accept");
    const int shown = rows.rowCount();
    rows.setCurrentCell(0, 0);
    accept->click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "SITE.TBL.accept"));
    EXPECT_EQ(rows.rowCount(), shown + 1);  // the line accepted before is gone with the file
}

TEST_F(EditWindow, ImportOfAnExportOverTheTableFileIsAnUntitledModifiedTable) {
    ASSERT_TRUE(doc().ExportTo(dir / "SITE.txt", ExportFormat::Tsv, false));
    Key(Qt::Key_Delete);  // an unsaved edit: asked about first
    platform.saveAnswersOnClose = {SaveAnswer::Discard};
    platform.answers = {dir / "SITE.txt"};
    platform.openFilters = {4};  // all files: the extension says TSV
    platform.yesNoCancel = {YesNoAnswer::Yes};
    Key(Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(platform.questions.size(), 2u);
    EXPECT_EQ(platform.questions[0].id, IDS_SAVE_CHANGES);
    EXPECT_EQ(platform.questions[1].id, IDS_IMPORT_BASE_QUESTION);
    EXPECT_EQ(platform.messages.size(), platform.questions.size());  // no failure shown
    const std::string sample = test::ReadFile(VELMORA_SAMPLE);
    const std::vector<std::uint8_t>& cells = doc().Table().FileHostCodeBytes();
    EXPECT_EQ(std::string(cells.begin(), cells.end()), sample.substr(0, cells.size()));
    EXPECT_EQ(doc().Table().TblFilePath(), "");
    EXPECT_EQ(platform.captions.back(), LoadString(IDS_UNTITLED));
    EXPECT_NE(PagePainter(doc().Table(), "").HeaderText(1, 1).find(LoadString(IDS_UNTITLED)), std::string::npos);
    EXPECT_TRUE(platform.modified);
    EXPECT_FALSE(app->Frame().Action(ID_EDIT_UNDO)->isEnabled());

    // Saving asks for a name first; the base's bytes past the host codes are kept.
    platform.saveAnswers = {SaveFileChoice{dir / "NEW.TBL", 0, false}};
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_EQ(platform.saveRequests[0].initialName, "SITE.TBL");
    EXPECT_EQ(test::ReadFile(dir / "NEW.TBL"), sample);
    EXPECT_FALSE(platform.modified);
    EXPECT_EQ(platform.captions.back(), dir / "NEW.TBL");
}

TEST_F(EditWindow, AFailedOrCancelledImportKeepsTheTable) {
    test::WriteFile(dir / "BAD.dat", "host,pc\n4F58,889F\n4F59,88\n");
    struct Case {
        int filter;
        YesNoAnswer answer;
        int shown;  // 0: nothing
        const char* says;
    };
    const Case cases[] = {{0, YesNoAnswer::No, IDS_IMPORT_LINE_BAD, "3行目"},  // the CSV filter, over undefined cells
                          {4, YesNoAnswer::Yes, IDS_IMPORT_FORMAT_UNKNOWN, "BAD.dat"},
                          {0, YesNoAnswer::Cancel, 0, ""}};
    for (const Case& c : cases) {
        platform.messages.clear();
        platform.answers = {dir / "BAD.dat"};
        platform.openFilters = {c.filter};
        platform.yesNoCancel = {c.answer};
        const std::size_t captions = platform.captions.size();
        Key(Qt::Key_I, Qt::ControlModifier);
        std::vector<Message> shown;
        for (const Message& m : platform.messages)
            if (m.id != IDS_IMPORT_BASE_QUESTION) shown.push_back(m);
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u) << c.filter;
        if (c.shown) {
            EXPECT_EQ(shown[0].id, c.shown);
            EXPECT_NE(FormatMessageText(shown[0]).find(c.says), std::string::npos) << FormatMessageText(shown[0]);
        }
        EXPECT_EQ(doc().Table().TblFilePath(), dir / "SITE.TBL");
        EXPECT_EQ(TextOf(kKan), "漢");
        EXPECT_FALSE(platform.modified);
        EXPECT_EQ(platform.captions.size(), captions);
    }
}

TEST_F(EditWindow, AnAppliedDifferenceIsOneUndoStepThatPutsBackEveryCell) {
    test::WriteFile(dir / "ODD.TBL", test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{kKan, 0x4142}}));
    doc().LoadFile(dir / "ODD.TBL");
    test::WriteFile(dir / "SITE.diff",
                    "4F58\tchanged\t889F\t亜\t4142\t?\n"
                    "4141\tchanged\t8140\t　\t83BF\tα\n"
                    "4142\tchanged\t83C0\tβ\t8140\t　\n");  // already there
    platform.answers = {dir / "SITE.diff"};
    app->Frame().Action(ID_APPLY_DIFF)->trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(FormatMessageText(platform.messages[0]), "適用 2件、適用済み 1件、競合 0件");
    EXPECT_EQ(TextOf(kKan), "亜");
    EXPECT_EQ(doc().Session().PcCodeOf(0x4141), 0x8140);
    EXPECT_EQ(doc().UndoStack().count(), 1);
    EXPECT_TRUE(platform.modified);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Session().PcCodeOf(kKan), 0x4142);
    EXPECT_EQ(doc().Session().PcCodeOf(0x4141), 0x83BF);
    EXPECT_FALSE(doc().Session().IsEdited());
    EXPECT_FALSE(platform.modified);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc().Session().PcCodeOf(kKan), 0x889F);
    EXPECT_EQ(doc().Session().PcCodeOf(0x4141), 0x8140);
}

TEST_F(EditWindow, ConflictsAreListedAndChangeNothingUnlessTheirsIsTaken) {
    test::WriteFile(dir / "SITE.diff",
                    "4F58\tchanged\t889F\t亜\t8140\t　\n"  // the table holds 8ABF, not 8140
                    "4141\tchanged\t8140\t　\t83BF\tα\n");
    for (const bool anyway : {false, true}) {
        platform.messages.clear();
        platform.mergeLists.clear();
        platform.answers = {dir / "SITE.diff"};
        // Applying anyway is taking theirs (the difference's code) for the conflict.
        platform.mergeAnswers = {
            anyway ? std::optional<MergeChoices>(MergeChoices{{{kKan, {MergeChoice::Take::Theirs}}}, {}})
                   : std::nullopt};
        app->Frame().Action(ID_APPLY_DIFF)->trigger();
        ASSERT_EQ(platform.mergeLists.size(), 1u);
        const std::vector<MergedCell> conflict = {
            {kKan, 0x8140, 0x8ABF, 0x889F, MergeSide::Conflict, 0x8ABF, std::nullopt}};
        EXPECT_EQ(platform.mergeLists[0], conflict);
        EXPECT_EQ(platform.messages[0].id, IDS_APPLY_CHOOSE_TEXT);
        EXPECT_EQ(doc().Session().PcCodeOf(kKan), anyway ? 0x889F : 0x8ABF);
        EXPECT_EQ(doc().Session().PcCodeOf(0x4141), anyway ? 0x8140 : 0x83BF);
        EXPECT_EQ(doc().UndoStack().count(), anyway ? 1 : 0);
        EXPECT_EQ(platform.modified, anyway);
        ASSERT_EQ(platform.messages.size(), anyway ? 2u : 1u);
        if (anyway) {
            EXPECT_EQ(FormatMessageText(platform.messages[1]), "適用 2件、適用済み 0件、競合 1件");
        }
    }
}

// The conflicts' list: the table's PC code and character in their own columns
// whether the difference's line has its last field or not; cancel is the default.
TEST(ApplyConflictDialog, PutsTheTablesFieldsInTheirColumns) {
    ApplyConflictDlg dialog("?",
                            {"4F58\tchanged\t889F\t亜\t8140\t　\t8ABF\t漢", "4F59\tadded\t889F\t亜\tFCFC\t8A90\t叶"});
    QTableWidget& rows = dialog.Table();
    ASSERT_EQ(rows.rowCount(), 2);
    const int last = rows.columnCount() - 1;
    for (int r = 0; r < 2; ++r) EXPECT_EQ(rows.item(r, last - 1)->text(), r ? "8A90" : "8ABF");
    EXPECT_EQ(rows.item(1, last - 2), nullptr);
    EXPECT_EQ(rows.item(1, 4)->text(), "FCFC");
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.show();
    dialog.ApplyButton().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The editor itself: what it takes, what it refuses and why, what it shows.
TEST(CellEditDialog, TakesValidCodesAndRefusesOthersSayingWhy) {
    TempDir dir;
    const HostCodeTable table = test::LoadTableFile(dir, test::ReadFile(VELMORA_SAMPLE));
    const FontCoverage faces;
    CellEditDlg dialog(DescribeHostCode(table, kKan), ScreenCellStyle(QString(), 160, nullptr), faces);
    EXPECT_EQ(dialog.Edit().text(), "8ABF");
    EXPECT_EQ(dialog.Current().Cell().text, "漢");
    struct Case {
        const char* typed;
        std::optional<int> pc;
        CellKind preview;
    };
    const Case cases[] = {
        {"889F", 0x889F, CellKind::Character},  {"亜", 0x889F, CellKind::Character},
        {"fcfc", 0xFCFC, CellKind::Undefined},  {"0041", std::nullopt, CellKind::Outside},
        {"A", std::nullopt, CellKind::Outside}, {"8540", std::nullopt, CellKind::Outside},
        {"", std::nullopt, CellKind::Outside},
    };
    for (const Case& c : cases) {
        dialog.Edit().setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.PcCode(), c.pc) << c.typed;
        EXPECT_EQ(dialog.OkButton().isEnabled(), c.pc.has_value()) << c.typed;
        EXPECT_EQ(dialog.Preview().Cell().kind, c.preview) << c.typed;
        const auto parsed = ParsePcCodeEntry(c.typed);
        const std::string why =
            *c.typed && !c.pc ? ToDisplayLineBreaks(FormatMessageText(std::get<Message>(parsed))) : std::string();
        EXPECT_EQ(dialog.Problem().text().toStdString(), why) << c.typed;
    }
    dialog.Edit().setText("889F");
    EXPECT_EQ(dialog.Preview().Cell().text, "亜");
}

// The result list's edit button closes it with the row to edit, a row beyond the grid too.
TEST(ResultListEdit, EditsARowBeyondTheGrid) {
    TempDir dir;
    const HostCodeTable table = test::LoadTableFile(dir, test::ReadFile(VELMORA_SAMPLE));
    FindResultDlg list("list", {DescribeHostCode(table, kKan), DescribeHostCode(table, 0x72EA)}, QString());
    list.List().setCurrentCell(1, 0);
    list.accept();  // no cell to go to: it stays open
    EXPECT_EQ(list.result(), QDialog::Rejected);
    EXPECT_FALSE(list.EditChosen());
    list.EditCurrent();
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_TRUE(list.EditChosen());
    EXPECT_EQ(list.ChosenHostCode(), 0x72EA);
}

}  // namespace
}  // namespace velmora
