// The application shell: commands and their enabled state, the load command's
// dialog, captions and messages, the keys without a handler, the per-user
// scratch folder, the About box and the icons, the language of all of it.

#include "app/aboutdlg.h"
#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "core/system/message.h"
#include "dialogs/checklistdlg.h"
#include "dialogs/finddlg.h"
#include "dialogs/findresultdlg.h"
#include "dialogs/gotodlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "res/language.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <map>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::ScopedCurrentDir;
using test::TempDir;
using test::WriteFile;

const int kTableCommands[] = {ID_FILE_PRINT,       ID_FILE_PRINT_PREVIEW, ID_KANJI_SEARCH,
                              ID_ENLARGED_DISPLAY, ID_READING_DISPLAY,    ID_TABLE_EXPORT,
                              ID_GOTO_HOST_CODE,   ID_FIND_NEXT,          ID_FIND_PREVIOUS};
const int kAlwaysCommands[] = {ID_TBL_FILE_LOAD, ID_FILE_PRINT_SETUP, ID_APP_ABOUT, ID_APP_EXIT, ID_EUDC_FONT_SELECT};

// Every file under `folder` with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> Files(
    const std::filesystem::path& folder) {
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return files;
}

// For its lifetime: `folder` as the working folder and `home` as HOME.
class InFolder {
public:
    InFolder(const std::filesystem::path& folder, const std::string& home)
        : m_folder(std::filesystem::current_path()), m_home(qgetenv("HOME")) {
        std::filesystem::current_path(folder);
        qputenv("HOME", QByteArray::fromStdString(home));
    }
    ~InFolder() {
        std::filesystem::current_path(m_folder);
        qputenv("HOME", m_home);
    }

private:
    std::filesystem::path m_folder;
    QByteArray m_home;
};

class Shell : public ::testing::Test {
protected:
    explicit Shell(const std::string& ini = "") {
        if (!ini.empty()) WriteFile(dir / "Velmora.INI", ini);
        app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                           &platform);
        WriteFile(dir / "GOOD.TBL", std::string(24000, '\x88'));
        WriteFile(dir / "SHORT.TBL", std::string(23999, '\x88'));
    }

    // Chooses `path` in the next file dialog and runs the load command.
    void Load(const std::string& path) {
        platform.answers.push_back(path);
        app->Frame().Action(ID_TBL_FILE_LOAD)->trigger();
    }

    void ExpectTableCommands(bool enabled) {
        for (int command : kTableCommands) EXPECT_EQ(app->Frame().Action(command)->isEnabled(), enabled) << command;
        for (int command : kAlwaysCommands) EXPECT_TRUE(app->Frame().Action(command)->isEnabled()) << command;
    }

    TempDir dir;
    RecordingPlatform platform;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(Shell, CommandsFollowTheTable) {
    EXPECT_EQ(app->Frame().windowTitle(), "Velmora");
    ExpectTableCommands(false);

    Load(dir / "GOOD.TBL");
    EXPECT_TRUE(platform.messages.empty());
    ExpectTableCommands(true);
    EXPECT_EQ(platform.captions.back(), dir / "GOOD.TBL");

    // A file that does not open changes nothing: table, path and caption stay.
    Load(dir / "MISSING.TBL");
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_TBL_OPEN_FAILED});
    ExpectTableCommands(true);
    EXPECT_EQ(platform.captions.size(), 1u);
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "GOOD.TBL");

    // A file of the wrong size: message 3001, no table, the caption names the file.
    Load(dir / "SHORT.TBL");
    EXPECT_EQ(platform.MessageIds().back(), IDS_TBL_WRONG_SIZE);
    ExpectTableCommands(false);
    EXPECT_EQ(platform.captions.back(), dir / "SHORT.TBL");
    EXPECT_EQ(platform.waitDepth, 0);
}

TEST_F(Shell, CaptionShowsTheRecordedPath) {
    // As `velmora GOOD.TBL` and a typed name load it: the caption names the file as the printed header does.
    const ScopedCurrentDir here(dir.path());
    const std::string cwd = std::filesystem::current_path().string();
    app->Doc().LoadFile("GOOD.TBL");
    EXPECT_EQ(platform.captions.back(), cwd + "/GOOD.TBL");
    Load("SHORT.TBL");
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_TBL_WRONG_SIZE});
    EXPECT_EQ(platform.captions.back(), cwd + "/SHORT.TBL");
    EXPECT_EQ(platform.captions.back(), app->Doc().Table().TblFilePath());
}

TEST_F(Shell, BlockedTempTblAfterAGoodLoad) {
    Load(dir / "GOOD.TBL");
    std::filesystem::remove(dir / "temp.tbl");
    std::filesystem::create_directory(dir / "temp.tbl");
    Load(dir / "GOOD.TBL");
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_TEMP_CREATE_FAILED});
    ExpectTableCommands(false);
}

class ShellWithSmallSize : public Shell {
protected:
    ShellWithSmallSize() : Shell("[Settings]\nHostCodeTblFileSize=381\n") {}
};

TEST_F(ShellWithSmallSize, SizeSettingBelowTheHeadIsReported) {
    WriteFile(dir / "TINY.TBL", std::string(381, 'x'));
    Load(dir / "TINY.TBL");
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_TBL_SIZE_SETTING_BAD});
    ExpectTableCommands(false);
}

TEST_F(Shell, LoadDialogStartsFromTheLastChosenFile) {
    app->Frame().Action(ID_TBL_FILE_LOAD)->trigger();  // cancelled
    ASSERT_EQ(platform.requests.size(), 1u);
    const OpenFileRequest& first = platform.requests[0];
    EXPECT_EQ(first.title, "PCOMMのﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙを選んで下さい。");
    ASSERT_EQ(first.filters.size(), 2u);
    EXPECT_EQ(first.filters[0].label, "TBLﾌｧｲﾙ (*.TBL)");
    EXPECT_EQ(first.filters[0].pattern, "*.TBL");
    EXPECT_EQ(first.filters[1].label, "全てのﾌｧｲﾙ (*.*)");
    EXPECT_EQ(first.initialDir, "");
    EXPECT_EQ(first.initialName, "");
    EXPECT_TRUE(platform.captions.empty());  // cancel changes nothing
    ExpectTableCommands(false);

    Load(dir / "GOOD.TBL");
    app->Frame().Action(ID_TBL_FILE_LOAD)->trigger();
    EXPECT_EQ(platform.requests.back().initialDir, dir / "GOOD.TBL");
    EXPECT_EQ(platform.requests.back().initialName, "GOOD.TBL");
}

class ReadingsOfKan : public ReverseConverter {
public:
    std::vector<std::string> ReverseConvert(std::string_view cell) override {
        return cell == "\x8A\xBF" ? std::vector<std::string>{"カン"} : std::vector<std::string>{};
    }
};

TEST_F(Shell, ExportCommandWritesTheChosenFormat) {
    WriteFile(dir / "SITE.TBL", test::MakeTblFile({{0x4040, 0x8140}, {0x4F58, 0x8ABF}}));
    Load(dir / "SITE.TBL");
    app->Doc().SetConverter(std::make_unique<ReadingsOfKan>());
    QAction* exportAction = app->Frame().Action(ID_TABLE_EXPORT);
    EXPECT_EQ(exportAction->text(), "ｴｸｽﾎﾟｰﾄ(&E)...\tCtrl+E");
    EXPECT_TRUE(exportAction->shortcuts().contains(QKeySequence("Ctrl+E")));

    exportAction->trigger();  // cancelled: nothing written
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    const SaveFileRequest& first = platform.saveRequests[0];
    EXPECT_EQ(first.title, "ｴｸｽﾎﾟｰﾄするﾌｧｲﾙの名前と形式を指定して下さい。");
    ASSERT_EQ(first.filters.size(), 5u);
    EXPECT_EQ(first.filters[0].pattern, "*.csv");
    EXPECT_EQ(first.filters[3].label, "ICUｺﾝﾊﾞｰﾀｿｰｽ (*.ucm)");
    EXPECT_EQ(first.filters[4].label, "Excelﾌﾞｯｸ (*.xlsx)");
    EXPECT_EQ(first.selectedFilter, 0);
    EXPECT_EQ(first.initialDir, dir / "SITE.TBL");
    EXPECT_EQ(first.initialName, "SITE.csv");
    EXPECT_EQ(first.optionLabel, "読みの列を付ける(&R)");
    EXPECT_FALSE(std::filesystem::exists(dir / "SITE.csv"));

    // The filter chooses the format; a name without an extension gets the format's.
    platform.saveAnswers.push_back(SaveFileChoice{dir / "site-939", 3, false});
    exportAction->trigger();
    EXPECT_NE(test::ReadFile(dir / "site-939.ucm").find("<code_set_name>               \"site-939\"\n"),
              std::string::npos);
    EXPECT_EQ(platform.saveRequests.back().selectedFilter, 0);

    // The next dialog starts from the last choice; the check box adds the readings.
    platform.saveAnswers.push_back(SaveFileChoice{dir / "cells.tsv", 1, true});
    exportAction->trigger();
    EXPECT_EQ(platform.saveRequests.back().selectedFilter, 3);
    EXPECT_EQ(platform.saveRequests.back().initialName, "site-939.ucm");
    EXPECT_FALSE(platform.saveRequests.back().option);
    const std::string tsv = test::ReadFile(dir / "cells.tsv");
    EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "host\tpc\tunicode\tchar\tkind\treadings");
    EXPECT_NE(tsv.find("\n4F58\t8ABF\tU+6F22\t漢\tdefined\tカン\n"), std::string::npos);

    platform.saveAnswers.push_back(SaveFileChoice{dir / "cells.json", 2, false});
    exportAction->trigger();
    EXPECT_TRUE(platform.saveRequests.back().option);
    EXPECT_EQ(test::ReadFile(dir / "cells.json").substr(0, 25), "{\n  \"header\": {\"source\": ");
    platform.saveAnswers.push_back(SaveFileChoice{dir / "book", 4, false});
    exportAction->trigger();
    EXPECT_EQ(test::ReadFile(dir / "book.xlsx").substr(0, 2), "PK");  // a zip package
    EXPECT_TRUE(platform.messages.empty());

    // A target that cannot be written: the message, and it stays as it was.
    std::filesystem::create_directory(dir / "folder.csv");
    platform.saveAnswers.push_back(SaveFileChoice{dir / "folder.csv", 0, false});
    exportAction->trigger();
    ASSERT_EQ(platform.MessageIds(), std::vector<int>{IDS_EXPORT_WRITE_FAILED});
    const std::string said = "ｴｸｽﾎﾟｰﾄﾌｧｲﾙ「" + (dir / "folder.csv") + "」が書き込めません。\r\n";
    EXPECT_EQ(FormatMessageText(platform.messages[0]).substr(0, said.size()), said);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.csv"));
    EXPECT_EQ(platform.waitDepth, 0);

    // Another table: the dialog starts where the last export went, and proposes this table's name.
    WriteFile(dir / "OTHER.TBL", test::MakeTblFile({}));
    Load(dir / "OTHER.TBL");
    exportAction->trigger();
    EXPECT_EQ(platform.saveRequests.back().initialDir, dir / "folder.csv");
    EXPECT_EQ(platform.saveRequests.back().initialName, "OTHER.csv");
    // The readings' check box has no use for a converter source.
    EXPECT_EQ(platform.saveRequests.back().filtersWithoutOption, std::vector<int>{3});
}

// A typed extension that names a format is the format written, whatever
// filter was chosen; a name with any other extension gets the chosen one's.
TEST_F(Shell, ExportFollowsTheTypedExtension) {
    WriteFile(dir / "SITE.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}}));
    Load(dir / "SITE.TBL");
    struct Case {
        const char* typed;
        int filter;           // chosen in the dialog: 0 CSV, 1 TSV, 2 JSON
        const char* written;  // the file written
        const char* head;     // how it starts
        int next;             // the filter the next dialog starts with
    };
    const Case cases[] = {
        {"exp.json", 0, "exp.json", "{", 2},          {"EXP.TSV", 2, "EXP.TSV", "host\tpc", 1},
        {"cells.txt", 0, "cells.txt", "host\tpc", 1},  // TSV's other extension
        {"exp.csv", 2, "exp.csv", "host,pc", 0},      {"exp.table", 2, "exp.table.json", "{", 2},
        {"exp.", 1, "exp.tsv", "host\tpc", 1},
    };
    for (const Case& c : cases) {
        platform.saveAnswers.push_back(SaveFileChoice{dir / c.typed, c.filter, false});
        app->Frame().Action(ID_TABLE_EXPORT)->trigger();
        const std::string head = c.head;
        EXPECT_EQ(test::ReadFile(dir / c.written).substr(0, head.size()), head) << c.typed;
        app->Frame().Action(ID_TABLE_EXPORT)->trigger();  // cancelled: shows where it starts
        EXPECT_EQ(platform.saveRequests.back().selectedFilter, c.next) << c.typed;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "exp.table"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Shell, KeysWithoutHandlersDoNothing) {
    // Every key of the accelerator table belongs to exactly one action of the window.
    for (const Accelerator& acc : MainAccelerators()) {
        const QKeySequence key(QString::fromLatin1(acc.keys), QKeySequence::PortableText);
        int owners = 0;
        for (QAction* action : app->Frame().actions())
            if (action->shortcuts().contains(key)) {
                ++owners;
                EXPECT_EQ(action->data().toInt(), acc.command) << acc.keys;
            }
        EXPECT_EQ(owners, 1) << acc.keys;
    }
    Load(dir / "GOOD.TBL");
    const auto captions = platform.captions;
    // Run from a folder and with a home of their own, where a save would put its file.
    TempDir work;
    std::filesystem::create_directory(work.path() / "home");
    const auto before = Files(work.path()), beside = Files(dir.path());
    {
        const InFolder in(work.path(), work / "home");
        for (int command : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE}) {
            app->Frame().Action(command)->trigger();
        }
    }
    EXPECT_EQ(platform.requests.size(), 1u);  // no save dialog
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.captions, captions);
    // No file written or touched: not in the working folder, not at home, not beside the program.
    EXPECT_EQ(Files(work.path()), before);
    EXPECT_EQ(Files(dir.path()), beside);
}

TEST_F(Shell, MainWindowGrowsByRowsAndKeepsItsSizeForTheNextStart) {
    MainFrame& frame = app->Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QStringList menus;
    for (QAction* a : frame.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList({"ﾌｧｲﾙ(&F)", "編集(&E)", "検索(&S)", "表示(&V)", "ﾍﾙﾌﾟ(&H)"}));
    EXPECT_EQ(frame.Action(ID_TBL_FILE_LOAD)->text(), "PCOMMﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ読込(&L)\tCtrl+L");

    // The first size: the grid's 8 columns and its 7 rows, the last of them cut short, as always.
    HostCharTblCtrl& grid = app->View().Grid();
    const QSize first = frame.size();
    const int width = grid.width();
    EXPECT_EQ(width, GridGeometry::kWidth + grid.verticalScrollBar()->width());
    EXPECT_EQ((grid.viewport()->height() + GridGeometry::kRowHeight - 1) / GridGeometry::kRowHeight, 7);
    EXPECT_LT(frame.minimumHeight(), first.height());
    EXPECT_EQ(frame.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // Taller and wider: a row more, the columns as they were, in the middle of
    // the grid, which takes the width (the offscreen screen is 800 x 600).
    const int viewportHeight = grid.viewport()->height();
    frame.resize(first + QSize(100, GridGeometry::kRowHeight));
    QApplication::processEvents();
    EXPECT_EQ(grid.viewport()->height(), viewportHeight + GridGeometry::kRowHeight);
    EXPECT_EQ(grid.width(), width + 100);
    EXPECT_EQ(grid.ItemRect(0), QRect(50, 0, GridGeometry::kWidth, GridGeometry::kRowHeight));
    const QSize grown = frame.size();
    ASSERT_EQ(grown, first + QSize(100, GridGeometry::kRowHeight));

    // The size, then the maximised state, are the next window's, without a line in Velmora.INI.
    frame.Action(ID_VIEW_STATUS_BAR)->setChecked(false);
    ASSERT_TRUE(frame.close());
    EXPECT_EQ(test::ReadFile(dir / "Velmora.INI").find("Geometry"), std::string::npos);
    app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()), &platform);
    app->Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->Frame()));
    EXPECT_EQ(app->Frame().size(), grown);
    EXPECT_FALSE(app->Frame().Action(ID_VIEW_STATUS_BAR)->isChecked());
    EXPECT_FALSE(app->Frame().statusBar()->isVisible());
    // Closed while comparing: the strip's growth is not kept.
    WriteFile(dir / "SITE.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}}));
    Load(dir / "SITE.TBL");
    app->Frame().Action(ID_COMPARE_STANDARD)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(app->Frame().size(), grown + QSize(0, CompareStrip::kHeight));
    ASSERT_TRUE(app->Frame().close());
    app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()), &platform);
    app->Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->Frame()));
    EXPECT_EQ(app->Frame().size(), grown);
    app->Frame().showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(app->Frame().close());
    app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()), &platform);
    app->Frame().show();
    EXPECT_TRUE(app->Frame().isMaximized());
    EXPECT_GT(app->View().Grid().viewport()->height(), viewportHeight);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Shell, StatusBarAndCopiesSpeakOfTheCurrentCell) {
    WriteFile(dir / "SITE.TBL", test::MakeTblFile({{0x4040, 0x8140}, {0x4F58, 0x8ABF}, {0x6941, 0xF040}}));
    MainFrame& frame = app->Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_TRUE(frame.Action(ID_VIEW_STATUS_BAR)->isChecked());
    EXPECT_EQ(frame.CellStatus(), "");
    Load(dir / "SITE.TBL");
    EXPECT_EQ(frame.CellStatus(), "ﾎｽﾄｺｰﾄﾞ 4040  PCｺｰﾄﾞ 8140  U+3000");

    // The status bar follows the cursor; each copy takes its form of the current cell.
    struct Case {
        int host;
        const char* status;
        std::vector<std::pair<int, const char*>> copies;
    };
    const Case cases[] = {
        {0x4F58,
         "ﾎｽﾄｺｰﾄﾞ 4F58  PCｺｰﾄﾞ 8ABF  U+6F22",
         {{ID_EDIT_COPY, "漢"},
          {ID_COPY_HOST_CODE, "4F58"},
          {ID_COPY_PC_CODE, "8ABF"},
          {ID_COPY_UNICODE, "U+6F22"},
          {ID_COPY_DUMP_LINE, "4F58\t8ABF\t漢\n"}}},
        {0x6941, "ﾎｽﾄｺｰﾄﾞ 6941  PCｺｰﾄﾞ F040  U+E000  ﾕｰｻﾞｰ定義域", {{ID_EDIT_COPY, "\uE000"}}},
        // An undefined cell has no character: the clipboard keeps what it held.
        {0x4141, "ﾎｽﾄｺｰﾄﾞ 4141  PCｺｰﾄﾞ FCFB  未定義", {{ID_COPY_PC_CODE, "FCFB"}, {ID_EDIT_COPY, "FCFB"}}},
    };
    for (const Case& c : cases) {
        app->View().SelectCell(HostCodeToIndex(c.host));
        EXPECT_EQ(frame.CellStatus(), QString::fromUtf8(c.status)) << std::hex << c.host;
        for (const auto& [command, copied] : c.copies) {
            frame.Action(command)->trigger();
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(copied))
                << std::hex << c.host << " " << command;
        }
    }
    // Ctrl+C on the grid, and the cell's context menu offers every form.
    app->View().SelectCell(HostCodeToIndex(0x4F58));
    QApplication::clipboard()->clear();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&app->View().Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "漢");
    for (int command : {ID_EDIT_COPY, ID_COPY_HOST_CODE, ID_COPY_PC_CODE, ID_COPY_UNICODE, ID_COPY_DUMP_LINE})
        EXPECT_TRUE(frame.ContextActions().contains(frame.Action(command))) << command;

    // An edit shows at once; the status bar goes and comes back from the View menu.
    app->Doc().SetPcCode(0x4F58, 0x889F);
    EXPECT_EQ(frame.CellStatus(), "ﾎｽﾄｺｰﾄﾞ 4F58  PCｺｰﾄﾞ 889F  U+4E9C");
    frame.Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame.statusBar()->isVisible());
    frame.Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(frame.statusBar()->isVisible());
}

TEST_F(Shell, FileOfASecondStartLoadsAskingAboutEditsFirst) {
    WriteFile(dir / "SITE.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}}));
    Load(dir / "GOOD.TBL");
    ASSERT_TRUE(app->Doc().SetPcCode(0x4F58, 0x889F));
    // Kept open: the edits stay, and so does the table.
    app->OpenFromSecondStart(dir / "SITE.TBL");
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].id, IDS_SAVE_CHANGES);
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "GOOD.TBL");
    // Discarded: the file is loaded as the load command would.
    platform.saveAnswersOnClose.push_back(SaveAnswer::Discard);
    app->OpenFromSecondStart(dir / "SITE.TBL");
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "SITE.TBL");
    EXPECT_EQ(app->Doc().Session().PcCodeOf(0x4F58), 0x8ABF);
    EXPECT_EQ(platform.questions.size(), 2u);
}

// The check list beside the grid lists the findings of the table loaded now,
// whichever way it came (the load command, a second start), and an edit asked
// from a row edits the cell the row shows.
TEST_F(Shell, CheckListFollowsEveryLoad) {
    WriteFile(dir / "DUP.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}, {0x5041, 0x8ABF}}));
    WriteFile(dir / "CLEAN.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}}));
    WriteFile(dir / "DUP2.TBL", test::MakeTblFile({{0x4141, 0x889F}, {0x4142, 0x889F}}));
    app->Frame().show();
    Load(dir / "DUP.TBL");
    app->Frame().Action(ID_TABLE_CHECK)->trigger();
    CheckListDlg* list = app->View().CheckList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const auto rows = [list] {
        QStringList codes;
        for (int r = 0; r < list->Table().rowCount(); ++r) codes << list->Table().Text(r, CheckListDlg::kHost);
        return codes;
    };
    EXPECT_EQ(rows(), QStringList({"4F58", "5041"}));

    struct Case {
        const char* file;
        bool secondStart;
        QStringList rows;
        const char* note;
    };
    const Case cases[] = {
        {"CLEAN.TBL", false, {}, "問題は見つかりませんでした。"},  // found before, nothing now
        {"DUP2.TBL", true, {"4141", "4142"}, ""},                  // and the reverse
        {"DUP.TBL", false, {"4F58", "5041"}, ""},
    };
    for (const Case& c : cases) {
        if (c.secondStart)
            app->OpenFromSecondStart(dir / c.file);
        else
            Load(dir / c.file);
        EXPECT_TRUE(list->isVisible()) << c.file;
        EXPECT_EQ(rows(), c.rows) << c.file;
        EXPECT_EQ(list->Note().text().toStdString(), c.note) << c.file;
    }
    // The edit asked from a row is of that row's host code in the table loaded.
    list->Table().setCurrentCell(1, 0);
    emit list->EditRequested(list->CurrentHostCode());
    ASSERT_FALSE(platform.editedCells.empty());
    EXPECT_EQ(platform.editedCells.back().hostCode, 0x5041);
    EXPECT_EQ(platform.editedCells.back().pcLabel, "8ABF");

    // A load that leaves no table takes the list away, and the next check's list holds only its own findings.
    Load(dir / "SHORT.TBL");
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(list->Table().IsEmpty());
    Load(dir / "DUP2.TBL");
    EXPECT_FALSE(list->isVisible());
    app->Frame().Action(ID_TABLE_CHECK)->trigger();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(rows(), QStringList({"4141", "4142"}));
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_TBL_WRONG_SIZE});
}

TEST(WindowState, AStateFolderThatMayNotBeUsedIsReported) {
    TempDir dir;
    RecordingPlatform platform;
    std::filesystem::create_directory(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 0777), 0);
    VelmoraApp app(Settings(), UserPlaces{dir / "config/Velmora.INI", dir / "run/", true, dir / "shared/"}, &platform);
    EXPECT_FALSE(app.SaveWindowState());
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_PRIVATE_FOLDER_BAD});
    EXPECT_FALSE(std::filesystem::exists(dir / "shared/VelmoraWindow.ini"));
}

// An installed program's loads write temp.tbl only into a private folder of the user.
TEST(PerUserScratch, LoadsUseOnlyAPrivateFolder) {
    TempDir dir;
    const Settings settings;
    RecordingPlatform platform;

    const UserPlaces fresh{dir / "config/Velmora.INI", dir / "run/velmora/", true, dir / "state/"};
    VelmoraDoc doc(settings, fresh, platform);
    doc.LoadFile(VELMORA_SAMPLE);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(doc.HasTable());
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "run/velmora").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(std::filesystem::file_size(dir / "run/velmora/temp.tbl"), 25728u);

    // A folder others may write is refused with a message, and nothing is loaded or written.
    std::filesystem::create_directory(dir / "shared");
    ::chmod((dir / "shared").c_str(), 0777);
    const auto captions = platform.captions;
    VelmoraDoc refused(settings, UserPlaces{dir / "config/Velmora.INI", dir / "shared/", true, dir / "state/"},
                       platform);
    refused.LoadFile(VELMORA_SAMPLE);
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_PRIVATE_FOLDER_BAD});
    EXPECT_FALSE(refused.HasTable());
    EXPECT_EQ(platform.captions, captions);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "shared"));
}

TEST(AboutBox, ShowsTheSettingsFileInUse) {
    struct Case {
        std::string path;
        bool whole;  // short enough to show whole
    };
    const Case cases[] = {
        {"/home/u/.config/velmora/Velmora.INI", true},
        {"/home/" + std::string(200, 'd') + "/.config/velmora/Velmora.INI", false},
    };
    for (const Case& c : cases) {
        AboutDlg about(c.path);
        const auto* label = about.findChild<QLabel*>("settingsFile");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->toolTip().toStdString(), c.path);
        const std::string text = label->text().toStdString();
        EXPECT_EQ(text.rfind("設定ﾌｧｲﾙ: ", 0), 0u) << text;
        EXPECT_EQ(text.find(c.path) != std::string::npos, c.whole) << text;
        EXPECT_NE(text.find("Velmora.INI"), std::string::npos) << text;  // the name survives shortening
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_LE(label->geometry().bottom(), about.height());
    }
}

TEST(Icons, DrawnIconsAreCompiledIn) {
    for (const QIcon& icon : {AppIcon(), DocumentIcon()}) {
        for (int size : {16, 32, 64}) {  // window sizes; launchers take the installed scalable icon
            const QImage image = icon.pixmap(size).toImage();
            ASSERT_EQ(image.width(), size);
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
            EXPECT_GT(opaque, size * size / 2) << size;  // a drawing, not an empty square
        }
    }
}

TEST(Icons, CompiledInIconsAreTheDrawingsAtEveryWindowSize) {
    struct Case {
        QIcon icon;
        const char* drawing;
    };
    for (const Case& c : {Case{AppIcon(), "velmora.svg"}, Case{DocumentIcon(), "application-x-host-code-table.svg"}}) {
        QSvgRenderer svg(QString(VELMORA_ICONS "/") + c.drawing);
        ASSERT_TRUE(svg.isValid()) << c.drawing;
        const QList<QSize> sizes = c.icon.availableSizes();
        EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}})) << c.drawing;
        for (const QSize& size : sizes) {
            QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            svg.render(&painter);
            painter.end();
            EXPECT_EQ(c.icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn)
                << c.drawing << " " << size.width();
        }
    }
}

TEST(MessageBoxes, CentredOnTheMainWindowFromTheStart) {
    TempDir dir;
    WriteFile(dir / "GOOD.TBL", std::string(24000, '\x88'));
    std::filesystem::create_directory(dir / "temp.tbl");  // every load ends with message 3003
    VelmoraApp app(Settings::Load(dir / "Velmora.INI"),
                   UserPlaces::InFolder(dir.dir()));  // the window system's own boxes
    app.SetStartFile(dir / "GOOD.TBL");
    MainFrame& frame = app.Frame();
    // As a window manager does: the window is placed when it is mapped, just before it is first exposed.
    struct WindowManager : QObject {
        QWidget* window = nullptr;
        bool placed = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Expose && !placed) {
                placed = true;
                window->move(120, 70);
            }
            return false;
        }
    } wm;
    wm.window = &frame;
    frame.winId();
    frame.windowHandle()->installEventFilter(&wm);

    std::vector<QRect> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->geometry());
            box->accept();
        }
    });
    watch.start(5);
    // The start-up: the command line's file loads before the window shows, and
    // what the load reports waits until the window is on the screen.
    app.LoadStartFile();
    EXPECT_TRUE(boxes.empty());  // a box shown at once would have been recorded while it was open
    frame.show();
    (void)QTest::qWaitFor([&] { return !boxes.empty(); }, 2000);
    ASSERT_TRUE(wm.placed);
    std::vector<QRect> windows{frame.geometry()};
    // A later message, with the window moved.
    frame.move(160, 100);
    app.Doc().LoadFile(dir / "GOOD.TBL");
    windows.push_back(frame.geometry());
    ASSERT_EQ(boxes.size(), 2u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Twice the distance between the centres, so that odd sizes stay exact.
        const QPoint offset =
            (boxes[i].topLeft() + boxes[i].bottomRight()) - (windows[i].topLeft() + windows[i].bottomRight());
        EXPECT_LE(offset.manhattanLength(), 2) << i << ": " << offset.x() / 2.0 << "," << offset.y() / 2.0;
    }
}

// The texts of a language, Qt's own among them, for a test's lifetime; then Japanese again.
class InLanguage {
public:
    explicit InLanguage(const char* language) {
        SetLanguage(language);
        if (LoadQtTexts(m_qtTexts)) QApplication::installTranslator(&m_qtTexts);
    }
    ~InLanguage() {
        QApplication::removeTranslator(&m_qtTexts);
        SetLanguage(kSourceLanguage);
    }

private:
    QTranslator m_qtTexts;
};

TEST(Languages, TheWindowAndQtsOwnButtonsSpeakTheLanguageChosen) {
    struct Case {
        const char* language;
        const char* fileMenu;
        const char* saveAs;
        const char* about;
        const char* yes;  // a standard button of Qt's
    };
    const Case cases[] = {
        {"ja", "ﾌｧｲﾙ(&F)", "名前を付けて保存(&A)...\tCtrl+Shift+S", "Velmoraのﾊﾞｰｼﾞｮﾝ情報", "はい(&Y)"},
        {"en", "&File", "Save &As...\tCtrl+Shift+S", "About Velmora", "&Yes"},
    };
    for (const Case& c : cases) {
        InLanguage language(c.language);
        MainFrame frame(new QWidget);
        EXPECT_EQ(frame.menuBar()->actions().value(0)->text().toStdString(), c.fileMenu) << c.language;
        EXPECT_EQ(frame.Action(ID_FILE_SAVE_AS)->text().toStdString(), c.saveAs) << c.language;
        EXPECT_EQ(AboutDlg("/x/Velmora.INI").windowTitle().toStdString(), c.about) << c.language;
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), c.yes) << c.language;
    }
}

// The dialogs laid out in dialog units: in every language each label and
// button holds its text whole.
TEST(Languages, FixedDialogsHoldTheirTextsInEveryLanguage) {
    RecordingPlatform sink;
    const std::vector<CellContent> cells(3);
    for (const char* name : {"ja", "en"}) {
        InLanguage language(name);
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.push_back(std::make_unique<FindDlg>(sink, kGothicFace));
        dialogs.push_back(std::make_unique<GoToDlg>(sink, "4040"));
        dialogs.push_back(std::make_unique<AboutDlg>("/x/Velmora.INI"));
        dialogs.push_back(std::make_unique<FindResultDlg>(
            QString::fromStdString(FormatText(LoadString(IDS_RESULT_TITLE), {std::string("漢"), 3LL})), cells,
            kGothicFace));
        for (const auto& dialog : dialogs) {
            for (const QWidget* w : dialog->findChildren<QWidget*>()) {
                QString text;
                int room = w->width();
                if (const auto* label = qobject_cast<const QLabel*>(w)) {
                    text = label->text();
                    room = label->contentsRect().width();
                } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
                    text = button->text();
                    room = button->width() - (qobject_cast<const QPushButton*>(w) ? 8 : 20);  // frame; check box
                }
                text.remove('&');
                for (const QString& line : text.split('\n'))
                    EXPECT_LE(w->fontMetrics().horizontalAdvance(line), room)
                        << name << ": " << dialog->windowTitle().toStdString() << ": " << line.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace velmora
