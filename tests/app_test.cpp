// The application shell: commands and their enabled state, the load command's
// dialog, captions and messages, the keys without a handler.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "document/velmoradoc.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"

#include <QAction>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::TempDir;
using test::WriteFile;

const int kTableCommands[] = {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_KANJI_SEARCH, ID_ENLARGED_DISPLAY,
                              ID_READING_DISPLAY};
const int kAlwaysCommands[] = {ID_TBL_FILE_LOAD, ID_FILE_PRINT_SETUP, ID_APP_ABOUT, ID_APP_EXIT, ID_EUDC_FONT_SELECT};

class Shell : public ::testing::Test {
protected:
    explicit Shell(const std::string& ini = "") {
        if (!ini.empty()) WriteFile(dir / "Velmora.INI", ini);
        app = std::make_unique<CVelmoraApp>(Settings::Load(dir / "Velmora.INI"), dir.dir(), &platform);
        WriteFile(dir / "GOOD.TBL", std::string(24000, '\x88'));
        WriteFile(dir / "SHORT.TBL", std::string(23999, '\x88'));
    }

    // Chooses `path` in the next file dialog and runs the load command.
    void Load(const std::string& path) {
        platform.answers.push_back(path);
        app->Frame().Action(ID_TBL_FILE_LOAD)->trigger();
    }

    void ExpectTableCommands(bool enabled) {
        for (int command : kTableCommands)
            EXPECT_EQ(app->Frame().Action(command)->isEnabled(), enabled) << command;
        for (int command : kAlwaysCommands) EXPECT_TRUE(app->Frame().Action(command)->isEnabled()) << command;
    }

    TempDir dir;
    RecordingPlatform platform;
    std::unique_ptr<CVelmoraApp> app;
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
    for (int command : {ID_FILE_SAVE, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_NEXT_PANE,
                        ID_PREV_PANE}) {
        app->Frame().Action(command)->trigger();
    }
    EXPECT_EQ(platform.requests.size(), 1u);  // no save dialog
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.captions, captions);
    EXPECT_FALSE(std::filesystem::exists(dir / "Untitled"));
}

TEST_F(Shell, MainWindowIsFixedWithoutMaximise) {
    CMainFrame& frame = app->Frame();
    frame.show();
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
    EXPECT_FALSE(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
    QStringList menus;
    for (QAction* a : frame.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList({"ﾌｧｲﾙ(&F)", "検索(&S)", "ﾍﾙﾌﾟ(&H)"}));
    EXPECT_EQ(frame.Action(ID_TBL_FILE_LOAD)->text(), "PCOMMﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ読込(&L)\tCtrl+L");
}

}  // namespace
}  // namespace velmora
