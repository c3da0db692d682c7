// The search dialog and its field, the balloon, and the commands that open
// them from the document.

#include "app/mainframe.h"
#include "app/qtplatform.h"
#include "app/velmoraapp.h"
#include "core/layout/tablegeometry.h"
#include "core/review/acceptlist.h"
#include "core/review/freecodes.h"
#include "core/review/tablecheck.h"
#include "dialogs/balloondlg.h"
#include "dialogs/checklistdlg.h"
#include "dialogs/finddlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/fontcoverage.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::RecordingSink;
using test::TempDir;

// A cell that shows 漢, for the balloon.
CellContent Kanji() {
    // Text and glyphs are set alike, so what the cell stands for and what is drawn for it are the
    // same character.
    CellContent cell;
    cell.kind = CellKind::Character;
    cell.text = cell.glyphs = "漢";
    return cell;
}

// g_strLastFind outlives each dialog, so it is cleared both before and after a test. Otherwise the
// text one test leaves there would fill the field of the next one's first dialog.
class FindDialog : public ::testing::Test {
protected:
    FindDialog() { g_strLastFind.clear(); }
    ~FindDialog() override { g_strLastFind.clear(); }
    RecordingSink sink;
};

// Each dialog lives in its own block, so the text can pass from one to the next only through
// g_strLastFind. 82a0 is accepted and kept, abc is refused but kept, and zz is cancelled without
// ever being submitted, so abc is what remains at the end.
TEST_F(FindDialog, RemembersTheLastTextForTheRun) {
    {
        FindDlg first(sink, "IBM MINCHO");
        EXPECT_EQ(first.Edit().text(), "");
        first.Edit().setText("82a0");
        first.accept();
        EXPECT_EQ(first.result(), QDialog::Accepted);
        EXPECT_EQ(first.FindText(), "82a0");  // as typed
    }
    {
        // A rejected text is remembered too, and Cancel keeps it.
        FindDlg second(sink, "IBM MINCHO");
        EXPECT_EQ(second.Edit().text(), "82a0");
        // Shown first, because a refusal is recognised by the dialog still being visible after
        // accept().
        second.show();
        second.Edit().setText("abc");
        second.accept();
        EXPECT_TRUE(second.isVisible());
        EXPECT_EQ(sink.Ids(), std::vector<int>{IDS_SEARCH_TEXT_BAD});
        second.reject();
    }
    {
        FindDlg third(sink, "IBM MINCHO");
        EXPECT_EQ(third.Edit().text(), "abc");
        third.Edit().setText("zz");
        third.reject();
    }
    EXPECT_EQ(g_strLastFind, "abc");
}

// The length is counted in Shift-JIS bytes. 漢, AB and ｱｲ make two bytes each and pass, and 8ABF
// passes as four hex digits. 漢字 also makes four bytes but is no hex code, ABC makes three, the
// emoji has no CP932 form and the empty text has no bytes, so these four are refused.
TEST_F(FindDialog, TextRuleOnTheShiftJisForm) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{"漢", true},    {"AB", true},   {"ｱｲ", true}, {"8ABF", true},
                          {"漢字", false}, {"ABC", false}, {"😀", false}, {"", false}};
    for (const Case& c : cases) {
        FindDlg dlg(sink, "IBM MINCHO");
        dlg.show();
        dlg.Edit().setText(QString::fromUtf8(c.text));
        dlg.accept();
        // accept() hides the dialog only when it takes the text, so visibility tells the verdict
        // without looking at the messages.
        EXPECT_EQ(!dlg.isVisible(), c.accepted) << c.text;
    }
}

// The limit counts bytes and not characters. The fifth letter of ABCDE is dropped, while 漢字
// already fills the four bytes with two characters, so the third one, which would make six, is
// dropped.
TEST_F(FindDialog, FieldStopsAtFourBytes) {
    FindDlg dlg(sink, "IBM MINCHO");
    dlg.show();
    // Typed character by character, as an input method delivers them.
    auto type = [&dlg](const QString& text) {
        for (QChar c : text) {
            // The key is unknown and only the text is filled in, so the field has to judge the
            // event by its text. sendEvent returns after the field has handled it, so each
            // character meets the result of the one before.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&dlg.Edit(), &press);
        }
    };
    type("ABCDE");
    EXPECT_EQ(dlg.Edit().text(), "ABCD");
    dlg.Edit().clear();
    type(QString::fromUtf8("漢字漢"));
    EXPECT_EQ(dlg.Edit().text(), QString::fromUtf8("漢字"));
}

TEST_F(FindDialog, CarriageReturnBecomesALineBreak) {
    FindDlg dlg(sink, "IBM MINCHO");
    dlg.show();
    SearchField& edit = dlg.Edit();
    edit.setText("ABCD");
    edit.setSelection(1, 2);  // from 1 to 3
    // Ctrl+M replaces the selected BC with the two characters CR and LF. The cursor therefore ends
    // behind them, at 1 + 2 = 3.
    QTest::keyClick(&edit, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "A\r\nD");
    EXPECT_EQ(edit.cursorPosition(), 3);

    edit.setText("ABCD");
    edit.setCursorPosition(4);
    // Called directly, the insertion goes past the four bytes at which typing stops: four letters
    // and the line break make six. That is how the dialog can be given a text that is too long.
    edit.InsertCarriageReturn();
    EXPECT_EQ(edit.text(), "ABCD\r\n");
    // A known earlier value shows that the refusal leaves the remembered text alone, which an
    // empty string could not tell apart from one that was cleared.
    g_strLastFind = "old";
    dlg.accept();  // 6 bytes: refused before anything is remembered
    EXPECT_TRUE(dlg.isVisible());
    // Length is a check of its own with its own message, unlike the text of fitting length that is
    // refused as no character or code.
    ASSERT_EQ(sink.Ids(), std::vector<int>{IDS_TEXT_TOO_LONG});
    EXPECT_EQ(FormatMessageText(sink.messages[0]), "4 文字以内で入力してください。");
    EXPECT_EQ(g_strLastFind, "old");
}

TEST_F(FindDialog, FieldLooksAndTellsItsParent) {
    FindDlg dlg(sink, "IBM MINCHO");
    // Watches what the field sends to its parent. It notes the two focus events alone and returns
    // false, so the dialog still receives everything it would without the filter.
    struct Recorder : QObject {
        std::vector<QEvent::Type> types;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == EditFocusEvent::kSetFocus || e->type() == EditFocusEvent::kKillFocus) {
                types.push_back(e->type());
            }
            return false;
        }
    } recorder;
    dlg.installEventFilter(&recorder);
    dlg.Edit().setText("82a0");
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // The field must hold the focus before the Tab, or there would be no loss of focus to report.
    dlg.Edit().setFocus();
    QApplication::processEvents();
    // Showing the dialog and focusing the field may already have been reported, so the record
    // starts afresh and holds just one loss and one gain.
    recorder.types.clear();
    QTest::keyClick(&dlg.Edit(), Qt::Key_Tab);  // away to OK
    QApplication::processEvents();
    dlg.Edit().setFocus();
    QApplication::processEvents();
    EXPECT_EQ(recorder.types, (std::vector<QEvent::Type>{EditFocusEvent::kKillFocus, EditFocusEvent::kSetFocus}));
    // Coming back to the field selects its whole text, so typing replaces it.
    EXPECT_EQ(dlg.Edit().selectedText(), dlg.Edit().text());

    EXPECT_EQ(dlg.Edit().palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(dlg.Edit().font().pointSizeF(), 12.0);
    // After a change of the system colours the field takes the menu colour.
    QPalette menu = QApplication::palette("QMenu");
    menu.setColor(QPalette::Window, QColor(10, 20, 30));
    QApplication::setPalette(menu, "QMenu");
    // The change event is sent to the field by hand, so the outcome does not depend on when Qt
    // would deliver its own.
    QEvent change(QEvent::ApplicationPaletteChange);
    QApplication::sendEvent(&dlg.Edit(), &change);
    EXPECT_EQ(dlg.Edit().palette().color(QPalette::Base), QColor(10, 20, 30));
    // The menu palette belongs to the whole application, so the test colour is replaced here
    // before it can reach later tests.
    QApplication::setPalette(QApplication::palette(), "QMenu");
}

// The size given is the side of the square text box. The width adds 20 on the left for the pointer
// and 10 on the right, 180 + 30 = 210, and the height adds 6 above and 10 below, 180 + 16 = 196.
// Rect holds left, top, right and bottom, so the text box 20, 6, 200, 186 is again 180 on each
// side.
TEST(Balloon, Geometry) {
    const BalloonGeometry w180(180);
    EXPECT_EQ(w180.Width(), 210);
    EXPECT_EQ(w180.Height(), 196);
    EXPECT_EQ(w180.Body(), (Rect{20, 6, 210, 196}));
    EXPECT_EQ(w180.TextBox(), (Rect{20, 6, 200, 186}));
    const BalloonGeometry w100(100);
    EXPECT_EQ(w100.Width(), 130);
    EXPECT_EQ(w100.Height(), 116);
    EXPECT_EQ(w100.Body(), (Rect{20, 6, 130, 116}));
    EXPECT_EQ(w100.TextBox(), (Rect{20, 6, 120, 106}));
    // The largest int plus 30 would not fit in an int, so the width stops at 16777215, the largest
    // size Qt allows a widget.
    EXPECT_EQ(BalloonGeometry(INT_MAX).Width(), 16777215);  // no overflow
}

// On this desktop the balloon fits as long as its left edge is at most 1024 - 210 = 814 and its
// top at most 768 - 196 = 572. Each axis is corrected on its own, so 900, 700 becomes 814, 572,
// while negative positions are kept.
TEST(Balloon, PlacementPullsBackOnlyAtTheBottomAndRight) {
    const Rect desktop{0, 0, 1024, 768};
    const BalloonGeometry g(180);  // 210 x 196
    using P = BalloonGeometry::Point;
    struct Case {
        int x, y;
        P expected;
    };
    const Case cases[] = {
        {100, 100, {100, 100}}, {100, 572, {100, 572}},                          // bottom exactly at the edge: stays
        {100, 573, {100, 572}},                                                  // one past: pulled up, left edge kept
        {814, 100, {814, 100}},                                                  // right exactly at the edge
        {815, 100, {814, 100}}, {900, 700, {814, 572}}, {-50, -50, {-50, -50}},  // top and left are never adjusted
    };
    for (const Case& c : cases) EXPECT_EQ(g.Place(c.x, c.y, desktop), c.expected) << c.x << "," << c.y;
}

// The balloon goes away on a press and does not wait for the release. A release alone must not
// close it.
TEST(Balloon, ClosesOnAKeyOrAButtonNotOnAMove) {
    struct Input {
        const char* name;
        std::function<void(QWidget*)> send;
        bool closes;
    };
    const Input inputs[] = {
        {"move", [](QWidget* w) { QTest::mouseMove(w, QPoint(60, 60)); }, false},
        {"key release",
         [](QWidget* w) {
             QKeyEvent e(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(w, &e);
         },
         false},
        {"key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }, true},
        {"alt key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_X, Qt::AltModifier); }, true},
        {"left", [](QWidget* w) { QTest::mousePress(w, Qt::LeftButton, {}, QPoint(60, 60)); }, true},
        {"right", [](QWidget* w) { QTest::mousePress(w, Qt::RightButton, {}, QPoint(60, 60)); }, true},
        {"middle", [](QWidget* w) { QTest::mousePress(w, Qt::MiddleButton, {}, QPoint(60, 60)); }, true},
    };
    for (const Input& in : inputs) {
        // Each input gets a balloon of its own, since one that was closed by an earlier input
        // could not show whether the next one closes it.
        BalloonDlg balloon(QPoint(100, 100), Kanji(), 180, {});
        balloon.show();
        in.send(&balloon);
        EXPECT_EQ(!balloon.isVisible(), in.closes) << in.name;
        // The inputs that leave the balloon open would otherwise leave it on the screen during the
        // next round.
        balloon.close();
    }
}

// Drives the whole program, because what matters is how the click is routed: the press that closes
// the balloon must not also act on what lies under it. The menu command runs the balloon's own
// event loop, so the click has to come from a timer set before the command.
TEST(Balloon, FirstClickAnywhereClosesItAndLeavesTheWindowFree) {
    TempDir dir;
    RecordingPlatform platform;
    VelmoraApp app(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()), &platform);
    MainFrame& frame = app.Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    app.Doc().LoadFile(VELMORA_SAMPLE);
    HostCharTblCtrl& grid = app.View().Grid();
    QWindow* window = frame.windowHandle();
    // Presses as the window system delivers them: to the window under the
    // pointer, or to the balloon's own window while it holds the pointer.
    const auto onFrame = [&](QWidget* w, QPoint p) { return std::make_pair(window, w->mapTo(&frame, p)); };
    // The position is worked out only once the balloon is open, because two of the targets are
    // given relative to the balloon's own window, which does not exist earlier.
    struct Target {
        const char* name;
        std::function<std::pair<QWindow*, QPoint>(QWidget* balloon)> where;
    };
    const Target targets[] = {
        {"grid", [&](QWidget*) { return onFrame(grid.viewport(), QPoint(44 + 64 * 5 + 20, 64 * 2 + 20)); }},
        {"menu bar",
         [&](QWidget*) {
             return onFrame(frame.menuBar(), frame.menuBar()->actionGeometry(frame.menuBar()->actions()[0]).center());
         }},
        {"elsewhere", [](QWidget* b) { return std::make_pair(b->windowHandle(), QPoint(-300, b->height() + 200)); }},
        {"balloon", [](QWidget* b) { return std::make_pair(b->windowHandle(), QPoint(60, 60)); }},
    };
    for (const Target& t : targets) {
        // Each round starts from the same cell, which is not the one under the grid target, so a
        // click that got through would show as a move.
        grid.SetCurIndex(HostCodeToIndex(0x4141));
        // Both start at the failing value. If the timer finds no balloon, opened stays false and
        // the round cannot pass by accident.
        bool opened = false, open = true;
        // A timer of zero fires as soon as an event loop runs, here the one the balloon starts
        // inside trigger() below.
        QTimer::singleShot(0, [&] {
            auto* balloon = qobject_cast<BalloonDlg*>(QApplication::activeModalWidget());
            if (!balloon) return;
            opened = true;
            const auto [w, p] = t.where(balloon);
            QTest::mousePress(w, Qt::LeftButton, {}, p);
            QTest::mouseRelease(w, Qt::LeftButton, {}, p);
            // Read before the close() that follows, so it tells what the click did and not what
            // the clean-up did.
            open = balloon->isVisible();
            // Ends the balloon's loop even when the click did not, so that trigger() returns and
            // the checks below can report the failure instead of hanging.
            balloon->close();
        });
        // Returns only after the balloon has closed, so the timer has run by the next line.
        frame.Action(ID_ENLARGED_DISPLAY)->trigger();
        ASSERT_TRUE(opened) << t.name;
        EXPECT_FALSE(open) << t.name;
        // The click only closed the balloon: the current cell stays and no menu opened.
        EXPECT_EQ(grid.GetCurIndex(), HostCodeToIndex(0x4141)) << t.name;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << t.name;
        // A menu left open would take the following click for itself and spoil the rounds after
        // this one.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    // The window is free again: the next click on the grid moves the current cell.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The same point as the grid target above: 44 pixels for the row's heading, five cells of 64
    // and 20 into the next, then two rows down. With eight cells to a row that is cell 2 * 8 + 5 =
    // 21.
    const auto [w, p] = onFrame(grid.viewport(), QPoint(44 + 64 * 5 + 20, 64 * 2 + 20));
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    EXPECT_EQ(grid.GetCurIndex(), 2 * 8 + 5);
}

// The pointer runs from its tip at the top left corner to the body, which begins at x = 20. The
// points are taken just inside and just outside these edges. The body ends before x = 130, so 128
// is inside and 130 is not.
TEST(Balloon, ShapeIsBodyAndPointer) {
    BalloonDlg balloon(QPoint(100, 100), Kanji(), 100, {});
    const QRegion shape = balloon.CreateBalloonRgn();
    EXPECT_TRUE(shape.contains(QPoint(1, 1)));    // near the tip
    EXPECT_TRUE(shape.contains(QPoint(19, 16)));  // the pointer's base
    EXPECT_TRUE(shape.contains(QPoint(70, 60)));  // the body
    EXPECT_TRUE(shape.contains(QPoint(128, 60)));
    EXPECT_FALSE(shape.contains(QPoint(5, 60)));  // left of the body, below the pointer
    EXPECT_FALSE(shape.contains(QPoint(21, 7)));  // the rounded corner
    EXPECT_FALSE(shape.contains(QPoint(130, 60)));
    EXPECT_EQ(balloon.size(), QSize(130, 116));
    // QRect takes a width and a height, so this is the same box that BalloonGeometry gives for 100
    // as the edges 20, 6, 120, 106.
    EXPECT_EQ(balloon.GetTextRect(), QRect(20, 6, 100, 100));
}

// The commands of the document on a loaded sample, with a recording platform.
class Commands : public ::testing::Test {
protected:
    // The view is made and shown before the file is loaded, so the load reaches a view that is
    // already attached to the document.
    Commands()
        : settings(Settings::Load(dir / "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.dir()), platform),
          view(doc) {
        view.show();
        doc.LoadFile(VELMORA_SAMPLE);
    }
    HostCharTblCtrl& grid() { return view.Grid(); }

    // The order of these members matters. They are built from top to bottom, and settings needs
    // the folder, doc needs settings and platform, and view needs doc. They are destroyed in
    // reverse, so the view goes before the document it refers to.
    TempDir dir;
    RecordingPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
};

TEST_F(Commands, SearchMovesToTheFoundCellAfterItsMessage) {
    // One answer for each time the search dialog would open: a character, a code that the table
    // does not hold, and a cancel.
    platform.findAnswers = {"漢", "FCFB", std::nullopt};
    doc.OnKanjiSearch();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(FormatMessageText(platform.messages[0]),
              "指定の漢字「漢」（PCコード 8ABF）はホストコード「4F58」に見つかりました。");
    // The sample maps 4F58 to 8ABF, so the character typed leads to this cell.
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x4F58));
    EXPECT_EQ(platform.findFonts[0], "IBM MINCHO");

    doc.OnKanjiSearch();
    EXPECT_EQ(FormatMessageText(platform.messages.back()), "指定の文字またはコード「FCFB」は見つかりません。");
    // A search without a hit leaves the current cell where the last one put it.
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x4F58));

    doc.OnKanjiSearch();  // cancelled
    // Still the two messages from before: a cancelled search reports nothing.
    EXPECT_EQ(platform.messages.size(), 2u);
}

// The reading comes from a converter put in by the test, so the expected message does not depend
// on a dictionary being installed.
TEST_F(Commands, ReadingOfTheCurrentCell) {
    class Fake : public ReverseConverter {
    public:
        // Gives the same reading whatever it is asked, so the test covers the choice of the cell
        // and the wording of the message, not the lookup.
        std::vector<std::string> ReverseConvert(std::string_view) override { return {"カン"}; }
    };
    doc.SetConverter(std::make_unique<Fake>());
    grid().SetCurIndex(HostCodeToIndex(0x4F58));
    doc.OnReadingDisplay();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(FormatMessageText(platform.messages[0]),
              "指定の漢字「漢」（ホストコード 4F58）の読みは\r\n\r\n「カン」\r\n\r\nです。");
    grid().SetCurIndex(HostCodeToIndex(0x4159));  // no PC code
    doc.OnReadingDisplay();
    // A cell without a PC code has no character to read, so the command ends without a message and
    // the count stays at one.
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(Commands, BalloonOpensAtTheCurrentCellOnlyWhereItIsDefined) {
    QRect opened;
    QString shown;
    // Must be called before the command that opens the balloon, since that command returns only
    // when the balloon is closed. The timer notes the place and then presses Escape. When no
    // balloon opens, the rectangle keeps the value it had.
    auto watch = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* balloon = qobject_cast<BalloonDlg*>(QApplication::activeModalWidget())) {
                opened = balloon->geometry();
                QTest::keyClick(balloon, Qt::Key_Escape);
            }
        });
    };
    grid().SetCurIndex(HostCodeToIndex(0x4141));
    watch();
    doc.OnEnlargedDisplay();
    QRect cell;
    ASSERT_TRUE(grid().GetCellRect(grid().GetCurIndex(), cell));
    // The balloon's corner lies 10 pixels right of and below the cell's own, in screen
    // coordinates, which is why the cell's rectangle is mapped from the viewport first.
    const QPoint expected = grid().viewport()->mapToGlobal(cell.topLeft() + QPoint(10, 10));
    EXPECT_EQ(opened.topLeft(), expected);
    // The size BalloonGeometry gives for a text box of 180.
    EXPECT_EQ(opened.size(), QSize(210, 196));

    // A cell without a PC code opens nothing, by double-click or by command.
    opened = QRect();
    grid().SetCurIndex(HostCodeToIndex(0x4159));
    watch();
    doc.OnEnlargedDisplay();
    const QRect item = grid().ItemRect(grid().GetCurSel());
    // 4159 is in the second column: index 7 is 4147, so 4159 is index 25, which is 3 * 8 + 1. The
    // click therefore passes the heading of 44 and one cell of 64, then goes 10 pixels in.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, item.topLeft() + QPoint(44 + 64 + 10, 10));
    // Lets a watcher that is still waiting run now, while the local variables it refers to exist.
    QApplication::processEvents();
    EXPECT_TRUE(opened.isNull());
}

// The reading in the file is made up, not one the character has, so finding it in the message
// proves that this file was read.
TEST(KanjidicSetting, TheWindowReadsTheDictionaryTheSettingsName) {
    TempDir dir;
    test::WriteFile(dir / "dic", "\xB4\xC1 3441 \xA5\xC6\xA5\xB9\xA5\xC8\n");  // 漢 テスト, in EUC-JP
    // The name is relative, so the dictionary has to be looked for in the folder of the settings
    // and not in the directory the test runs in.
    test::WriteFile(dir / "Velmora.INI", "[Settings]\nKanjidicFile=dic\n");
    const Settings settings = Settings::Load(dir / "Velmora.INI");
    RecordingPlatform platform;
    VelmoraDoc doc(settings, UserPlaces::InFolder(dir.dir()), platform);
    VelmoraView view(doc);
    view.show();
    doc.LoadFile(VELMORA_SAMPLE);
    view.Grid().SetCurIndex(HostCodeToIndex(0x4F58));
    doc.OnReadingDisplay();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(FormatMessageText(platform.messages[0]),
              "指定の漢字「漢」（ホストコード 4F58）の読みは\r\n\r\n「テスト」\r\n\r\nです。");
}

TEST(OpenDialog, FiltersOfSeveralPatternsShowEveryFile) {
    TempDir dir;
    // The upper-case ending checks that the patterns ignore case, and the text file that the
    // filter still holds something back.
    for (const char* name : {"EUDC.TTE", "site.ttf", "site.otf", "notes.txt"}) test::WriteFile(dir / name, "x");
    QtPlatform platform;
    OpenFileRequest request;
    request.filters = ParseFileFilter(LoadString(IDS_EUDC_DIALOG_FILTER));
    request.initialDir = dir.dir();
    QStringList shown;
    // RunOpenFileDialog returns only when its dialog is closed, so the look into the dialog is
    // queued first and runs from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->selectedNameFilter(), "外字ﾌｫﾝﾄ (*.tte *.ttf *.otf)");
        // The folder is read in the background: wait until its four files are listed.
        auto* model = dialog->findChild<QFileSystemModel*>();
        // Asked for anew at every poll, because the model fills in the folder while the test waits
        // and an index taken earlier may no longer hold.
        const auto root = [&] { return model->index(QString::fromStdString(dir.dir())); };
        if (model) (void)QTest::qWaitFor([&] { return model->rowCount(root()) >= 4; }, 10000);
        if (model) {
            const QModelIndex root = model->index(QString::fromStdString(dir.dir()));
            for (int i = 0; i < model->rowCount(root); ++i) {
                const QModelIndex row = model->index(i, 0, root);
                // The model lists files that do not match the filter as well, but disabled. That
                // is why the wait above is for four rows while three names are expected.
                if (model->flags(row) & Qt::ItemIsEnabled) shown << model->fileName(row);
            }
        }
        dialog->reject();
    });
    platform.RunOpenFileDialog(request);
    // The order of the rows is the model's affair, so the names are sorted before they are
    // compared.
    shown.sort();
    EXPECT_EQ(shown, QStringList({"EUDC.TTE", "site.otf", "site.ttf"}));
}

// Takes the save dialog through a user's steps and checks that what comes back is the state at the
// end, not what the request asked for: another filter, the box cleared and a name completed with
// an extension.
TEST(SaveDialog, FilterAndCheckBoxComeBack) {
    TempDir dir;
    QtPlatform platform;
    SaveFileRequest request;
    request.filters = ParseFileFilter(
        "CSVﾌｧｲﾙ (*.csv)|*.csv|TSVﾌｧｲﾙ (*.tsv)|*.tsv|JSONﾌｧｲﾙ (*.json)|*.json|ICUｺﾝﾊﾞｰﾀｿｰｽ (*.ucm)|*.ucm|"
        "Excelﾌﾞｯｸ (*.xlsx)|*.xlsx||");
    // Counted from zero, so 1 is the TSV filter. The JSON filter picked later is 2.
    request.selectedFilter = 1;
    // A table's path is given here, not a folder. The file chosen below must still land in the
    // folder that holds it.
    request.initialDir = dir / "T.TBL";
    request.initialName = "T.tsv";
    request.optionLabel = "読みの列を付ける(&R)";
    request.option = true;
    // An ASSERT inside the lambda leaves only the lambda, so this flag tells the test itself that
    // the dialog was found.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        seen = true;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->selectedNameFilter(), "TSVﾌｧｲﾙ (*.tsv)");
        auto* option = dialog->findChild<QCheckBox*>();
        ASSERT_TRUE(option);
        EXPECT_EQ(option->text(), "読みの列を付ける(&R)");
        EXPECT_TRUE(option->isChecked());
        // The request had the box checked, so a false in the result can come only from the dialog.
        option->setChecked(false);
        // The user picks the JSON filter: the name follows it.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(types && name);
        EXPECT_EQ(name->text(), "T.tsv");
        types->setCurrentIndex(2);
        // setCurrentIndex alone does not emit the signals of a user's choice, so they are emitted
        // here for whoever listens to them.
        emit types->activated(2);
        emit types->textActivated(types->itemText(2));
        EXPECT_EQ(name->text(), "T.json");
        // Then types a name without an extension.
        dialog->selectFile("cells");
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto choice = platform.RunSaveFileDialog(request);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(choice);
    // The name typed had no extension, so it gets that of the JSON filter chosen last.
    EXPECT_EQ(choice->path, dir / "cells.json");
    EXPECT_EQ(choice->filter, 2);
    EXPECT_FALSE(choice->option);
}

// The check's list, one list of host codes: a kind chosen under it shows
// only that kind's rows, each still leading to its own cell, and the rows
// shown are the rows copied.
TEST(HostCodeList, AKindChosenShowsItsRowsEachLeadingToItsOwnCell) {
    TempDir dir;
    // 4143 holds a code that does not decode, and three host codes share 8ABF. The last of them,
    // 72EA, lies one past the grid's last cell, 72E9, so it has a row in the list but no cell to
    // go to.
    const HostCodeTable table = test::LoadTableFile(
        dir, test::MakeTblFile({{0x4143, 0x1B5B}, {0x4F58, 0x8ABF}, {0x5041, 0x8ABF}, {0x72EA, 0x8ABF}}));
    const std::vector<Finding> findings = CheckTable(table);
    CheckListDlg list(CharacterFonts(DisplayFont("IBM MINCHO", 120), nullptr));
    list.SetFindings(table, findings, FontCoverage("IBM MINCHO", nullptr));
    HostCodeListView& rows = list.Table();
    ASSERT_EQ(rows.rowCount(), static_cast<int>(findings.size()));
    // Found by its object name, which therefore has to stay as it is. The same goes for the other
    // widgets these tests look up by name.
    auto* kind = list.findChild<QComboBox*>("kindFilter");
    ASSERT_NE(kind, nullptr);

    kind->setCurrentIndex(kind->findText(QString::fromStdString(FindingKindText(FindingKind::Duplicate))));
    QStringList shown;
    for (int r = 0; r < rows.rowCount(); ++r) {
        shown << rows.Text(r, CheckListDlg::kHost);
        EXPECT_EQ(rows.Text(r, CheckListDlg::kKind).toStdString(), FindingKindText(FindingKind::Duplicate));
    }
    EXPECT_EQ(shown, QStringList({"4F58", "5041", "72EA"}));
    // A change of kind makes the first of the rows now shown the current one.
    EXPECT_EQ(rows.currentRow(), 0);

    // Enter on a row goes to its own cell; beyond the grid, nowhere, and the note says why.
    QSignalSpy chosen(&list, &CheckListDlg::CellChosen);
    struct Case {
        int row;
        int cell;  // -1: none
    };
    // The order is deliberate: the row beyond the grid comes before the last one, so the last one
    // also shows that a successful jump clears the note the failed one left.
    for (const Case c : {Case{1, CellOfHostCode(0x5041)}, Case{2, -1}, Case{0, CellOfHostCode(0x4F58)}}) {
        chosen.clear();
        rows.setCurrentCell(c.row, 0);
        QTest::keyClick(&rows, Qt::Key_Return);
        // Enter on 72EA must not send the signal at all, rather than send it with -1.
        EXPECT_EQ(chosen.size(), c.cell >= 0 ? 1 : 0) << c.row;
        if (c.cell >= 0) {
            EXPECT_EQ(chosen.value(0).value(0).toInt(), c.cell) << c.row;
        }
        EXPECT_EQ(list.Note().text(), c.cell >= 0 ? QString() : BeyondGridNoGoText(0x72EA)) << c.row;
        // Checked on each row because a row's number under the filter is not its number in the
        // findings: row 0 here is 4F58, while 4143 comes first in the full list.
        EXPECT_EQ(list.CurrentHostCode(), rows.Text(c.row, CheckListDlg::kHost).toInt(nullptr, 16)) << c.row;
    }

    // A kind with no row shows none, and the note does not say the check found nothing.
    kind->setCurrentIndex(kind->findText(QString::fromStdString(FindingKindText(FindingKind::NoGlyph))));
    EXPECT_EQ(rows.rowCount(), 0);
    // With no current row the code is 0.
    EXPECT_EQ(list.CurrentHostCode(), 0);
    EXPECT_TRUE(list.Note().text().isEmpty());

    // Every kind again, then the selected row as text, its character escaped.
    kind->setCurrentIndex(0);
    ASSERT_EQ(rows.rowCount(), static_cast<int>(findings.size()));
    rows.setCurrentCell(0, 0);
    // The text begins with the column titles, so the selected row is the second line.
    const QStringList lines = rows.SelectedRowsAsText().split('\n');
    EXPECT_EQ(lines.value(0), "ﾎｽﾄｺｰﾄﾞ\t種別\tPCｺｰﾄﾞ\t文字\t内容\t受入");
    // 1B5B is shown byte by byte: 1B is a control character and appears as an escape, and 5B is a
    // plain bracket.
    EXPECT_TRUE(lines.value(1).startsWith("4143\t変換不可\t1B5B\t\\x1B[\t")) << lines.value(1).toStdString();

    // The detail column's tooltip holds its whole text, however narrow the column;
    // beyond the grid, after the note that says so.
    rows.setColumnWidth(CheckListDlg::kDetail, 8);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString detail = rows.Text(r, CheckListDlg::kDetail);
        ASSERT_FALSE(detail.isEmpty()) << r;
        const QString tip = rows.Text(r, CheckListDlg::kDetail, Qt::ToolTipRole);
        EXPECT_TRUE(tip.endsWith(detail)) << tip.toStdString();
        // Compares two answers, so it fails both when 72EA lacks the note and when any other row
        // has it.
        EXPECT_EQ(tip.startsWith(QString::fromUtf8(LoadString(IDS_BEYOND_GRID_NOTE))),
                  rows.Text(r, CheckListDlg::kHost) == "72EA")
            << r;
    }
}

// The check list over what the site accepted: the kinds offered are the kinds
// present; accepted findings hidden until asked for, then marked; a stale
// line a row of its own; the accept button asks for the selected findings
// that are not accepted yet, and no more.
TEST(CheckList, AcceptedFindingsHiddenMarkedAndAskedFor) {
    TempDir dir;
    // 5042 holds a code no other cell has, so it is no duplicate. The accepted line that names it
    // as one matches no finding and becomes stale, while the line for 5041 matches.
    const HostCodeTable table = test::LoadTableFile(
        dir, test::MakeTblFile({{0x4143, 0x1B5B}, {0x4F58, 0x8ABF}, {0x5041, 0x8ABF}, {0x5042, 0x889F}}));
    const std::vector<Finding> findings = CheckTable(table);
    const AcceptMatch match = MatchAccepted(
        findings, {AcceptedLine{1, 0x5041, FindingKind::Duplicate}, AcceptedLine{3, 0x5042, FindingKind::Duplicate}});
    ASSERT_EQ(match.stale.size(), 1u);
    CheckListDlg list(CharacterFonts(DisplayFont("IBM MINCHO", 120), nullptr));
    list.SetFindings(table, findings, FontCoverage("IBM MINCHO", nullptr), match);
    HostCodeListView& rows = list.Table();
    const QString stale = QString::fromUtf8(LoadString(IDS_CHECK_KIND_STALE));
    const QString mark = QString::fromUtf8(LoadString(IDS_CHECK_ACCEPTED_MARK));
    // Joins host code, kind and accepted mark with spaces, so a row without a mark ends in a
    // space, as the expected texts below do.
    const auto shown = [&rows] {
        QStringList lines;
        for (int r = 0; r < rows.rowCount(); ++r)
            lines << rows.Text(r, CheckListDlg::kHost) + ' ' + rows.Text(r, CheckListDlg::kKind) + ' ' +
                         rows.Text(r, CheckListDlg::kAccepted);
        return lines;
    };
    const QString duplicate = QString::fromStdString(FindingKindText(FindingKind::Duplicate));
    const QString undecodable = QString::fromStdString(FindingKindText(FindingKind::Undecodable));

    auto* kind = list.findChild<QComboBox*>("kindFilter");
    ASSERT_NE(kind, nullptr);
    QStringList offered;
    for (int i = 0; i < kind->count(); ++i) offered << kind->itemText(i);
    // The entry for all kinds comes first and the stale lines last. The kinds between keep an
    // order of their own: undecodable comes second although its finding has the lowest host code.
    EXPECT_EQ(offered, QStringList({QString::fromUtf8(LoadString(IDS_LIST_ALL_KINDS)), duplicate, undecodable, stale}));

    // 5041 is left out because it is accepted. The stale row is shown all the same, since it calls
    // for a change in the accepted lines.
    EXPECT_EQ(shown(), QStringList({"4143 " + undecodable + ' ', "4F58 " + duplicate + ' ', "5042 " + stale + ' '}));
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.Text(r, CheckListDlg::kKind) == stale) {
            // The detail names the stale line by its number in the accepted list, which was given
            // as 3 above.
            EXPECT_TRUE(rows.Text(r, CheckListDlg::kDetail).contains("3"))
                << rows.Text(r, CheckListDlg::kDetail).toStdString();
        }

    auto* showAccepted = list.findChild<QCheckBox*>("showAccepted");
    ASSERT_NE(showAccepted, nullptr);
    EXPECT_FALSE(showAccepted->isChecked());
    showAccepted->setChecked(true);
    EXPECT_EQ(shown(), QStringList({"4143 " + undecodable + ' ', "4F58 " + duplicate + ' ',
                                    "5041 " + duplicate + ' ' + mark, "5042 " + stale + ' '}));
    // A kind chosen keeps the accepted rows as the box says.
    kind->setCurrentIndex(kind->findText(duplicate));
    EXPECT_EQ(shown(), QStringList({"4F58 " + duplicate + ' ', "5041 " + duplicate + ' ' + mark}));
    kind->setCurrentIndex(0);

    // Every row selected: only the finding not accepted yet is asked for.
    QSignalSpy asked(&list, &CheckListDlg::AcceptRequested);
    // The selection also holds the accepted 5041 and the stale 5042. Neither may be sent on, since
    // one is accepted already and the other is no finding.
    rows.selectAll();
    auto* accept = list.findChild<QPushButton*>("acceptFindings");
    ASSERT_NE(accept, nullptr);
    accept->click();
    ASSERT_EQ(asked.size(), 1);
    std::vector<int> codes;
    // The signal carries the findings as one vector inside a QVariant, so they are taken out by
    // their type.
    for (const Finding& f : asked.value(0).value(0).value<std::vector<Finding>>()) codes.push_back(f.hostCode);
    EXPECT_EQ(codes, (std::vector<int>{0x4143, 0x4F58}));

    // The same findings again, nothing accepted: the kinds offered follow, the choice stays where it can.
    kind->setCurrentIndex(kind->findText(stale));
    // Without the match there are no stale rows, so the kind chosen is no longer offered and the
    // choice falls back to the entry for all kinds.
    list.SetFindings(table, findings, FontCoverage("IBM MINCHO", nullptr));
    EXPECT_EQ(kind->currentIndex(), 0);
    kind->setCurrentIndex(kind->findText(duplicate));
    list.SetFindings(table, findings, FontCoverage("IBM MINCHO", nullptr));
    // The duplicates are still there, so the choice survives although the list of kinds was built
    // anew.
    EXPECT_EQ(kind->currentText(), duplicate);
    EXPECT_EQ(shown(), QStringList({"4F58 " + duplicate + ' ', "5041 " + duplicate + ' '}));
}

// The free codes tab: the undefined host codes of the host's user-defined
// area and the free PC codes of the PC's, each list titled with its count;
// Enter on a host code goes to its cell, beyond the grid nowhere, the note saying why.
TEST(CheckList, FreeCodesListTheHolesAndLeadToTheirCells) {
    TempDir dir;
    // Every second code is taken, on the host's side and on the PC's, so each list must begin with
    // the gap between, 6942 and F041, and go on after the second one taken, 6944 and F043.
    std::vector<std::pair<int, int>> cells = {{0x6941, 0xF040}, {0x6943, 0xF042}};
    const HostCodeTable table = test::LoadTableFile(dir, test::MakeTblFile(cells));
    const FreeCodes free = FindFreeCodes(table);
    CheckListDlg list(CharacterFonts(DisplayFont("IBM MINCHO", 120), nullptr));
    list.SetFreeCodes(free);
    QListView& host = list.FreeHostCodes();
    QListView& pc = list.FreePcCodes();
    ASSERT_EQ(host.model()->rowCount(), static_cast<int>(free.hostCodes.size()));
    ASSERT_EQ(pc.model()->rowCount(), static_cast<int>(free.pcCodes.size()));
    EXPECT_EQ(host.model()->index(0, 0).data().toString(), "6942");
    EXPECT_EQ(host.model()->index(1, 0).data().toString(), "6944");
    EXPECT_EQ(pc.model()->index(0, 0).data().toString(), "F041");
    EXPECT_EQ(pc.model()->index(1, 0).data().toString(), "F043");
    // A host code beyond the grid still counts as free and is listed. Only the jump to it is
    // refused, as checked below.
    EXPECT_TRUE(host.model()->match(host.model()->index(0, 0), Qt::DisplayRole, "72EA").size() == 1);
    const QLabel* title = qobject_cast<QLabel*>(host.parentWidget()->findChildren<QLabel*>().value(0));
    ASSERT_NE(title, nullptr);
    // The title's number is compared with the size of the result itself, so it must count the
    // whole list and not just the rows in sight.
    EXPECT_TRUE(title->text().contains(QString::number(free.hostCodes.size()))) << title->text().toStdString();
    EXPECT_FALSE(title->text().startsWith('#'));

    QSignalSpy chosen(&list, &CheckListDlg::CellChosen);
    struct Case {
        QString code;
        int cell;  // -1: none
    };
    for (const Case& c : {Case{"6942", GridCellOfFileHostCode(0x6942)}, Case{"72EA", -1}}) {
        chosen.clear();
        // The row is looked up by its text, as its position depends on how many codes before it
        // are free.
        host.setCurrentIndex(host.model()->match(host.model()->index(0, 0), Qt::DisplayRole, c.code).value(0));
        QTest::keyClick(&host, Qt::Key_Return);
        // Checked with ASSERT because the cell is read from the first signal below. For 72EA no
        // signal may come, and the note has to give the reason instead.
        ASSERT_EQ(chosen.size(), c.cell >= 0 ? 1 : 0) << c.code.toStdString();
        if (c.cell >= 0) {
            EXPECT_EQ(chosen.value(0).value(0).toInt(), c.cell);
        }
        EXPECT_EQ(list.Note().text(), c.cell >= 0 ? QString() : BeyondGridNoGoText(0x72EA));
    }
}

}  // namespace
}  // namespace velmora
