// Editing in the window: the edit commands and their keys, the cell editor
// (through the recording platform, and the dialog itself), undo and redo,
// saving with its questions, closing or loading with unsaved changes, the
// check list.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "core/cellcontent.h"
#include "core/pccode.h"
#include "core/tablesave.h"
#include "dialogs/celleditdlg.h"
#include "dialogs/checklistdlg.h"
#include "dialogs/findresultdlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/fontcoverage.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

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
        app = std::make_unique<CVelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                            &platform);
        app->Frame().show();
        QApplication::setActiveWindow(&app->Frame());
        doc().LoadFile(dir / "SITE.TBL");
        grid().setFocus();
        grid().SetCurIndex(Cell(kKan));
        platform.messages.clear();
    }

    CVelmoraDoc& doc() { return app->Doc(); }
    CHostCharTblCtrl& grid() { return app->View().Grid(); }
    std::string TextOf(int host) { return DescribeHostCode(doc().Table(), host).text; }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&grid(), static_cast<Qt::Key>(key), modifiers);
    }

    TempDir dir;
    RecordingPlatform platform;
    std::unique_ptr<CVelmoraApp> app;
};

TEST_F(EditWindow, F2EditsTheCellInPlaceAndUndoRedoFollowTheStack) {
    const int scroll = grid().verticalScrollBar()->value();
    CMainFrame& frame = app->Frame();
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
    CCheckListDlg* list = app->View().CheckList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    QTableWidget& rows = list->Table();
    int row = -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.item(r, CCheckListDlg::kHost)->text() == "4F58") row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows.item(row, CCheckListDlg::kKind)->text().toStdString(), FindingKindText(FindingKind::Duplicate));
    EXPECT_EQ(rows.item(row, CCheckListDlg::kText)->text(), "亜");
    rows.setCurrentCell(row, 0);
    platform.cellEdits = {"8ABF"};
    emit list->EditRequested(list->CurrentHostCode());
    EXPECT_EQ(TextOf(kKan), "漢");
    for (int r = 0; r < rows.rowCount(); ++r) EXPECT_NE(rows.item(r, CCheckListDlg::kHost)->text(), "4F58");
}

// The editor itself: what it takes, what it refuses and why, what it shows.
TEST(CellEditDialog, TakesValidCodesAndRefusesOthersSayingWhy) {
    TempDir dir;
    const HostCodeTable table = test::LoadTableFile(dir, test::ReadFile(VELMORA_SAMPLE));
    const FontCoverage faces;
    CCellEditDlg dialog(DescribeHostCode(table, kKan), ScreenCellStyle(QString(), 160, nullptr), faces);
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
    CFindResultDlg list("list", {DescribeHostCode(table, kKan), DescribeHostCode(table, 0x72EA)}, QString());
    list.List().setCurrentItem(list.List().topLevelItem(1));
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
