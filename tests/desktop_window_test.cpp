// The window's desktop habits: a table dropped on it, the recent tables of
// the file menu, unsaved edits asked about before the load's dialog, F6
// round the grid and the lists, the keys to the last cell, the comparison's
// strip kept on the screen.

#include "app/mainframe.h"
#include "app/recentfiles.h"
#include "app/velmoraapp.h"
#include "core/codes/hostcode.h"
#include "core/table/comparison.h"
#include "core/table/hostcodetable.h"
#include "document/velmoradoc.h"
#include "qtsupport/diffmark.h"
#include "res/language.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::TempDir;
using test::WriteFile;

TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
    using List = std::vector<std::string>;
    struct Case {
        const char* what;
        List before;
        std::string path;
        List after;
    };
    const Case cases[] = {
        {"into an empty list", {}, "/a.TBL", {"/a.TBL"}},
        {"a new one goes first", {"/a.TBL", "/b.TBL"}, "/c.TBL", {"/c.TBL", "/a.TBL", "/b.TBL"}},
        {"one in it moves first", {"/a.TBL", "/b.TBL", "/c.TBL"}, "/c.TBL", {"/c.TBL", "/a.TBL", "/b.TBL"}},
        {"the ninth pushes out the oldest",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         "/9",
         {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WithRecentFile(c.before, c.path), c.after) << c.what;
    EXPECT_EQ(WithoutRecentFile({"/a", "/b", "/c"}, "/b"), List({"/a", "/c"}));
    // A state file edited by hand: no empty entries, no twins, no more than eight.
    EXPECT_EQ(CleanRecentFiles({"/a", "", "/b", "/a", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}),
              List({"/a", "/b", "/1", "/2", "/3", "/4", "/5", "/6"}));
}

TEST(DroppedFiles, OneLocalTableFileIsTaken) {
    struct Case {
        QList<QUrl> urls;
        std::string path;
    };
    const Case cases[] = {
        {{QUrl::fromLocalFile("/t/IBM939.TBL")}, "/t/IBM939.TBL"},
        {{QUrl::fromLocalFile("/t/site.tbl")}, "/t/site.tbl"},
        {{QUrl::fromLocalFile("/t/notes.txt")}, ""},
        {{QUrl::fromLocalFile("/t/TBL")}, ""},
        {{QUrl("https://example.org/a.TBL")}, ""},
        {{QUrl::fromLocalFile("/t/a.TBL"), QUrl::fromLocalFile("/t/b.TBL")}, ""},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(DroppedTableFile(data), c.path) << c.urls.front().toString().toStdString();
    }
    QMimeData text;
    text.setText("/t/IBM939.TBL");
    EXPECT_EQ(DroppedTableFile(text), "");
}

class Desktop : public ::testing::Test {
protected:
    Desktop() {
        WriteFile(dir / "A.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}}));
        WriteFile(dir / "B.TBL", test::MakeTblFile({{0x4F58, 0x889F}}));
        Start();
    }

    void Start() {
        app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                           &platform);
    }

    void Load(const std::string& path) {
        platform.answers.push_back(path);
        app->Frame().Action(ID_TBL_FILE_LOAD)->trigger();
    }

    // The texts of the recent tables' entries the file menu shows.
    QStringList RecentEntries() {
        QStringList shown;
        for (int i = 0; i < kRecentFileCount; ++i)
            if (QAction* a = app->Frame().Action(ID_FILE_RECENT_FIRST + i); a->isVisible()) shown << a->text();
        return shown;
    }

    // Drops `data` on the window as a drag from another program would.
    bool Drop(const QMimeData& data) {
        MainFrame& frame = app->Frame();
        const QPoint at = frame.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(&frame, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(&frame, &drop);
        QApplication::processEvents();
        return drop.isAccepted();
    }

    TempDir dir;
    RecordingPlatform platform;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(Desktop, ADroppedTableLoadsAskingAboutEditsFirst) {
    Load(dir / "A.TBL");
    ASSERT_TRUE(app->Doc().SetPcCode(0x4F58, 0x889F));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "B.TBL"))});
    // The edits kept (cancel): the table stays.
    ASSERT_TRUE(Drop(data));
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].id, IDS_SAVE_CHANGES);
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "A.TBL");
    // Discarded: the dropped table is loaded.
    platform.saveAnswersOnClose.push_back(SaveAnswer::Discard);
    ASSERT_TRUE(Drop(data));
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "B.TBL");
    EXPECT_EQ(app->Doc().Session().PcCodeOf(0x4F58), 0x889F);
    // Anything else is refused at the door.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "notes.txt"))});
    EXPECT_FALSE(Drop(text));
    EXPECT_EQ(platform.requests.size(), 1u);  // no file dialog for a drop
}

TEST_F(Desktop, TheLoadAsksAboutEditsBeforeItsDialog) {
    Load(dir / "A.TBL");
    ASSERT_TRUE(app->Doc().SetPcCode(0x4F58, 0x889F));
    // Cancelled at the question: no dialog at all.
    platform.answers.clear();
    app->Frame().Action(ID_TBL_FILE_LOAD)->trigger();
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.requests.size(), 1u);
    // Discarded: the dialog, then the load without a second question.
    platform.saveAnswersOnClose.push_back(SaveAnswer::Discard);
    Load(dir / "B.TBL");
    EXPECT_EQ(platform.questions.size(), 2u);
    EXPECT_EQ(platform.requests.size(), 2u);
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "B.TBL");
    // Ctrl+O is the load command too.
    EXPECT_TRUE(app->Frame().Action(ID_TBL_FILE_LOAD)->shortcuts().contains(QKeySequence("Ctrl+O")));
}

TEST_F(Desktop, RecentTablesAreKeptAndAGoneOneLeaves) {
    QAction* none = app->Frame().Action(ID_FILE_RECENT_NONE);
    EXPECT_TRUE(none->isVisible());
    EXPECT_FALSE(none->isEnabled());
    EXPECT_TRUE(RecentEntries().isEmpty());
    Load(dir / "A.TBL");
    Load(dir / "B.TBL");
    Load(dir / "A.TBL");
    const QStringList entries = {QString::fromStdString("&1 " + (dir / "A.TBL")),
                                 QString::fromStdString("&2 " + (dir / "B.TBL"))};
    EXPECT_EQ(RecentEntries(), entries);
    EXPECT_FALSE(none->isVisible());
    // They are in the file menu, after the import.
    QMenu* file = app->Frame().menuBar()->actions().front()->menu();
    EXPECT_GT(file->actions().indexOf(app->Frame().Action(ID_FILE_RECENT_FIRST)),
              file->actions().indexOf(app->Frame().Action(ID_TABLE_IMPORT)));

    // The next start has them, even without a close.
    Start();
    EXPECT_EQ(RecentEntries(), entries);
    app->Frame().Action(ID_FILE_RECENT_FIRST + 1)->trigger();
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "B.TBL");
    EXPECT_EQ(RecentEntries().front(), QString::fromStdString("&1 " + (dir / "B.TBL")));

    // A table gone since: said so, and out of the list; the table loaded stays.
    std::filesystem::remove(dir / "A.TBL");
    app->Frame().Action(ID_FILE_RECENT_FIRST + 1)->trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].id, IDS_RECENT_FILE_GONE);
    EXPECT_EQ(RecentEntries(), QStringList{QString::fromStdString("&1 " + (dir / "B.TBL"))});
    EXPECT_EQ(app->Doc().Table().TblFilePath(), dir / "B.TBL");
    Start();
    EXPECT_EQ(RecentEntries(), QStringList{QString::fromStdString("&1 " + (dir / "B.TBL"))});
}

TEST_F(Desktop, F6GoesRoundTheGridAndTheListsInSight) {
    MainFrame& frame = app->Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    Load(dir / "A.TBL");
    HostCharTblCtrl& grid = app->View().Grid();
    grid.setFocus();
    // Only the grid: F6 leaves the focus where it is.
    frame.Action(ID_NEXT_PANE)->trigger();
    EXPECT_TRUE(grid.hasFocus());
    frame.Action(ID_HISTORY_LIST)->trigger();
    ASSERT_TRUE(app->HistoryList());
    QWidget& history = app->HistoryList()->Table();
    grid.activateWindow();
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    struct Step {
        int command;
        QWidget* focus;
    };
    const Step steps[] = {
        {ID_NEXT_PANE, &history}, {ID_NEXT_PANE, &grid}, {ID_PREV_PANE, &history}, {ID_PREV_PANE, &grid}};
    for (const Step& step : steps) {
        frame.Action(step.command)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return step.focus->hasFocus(); }, 2000))
            << step.command << " to " << step.focus->metaObject()->className();
    }
}

TEST_F(Desktop, EndAndCtrlEndReachTheLastCell) {
    MainFrame& frame = app->Frame();
    frame.show();
    Load(dir / "A.TBL");
    HostCharTblCtrl& grid = app->View().Grid();
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        grid.SetCurIndex(7);  // 4147, the last column
        QTest::keyClick(&grid, Qt::Key_End, modifiers);
        EXPECT_EQ(IndexToHostCode(grid.GetCurIndex()), 0x72E9) << modifiers.toInt();
        EXPECT_FALSE(frame.CellStatus().isEmpty());
    }
}

TEST_F(Desktop, TheStripNeverGrowsTheWindowPastTheScreen) {
    MainFrame& frame = app->Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QRect screen = frame.screen()->availableGeometry();
    // As tall as the screen allows already.
    frame.setGeometry(screen.left(), screen.top(), frame.width(), screen.height());
    QApplication::processEvents();
    // The frame's own edges take room too: the whole frame fills the screen's height exactly.
    const int top = frame.geometry().top() - frame.frameGeometry().top();
    const int bottom = frame.frameGeometry().bottom() - frame.geometry().bottom();
    const int sides = frame.frameGeometry().width() - frame.width();
    frame.setGeometry(screen.left() + sides / 2, screen.top() + top, std::min(frame.width(), screen.width() - sides),
                      screen.height() - top - bottom);
    QApplication::processEvents();
    ASSERT_TRUE(screen.contains(frame.frameGeometry()));
    const int height = frame.frameGeometry().height();
    Load(dir / "A.TBL");
    app->Frame().Action(ID_COMPARE_STANDARD)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(app->View().Strip().isVisible());
    EXPECT_LE(frame.frameGeometry().height(), std::max(height, screen.height()));
    EXPECT_TRUE(screen.contains(frame.frameGeometry())) << frame.frameGeometry().height();
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Qt's warnings while it lives.
class QtWarnings {
public:
    QtWarnings() { s_previous = qInstallMessageHandler(&Record); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    const QStringList& Texts() const { return s_texts; }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) s_texts << text;
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_texts;
};

TEST(OrdinaryRun, LoadsAndEditsWarnNothing) {
    TempDir dir;
    WriteFile(dir / "A.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}}));
    const QtWarnings warnings;
    // The program's own platform, as an ordinary run has it.
    VelmoraApp app(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    app.Doc().LoadFile(dir / "A.TBL");
    ASSERT_TRUE(app.Doc().SetPcCode(0x4F58, 0x889F));
    EXPECT_TRUE(app.Frame().isWindowModified());
    app.Doc().UndoStack().undo();
    EXPECT_FALSE(app.Frame().isWindowModified());
    EXPECT_TRUE(warnings.Texts().isEmpty()) << warnings.Texts().join('\n').toStdString();
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// What is compared with, in English where the words are longer: the words
// stay whole and the name gives up its middle; the strip's tooltip has it all.
TEST(CompareStripText, TheWordsStayAndTheNameGivesUpItsMiddle) {
    SetLanguage("en");
    const HostCodeTable none;
    const std::string name = "/srv/site/tables/" + std::string(60, 'x') + "/SITE.TBL";
    const TableComparison comparison(none, none, name);
    const QString whole = ComparisonTargetText(comparison);
    const QString words = whole.left(whole.indexOf('/'));
    ASSERT_FALSE(words.isEmpty());
    const QFontMetrics metrics(QApplication::font());
    for (const int width : {metrics.horizontalAdvance(whole) / 2, metrics.horizontalAdvance(words) + 60}) {
        const QString text = ElidedTargetText(comparison, metrics, width);
        EXPECT_LE(metrics.horizontalAdvance(text), width) << text.toStdString();
        EXPECT_TRUE(text.startsWith(words)) << text.toStdString();
        EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(".TBL")) << text.toStdString();
    }
    EXPECT_EQ(ElidedTargetText(comparison, metrics, metrics.horizontalAdvance(whole)), whole);
    CompareStrip strip;
    strip.SetComparison(&comparison);
    EXPECT_EQ(strip.toolTip(), whole + '\n' + ComparisonCountsText(comparison));
    SetLanguage(kSourceLanguage);
}

}  // namespace
}  // namespace velmora
