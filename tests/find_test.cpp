// Finding more than the first cell: the search dialog's long forms and list
// button, the go-to dialog, the result list, the document's commands behind
// them, and their keys in the main window.

#include "app/mainframe.h"
#include "app/qtplatform.h"
#include "app/velmoraapp.h"
#include "dialogs/finddlg.h"
#include "dialogs/findresultdlg.h"
#include "dialogs/gotodlg.h"
#include "document/velmoradoc.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::RecordingSink;
using test::TempDir;

// Gives the host code the user sees for a grid index, so expectations can be written in host
// codes. The first cell comes back as 4040, the host space, as GoToHostCode expects below.
int Host(int index) { return ShownHostCode(IndexToHostCode(index)); }
// The reverse of Host(). The host space has no index of its own in HostCodeToIndex's terms here,
// so it is first mapped to kFirstHostCode, whose cell shows it; Cell(0x4040) is thus index 0.
int Cell(int host) { return HostCodeToIndex(host == kSpaceHostCode ? kFirstHostCode : host); }

// Types `text` character by character, as an input method delivers it.
void Type(QWidget& edit, const QString& text) {
    // One key press per QChar, so the edit judges each character against what it already holds and
    // drops the one that goes too far, instead of refusing the whole string. A character outside
    // the BMP would arrive as two surrogate halves.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
    }
}

// The last search text and its prefix flag are globals that a new FindDlg opens with. They are
// cleared both before and after a test, so neither an earlier test's search nor this one's leaks
// into another dialog.
class FindDialogMore : public ::testing::Test {
protected:
    FindDialogMore() { Reset(); }
    ~FindDialogMore() override { Reset(); }
    static void Reset() {
        g_strLastFind.clear();
        g_bLastFindPrefix = false;
    }
    RecordingSink sink;
};

// Typing is cut off at a limit that depends on the form of the text so far: code point, reading or
// kanji.
TEST_F(FindDialogMore, LongFormsGoPastTheFourBytes) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The kanji forms stop at 4 bytes of Shift-JIS: "ABCDE" loses its fifth letter, and "漢字漢" its
    // third kanji, since two kanji already take 4. "カタカナ" takes 8 bytes and is still kept, because
    // a text of kana alone counts as a reading.
    const Case cases[] = {
        {"U+9AD9", "U+9AD9"},
        {"u+10FFFF0", "u+10FFFF"},  // "U+" and 6 digits at most
        {"たかまる", "たかまる"},
        {"カタカナ漢", "カタカナ"},                                                    // a kanji ends the reading
        {"ああああああああああああああああああ", "ああああああああああああああああ"},  // 16 kana
        {"ABCDE", "ABCD"},  // the kanji forms keep their limit
        {"漢字漢", "漢字"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case. Nothing is accepted in this test, so no text is remembered
        // and the edit starts empty.
        FindDlg dlg(sink, "IBM MINCHO");
        dlg.show();
        Type(dlg.Edit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dlg.Edit().text(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

// The check made on OK, apart from the limits on typing: a wrong text brings one message and
// leaves the dialog open.
TEST_F(FindDialogMore, ChecksEachFormAndTellsWhatIsWrong) {
    struct Case {
        const char* text;
        bool prefix;
        int message;  // 0: accepted
    };
    // U+9AD has too few digits, and U+110000 is one past the last Unicode code point, 10FFFF.
    // "たか字" is 6 bytes in Shift-JIS, and its kanji keeps it from being a reading. A prefix search
    // needs kana, so "abc" is refused with the box ticked.
    const Case cases[] = {
        {"U+9AD9", false, 0},
        {"たか", false, 0},
        {"か", true, 0},
        {"U+9AD", false, IDS_UNICODE_TEXT_BAD},
        {"U+110000", false, IDS_UNICODE_TEXT_BAD},
        {"たか字", false, IDS_TEXT_TOO_LONG},  // not a reading: the 4-byte limit
        {"abc", true, IDS_SEARCH_TEXT_BAD},
    };
    for (const Case& c : cases) {
        // The sink belongs to the fixture and gathers messages across the loop; without this the
        // comparison below would also see those of earlier cases.
        sink.messages.clear();
        FindDlg dlg(sink, "IBM MINCHO");
        dlg.show();
        // Set whole instead of typed, so that texts the typing limit would cut short, such as
        // "たか字", reach the check in accept().
        dlg.Edit().setText(QString::fromUtf8(c.text));
        // Set in both directions, because an accepted case is remembered: after "か" with the
        // prefix on, the next dialog opens with the box ticked.
        dlg.PrefixBox().setChecked(c.prefix);
        dlg.accept();
        EXPECT_EQ(!dlg.isVisible(), c.message == 0) << c.text;
        EXPECT_EQ(sink.Ids(), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.text;
    }
}

TEST_F(FindDialogMore, ListButtonAndPrefixAreRememberedForTheRun) {
    {
        // The blocks keep the two dialogs apart in time: the second is built after the first was
        // accepted and destroyed, so what it shows can come only from the remembered globals.
        FindDlg dlg(sink, "IBM MINCHO");
        EXPECT_FALSE(dlg.PrefixBox().isChecked());
        dlg.show();
        dlg.Edit().setText("8ABF");
        dlg.PrefixBox().setChecked(true);
        // The list button accepts the dialog as OK does and also sets ListAll(), by which the
        // caller tells the two apart.
        QTest::mouseClick(&dlg.ListButton(), Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.ListAll());
        EXPECT_TRUE(dlg.Prefix());
        EXPECT_EQ(dlg.FindText(), "8ABF");
    }
    {
        FindDlg dlg(sink, "IBM MINCHO");
        EXPECT_EQ(dlg.Edit().text(), "8ABF");
        EXPECT_TRUE(dlg.PrefixBox().isChecked());
        dlg.show();
        // The prefix box is still ticked from the first dialog, and "abc" is no reading.
        dlg.Edit().setText("abc");
        dlg.OnListAll();  // refused like OK
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.ListAll());
        dlg.Edit().setText("U+9AD9");
        dlg.accept();
        // The list request refused above must not stick: a later plain OK asks for a single hit.
        EXPECT_FALSE(dlg.ListAll());
    }
}

// One dialog goes through all the refusals, which also shows that a refused code leaves it usable
// for the next try.
TEST(GoToDialog, StaysOpenWithAMessageUntilTheCodeNamesACell) {
    RecordingSink sink;
    GoToDlg dlg(sink, "4F58");
    dlg.show();
    EXPECT_EQ(dlg.Edit().selectedText(), "4F58");
    // The initial code is selected, so the first digit replaces it. Without the selection the
    // field would already hold its four digits and take none of these.
    Type(dlg.Edit(), "72EA9");
    EXPECT_EQ(dlg.Edit().text(), "72EA");  // four digits at most
    struct Case {
        const char* text;
        int message;
    };
    // 72FF is outside although 41FF would be inside: up to 72E9 the second byte runs from 40 to
    // FF, but from 72EA on only from 41 to FE. 423f fails at the other end, its second byte being
    // below 40.
    const Case cases[] = {
        {"72FF", IDS_GOTO_OUTSIDE}, {"4G58", IDS_GOTO_TEXT_BAD}, {"", IDS_GOTO_TEXT_BAD}, {"423f", IDS_GOTO_OUTSIDE}};
    for (const Case& c : cases) {
        sink.messages.clear();
        dlg.Edit().setText(c.text);
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible()) << c.text;
        EXPECT_EQ(sink.Ids(), std::vector<int>{c.message}) << c.text;
    }
    // The text from the last case, quoting the code as it was typed, in lower case.
    EXPECT_EQ(sink.LastText(),
              "指定のホストコード「423f」はホストコードテーブルにありません。\r\n"
              "4040、4140～72E9（２バイト目は40～FF）、または72EA～7FFE（２バイト目は41～FE）で指定して下さい。");
    dlg.Edit().setText("4040");
    QTest::keyClick(&dlg.Edit(), Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Index(), 0);  // the host space is the first cell
    EXPECT_EQ(dlg.HostCodeText(), "4040");
    EXPECT_EQ(dlg.Target().hostCode, 0x4040);

    // A host code beyond the grid is handed back parsed, without a cell.
    GoToDlg beyond(sink, "");
    beyond.show();
    beyond.Edit().setText("7ffe");
    beyond.accept();
    EXPECT_FALSE(beyond.isVisible());
    EXPECT_TRUE(beyond.Target().IsBeyondGrid());
    // 7FFE is the last host code of the range beyond the grid, so this also checks the upper
    // bound.
    EXPECT_EQ(beyond.Target().hostCode, 0x7FFE);
}

// The last two cells hold the same PC code, so their rows differ by host code alone and a choice
// of the wrong row shows up in the index.
std::vector<CellContent> SomeCells(const HostCodeTable& table) {
    return {DescribeCell(table, Cell(0x4040)), DescribeCell(table, Cell(0x4F58)), DescribeCell(table, Cell(0x6A41))};
}

TEST(ResultList, RowsAndTheWaysToGoThere) {
    TempDir dir;
    test::WriteFile(dir / "T.TBL", test::MakeTblFile({{0x4040, 0x8140}, {0x4F58, 0x8ABF}, {0x6A41, 0x8ABF}}));
    HostCodeTable table;
    RecordingSink sink;
    ASSERT_EQ(table.LoadTblFile(dir / "T.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);

    // Used for its rows without being opened; the ways to close a list each get a dialog of their
    // own below.
    FindResultDlg shown("検索結果", SomeCells(table), "IBM MINCHO");
    HostCodeListView& list = shown.List();
    ASSERT_EQ(list.rowCount(), 3);
    const auto row = [&list](int r) {
        QStringList texts;
        for (int c = 0; c < 3; ++c) texts << list.Text(r, c);
        return texts;
    };
    // The space is spelled out as a word, since the character itself would leave the column
    // looking empty.
    EXPECT_EQ(row(0), QStringList({"4040", "8140", "空白"}));
    EXPECT_EQ(row(1), QStringList({"4F58", "8ABF", "漢"}));
    EXPECT_EQ(row(2), QStringList({"6A41", "8ABF", "漢"}));
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "ﾎｽﾄｺｰﾄﾞ");
    EXPECT_EQ(list.currentRow(), 0);

    // One way to close the list, with the cell index it must yield.
    struct Way {
        const char* name;
        std::function<void(FindResultDlg&)> go;
        int chosen;  // -1: closed without going
    };
    const Way ways[] = {
        {"Enter",
         [](FindResultDlg& d) {
             d.List().setCurrentCell(2, 0);
             QTest::keyClick(&d.List(), Qt::Key_Return);
         },
         Cell(0x6A41)},
        {"double click",
         [](FindResultDlg& d) {
             HostCodeListView& l = d.List();
             // The rectangle is in viewport coordinates, which is why the mouse events go to the
             // viewport and not to the list.
             const QRect r = l.visualRect(l.Index(1, 0));
             // Qt's item views count a double click only when the press before it was on the same
             // item, so a single click comes first.
             QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, r.center());
         },
         Cell(0x4F58)},
        {"Escape", [](FindResultDlg& d) { QTest::keyClick(&d.List(), Qt::Key_Escape); }, -1},
    };
    for (const Way& w : ways) {
        FindResultDlg dlg("検索結果", SomeCells(table), "IBM MINCHO");
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        w.go(dlg);
        EXPECT_FALSE(dlg.isVisible()) << w.name;
        // Escape must leave the index at -1 although a row is current: the current row is no
        // choice until the user goes there.
        EXPECT_EQ(dlg.ChosenIndex(), w.chosen) << w.name;
        EXPECT_EQ(dlg.result(), w.chosen >= 0 ? QDialog::Accepted : QDialog::Rejected) << w.name;
    }
}

TEST(ResultList, ARowBeyondTheGridSaysWhyItGoesNowhere) {
    TempDir dir;
    test::WriteFile(dir / "T.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}, {0x72EA, 0x8ABF}}));
    HostCodeTable table;
    RecordingSink sink;
    ASSERT_EQ(table.LoadTblFile(dir / "T.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);
    // Row 0 has a cell in the grid and row 1 has none; the two are compared throughout this test.
    const std::vector<CellContent> cells = {DescribeHostCode(table, 0x4F58), DescribeHostCode(table, 0x72EA)};
    const QString note = QString::fromUtf8(LoadString(IDS_BEYOND_GRID_NOTE));

    FindResultDlg dlg("検索結果", cells, "IBM MINCHO");
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    HostCodeListView& list = dlg.List();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.Text(1, 0), "72EA");
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(list.Text(0, c, Qt::ToolTipRole).isEmpty()) << c;
        // Compared by its beginning, so the tooltip may go on after the note.
        EXPECT_TRUE(list.Text(1, c, Qt::ToolTipRole).startsWith(note)) << c;
    }
    EXPECT_NE(list.Index(1, 0).data(Qt::ForegroundRole), list.Index(0, 0).data(Qt::ForegroundRole));  // greyed
    EXPECT_TRUE(dlg.Note().text().isEmpty());  // the first row has its cell
    // The note follows the current row, before any attempt to go there.
    list.setCurrentCell(1, 0);
    EXPECT_EQ(dlg.Note().text(), note);

    // Enter, double-click and the go button alike: the list stays and says why.
    const auto doubleClick = [&list] {
        const QRect r = list.visualRect(list.Index(1, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, r.center());
    };
    for (const auto& choose : std::vector<std::function<void()>>{[&list] { QTest::keyClick(&list, Qt::Key_Return); },
                                                                 doubleClick, [&dlg] { dlg.accept(); }}) {
        choose();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.ChosenIndex(), -1);
        EXPECT_EQ(dlg.Note().text().toStdString(),
                  "ﾎｽﾄｺｰﾄﾞ「72EA」は表示範囲外（72EA～7FFE）のため、表のｾﾙへは移動できません。");
    }
    // The row with a cell still goes there.
    list.setCurrentCell(0, 0);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ChosenIndex(), Cell(0x4F58));
}

// The result list names cells of the table it was made from: another table
// loaded under it (a second start's file) closes it, choosing nothing.
TEST(ResultList, ClosesWhenAnotherTableIsLoaded) {
    TempDir dir;
    test::WriteFile(dir / "A.TBL", test::MakeTblFile({{0x4F58, 0x8ABF}}));
    test::WriteFile(dir / "B.TBL", test::MakeTblFile({{0x4F59, 0x8ABF}}));
    // The real platform, because the test needs the list running in a modal event loop while a
    // table is loaded.
    QtPlatform platform;
    const Settings settings = Settings::Load(dir / "Velmora.INI");
    VelmoraDoc doc(settings, UserPlaces::InFolder(dir.dir()), platform);
    VelmoraView view(doc);
    platform.SetGrid(&view.Grid());
    view.show();
    doc.LoadFile(dir / "A.TBL");
    const std::vector<CellContent> cells = {DescribeHostCode(doc.Table(), 0x4F58)};
    bool open = false, closedByLoad = false;
    // Queued before RunResultListDialog blocks, so it fires inside the dialog's own event loop.
    // Loading the second table from here is the way to act while the list is open.
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<FindResultDlg*>(QApplication::activeModalWidget());
        open = list != nullptr;
        if (!list) return;
        doc.LoadFile(dir / "B.TBL");
        closedByLoad = !list->isVisible();
        // If the load did not close the list, it is closed here; otherwise the modal loop would go
        // on and the test would hang instead of failing.
        if (!closedByLoad) list->reject();
    });
    const auto chosen = platform.RunResultListDialog("検索結果", cells, "IBM MINCHO");
    EXPECT_TRUE(open);
    EXPECT_TRUE(closedByLoad);
    // Closed by the load, the list must report no choice, or the caller would go to a cell picked
    // from the old table.
    EXPECT_FALSE(chosen);
    EXPECT_EQ(doc.Table().TblFilePath(), dir / "B.TBL");
}

// Readings by Shift-JIS character.

// The document's commands on the sample, in which 漢 (8ABF) also stands at 4242 and 6A41.
class FindCommands : public ::testing::Test {
protected:
    // The members are built in the order they are declared: settings are read from dir, doc takes
    // settings and platform, and view takes doc. Reordering the declarations would use members
    // before they exist.
    FindCommands()
        : settings(Settings::Load(dir / "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.dir()), platform),
          view(doc) {
        test::WriteFile(dir / "DUP.TBL",
                        test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x4242, 0x8ABF}, {0x6A41, 0x8ABF}}));
        view.show();
        doc.LoadFile(dir / "DUP.TBL");
        // Replaces the source of readings by a fixed one, so results don't depend on an installed
        // converter. The dot in "たか.い" parts the stem from its ending: the kanji is found under
        // both たか and たかい.
        doc.SetConverter(std::make_unique<test::ReadingsByCharacter>(
            std::map<std::string, std::vector<std::string>>{{"\x8D\x82", {"コウ", "たか.い"}},  // 高 4571
                                                            {"\x91\xE9", {"オウ", "たか"}},     // 鷹 4B7A
                                                            {"\x8A\xBF", {"カン"}}}));          // 漢
    }
    // The remembered search is global and outlives the fixture, so it is cleared for the tests
    // that follow.
    ~FindCommands() override {
        g_strLastFind.clear();
        g_bLastFindPrefix = false;
    }
    int Current() { return Host(view.Grid().GetCurIndex()); }
    std::string LastMessage() { return FormatMessageText(platform.messages.back()); }

    TempDir dir;
    RecordingPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
};

TEST_F(FindCommands, NextAndPreviousRepeatTheLastSearchWrapping) {
    // No answer is queued in the platform, which stands for cancelling; findFonts grows by one for
    // each search dialog opened.
    doc.OnFindNext();  // no search yet: the search dialog (cancelled here)
    EXPECT_EQ(platform.findFonts.size(), 1u);

    platform.findAnswers = {"漢"};
    doc.OnKanjiSearch();  // the first as always: the message, then the cell
    EXPECT_EQ(LastMessage(), "指定の漢字「漢」（PCコード 8ABF）はホストコード「4242」に見つかりました。");
    EXPECT_EQ(Current(), 0x4242);
    platform.messages.clear();

    struct Step {
        bool next;
        int host;
    };
    // The occurrences are 4242, 4F58 and 6A41, and each step starts where the last one ended. The
    // third step wraps forward to 4242, the fourth wraps back from there to 6A41.
    const Step steps[] = {{true, 0x4F58},  {true, 0x6A41},  {true, 0x4242},  // wraps past the end
                          {false, 0x6A41}, {false, 0x4F58}, {false, 0x4242}, {false, 0x6A41}};
    for (const Step& s : steps) {
        s.next ? doc.OnFindNext() : doc.OnFindPrevious();
        EXPECT_EQ(Current(), s.host) << (s.next ? "next" : "previous");
    }
    EXPECT_TRUE(platform.messages.empty());  // moves are silent

    // From a cell that is no occurrence: the nearest one in that direction.
    view.SelectCell(Cell(0x5000));
    doc.OnFindPrevious();
    EXPECT_EQ(Current(), 0x4F58);
}

TEST_F(FindCommands, NoOtherOccurrenceAndNoneAtAll) {
    platform.findAnswers = {"U+9AD8"};  // 高: once in the table
    doc.OnKanjiSearch();
    EXPECT_EQ(LastMessage(), "指定の漢字「高」（PCコード 8D82）はホストコード「4571」に見つかりました。");
    EXPECT_EQ(Current(), 0x4571);
    doc.OnFindNext();
    EXPECT_EQ(LastMessage(), "指定の文字またはコード「U+9AD8」は、ほかには見つかりません。");
    doc.OnFindPrevious();
    // One message from the search itself and one from each direction: a repeat that finds no other
    // cell says so instead of staying silent.
    EXPECT_EQ(platform.messages.size(), 3u);
    EXPECT_EQ(Current(), 0x4571);
    // Elsewhere, the one occurrence is another one.
    view.SelectCell(0);
    doc.OnFindNext();
    EXPECT_EQ(Current(), 0x4571);

    // Well formed but not in the table. It still replaces 高 as the last search, so the repeat
    // below says "not found" and not "no other".
    platform.findAnswers = {"U+0043"};
    doc.OnKanjiSearch();
    EXPECT_EQ(LastMessage(), "指定の文字またはコード「U+0043」は見つかりません。");
    EXPECT_EQ(Current(), 0x4571);
    doc.OnFindNext();  // the search kept is the last one made
    EXPECT_EQ(LastMessage(), "指定の文字またはコード「U+0043」は見つかりません。");
}

TEST_F(FindCommands, EveryOccurrenceInTheListThenGoThere) {
    // The second argument of FindAnswer is the list button, the third the prefix box. Choice 2 is
    // the third row, 6A41.
    platform.findAnswers = {FindAnswer("8abf", true)};
    platform.listChoices = {2};
    doc.OnKanjiSearch();
    ASSERT_EQ(platform.lists.size(), 1u);
    // The title quotes the text as typed, in lower case, with the number of hits.
    EXPECT_EQ(platform.lists[0].title, "検索結果「8abf」（3件）");
    std::vector<int> hosts;
    for (const CellContent& c : platform.lists[0].cells) hosts.push_back(c.ShownHostCode());
    EXPECT_EQ(hosts, (std::vector<int>{0x4242, 0x4F58, 0x6A41}));
    EXPECT_EQ(Current(), 0x6A41);
    EXPECT_TRUE(platform.messages.empty());

    // Closed without a choice: the cell stays; nothing found: no list, a message.
    platform.findAnswers = {FindAnswer("U+9AD9", true), FindAnswer("FCFB", true)};
    platform.listChoices = {std::nullopt};
    doc.OnKanjiSearch();
    // A single hit still opens the list when the list was asked for.
    EXPECT_EQ(platform.lists.back().cells.size(), 1u);
    EXPECT_EQ(Current(), 0x6A41);
    doc.OnKanjiSearch();
    // Still two lists: the search without a hit opened none.
    EXPECT_EQ(platform.lists.size(), 2u);
    EXPECT_EQ(LastMessage(), "指定の文字またはコード「FCFB」は見つかりません。");
}

TEST_F(FindCommands, AHitBeyondTheGridIsListedButLeavesTheCurrentCell) {
    // Made from the plain sample and not from DUP.TBL, so 漢 stands at 4F58 and 72EA alone.
    test::WriteFile(dir / "PAST.TBL", test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x72EA, 0x8ABF}}));
    doc.LoadFile(dir / "PAST.TBL");
    view.SelectCell(Cell(0x4F58));
    platform.findAnswers = {FindAnswer("8abf", true)};
    platform.listChoices = {1};  // the row of 72EA
    doc.OnKanjiSearch();
    ASSERT_EQ(platform.lists.size(), 1u);
    const std::vector<CellContent>& cells = platform.lists[0].cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].ShownHostCode(), 0x4F58);
    EXPECT_FALSE(cells[0].beyondGrid);
    EXPECT_EQ(cells[1].ShownHostCode(), 0x72EA);
    EXPECT_TRUE(cells[1].beyondGrid);
    EXPECT_EQ(cells[1].pcLabel, "8ABF");
    EXPECT_EQ(Current(), 0x4F58);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FindCommands, ReadingsListTheirKanjiInEitherKana) {
    struct Case {
        FindAnswer answer;
        std::vector<int> hosts;
    };
    // None of these asks for the list, yet each gets one: a reading can stand for several kanji,
    // so its hits are always listed. たかい leaves out 鷹, which has only たか.
    const Case cases[] = {
        {FindAnswer("たか"), {0x4571, 0x4B7A}},
        {FindAnswer("タカ"), {0x4571, 0x4B7A}},
        {FindAnswer("たかい"), {0x4571}},
        // Prefix: かん, at its cells outside the host's own area (the reading command's rule).
        {FindAnswer("か", false, true), {0x4242, 0x4F58}},
        {FindAnswer("コ", false, true), {0x4571}},
    };
    for (const Case& c : cases) {
        platform.findAnswers = {c.answer};
        // The first row is taken, which is why the current cell is checked against the first host
        // code.
        platform.listChoices = {0};
        doc.OnKanjiSearch();
        std::vector<int> hosts;
        for (const CellContent& cell : platform.lists.back().cells) hosts.push_back(cell.ShownHostCode());
        EXPECT_EQ(hosts, c.hosts) << c.answer.text;
        EXPECT_EQ(Current(), c.hosts.front()) << c.answer.text;
    }
    doc.OnFindNext();  // the last reading, from its first kanji
    EXPECT_EQ(Current(), 0x4571);
    EXPECT_EQ(LastMessage(), "指定の読み「コ」の漢字は、ほかには見つかりません。");

    // The reading カン begins かんじ but does not equal it; a search without the prefix box needs the
    // whole reading.
    platform.findAnswers = {FindAnswer("かんじ")};
    doc.OnKanjiSearch();
    EXPECT_EQ(LastMessage(), "指定の読み「かんじ」の漢字は見つかりません。");
    // The one from the repeat and the one from かんじ; the searches that opened a list added none.
    EXPECT_EQ(platform.MessageIds().size(), 2u);
}

// A reading is looked up in the table now loaded. Hits kept from DUP.TBL would give 4571 and 4B7A
// again, though the new table has 高 at 4F58.
TEST_F(FindCommands, ReadingsFollowTheLoadedTable) {
    platform.findAnswers = {FindAnswer("たか")};
    platform.listChoices = {0};
    doc.OnKanjiSearch();
    EXPECT_EQ(platform.lists.back().cells.size(), 2u);
    // A wait display begun during the search must have been ended by now.
    EXPECT_EQ(platform.waitDepth, 0);
    test::WriteFile(dir / "ONE.TBL", test::MakeTblFile({{0x4F58, 0x8D82}}));  // 高 alone, at 4F58
    doc.LoadFile(dir / "ONE.TBL");
    platform.findAnswers = {FindAnswer("たか")};
    platform.listChoices = {0};
    doc.OnKanjiSearch();
    ASSERT_EQ(platform.lists.back().cells.size(), 1u);
    EXPECT_EQ(platform.lists.back().cells[0].ShownHostCode(), 0x4F58);
}

TEST_F(FindCommands, GoToHostCode) {
    view.SelectCell(Cell(0x4F58));
    struct Case {
        std::optional<std::string> answer;
        int host;     // the current cell afterwards
        int message;  // 0: none
    };
    // The order matters, as each case starts from the cell the one before it left. The third puts
    // the grid on 4F58, and the rest must leave it there.
    const Case cases[] = {
        {"4040", 0x4040, 0},
        {"72e9", 0x72E9, 0},
        {"4F58", 0x4F58, 0},
        {"72EA", 0x4F58, IDS_GOTO_BEYOND_GRID_NO_GLYPH},  // shown, offering the cell editor: the grid stays
        {"72FF", 0x4F58, IDS_GOTO_OUTSIDE},
        {"zz", 0x4F58, IDS_GOTO_TEXT_BAD},
        {std::nullopt, 0x4F58, 0},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        platform.goToAnswers = {c.answer};
        doc.OnGoToHostCode();
        EXPECT_EQ(Current(), c.host) << c.answer.value_or("cancel");
        EXPECT_EQ(platform.MessageIds(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
    }
    // Asked once more for the wording of the message; the loop above compared only its ID.
    platform.goToAnswers = {"72EA"};
    doc.OnGoToHostCode();
    // Its character, U+E757, is left out: without the site's font the grid draws none.
    EXPECT_EQ(FormatMessageText(platform.messages.back()),
              "ホストコード「72EA」はPCコード「F9FC」に対応しています。\r\n"
              "表示テーブルの範囲外（72EA～7FFE）のため、表には表示されません。\r\n"
              "このﾎｽﾄｺｰﾄﾞを編集しますか？");
    // The dialog starts at the current cell's host code.
    EXPECT_EQ(platform.goToInitials.front(), "4F58");
    // The first case had moved the grid to the host space, so the second dialog opened with 4040.
    EXPECT_EQ(platform.goToInitials[1], "4040");
}

// The commands from the main window: menus, keys, and their enabled state.
class FindKeys : public ::testing::Test {
protected:
    FindKeys() {
        app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                           &platform);
        app->Frame().show();
        QApplication::setActiveWindow(&app->Frame());
    }
    ~FindKeys() override { g_strLastFind.clear(); }
    int Current() { return Host(app->View().Grid().GetCurIndex()); }

    TempDir dir;
    RecordingPlatform platform;
    // Declared last and so destroyed first, while the platform it points to still exists.
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(FindKeys, CtrlGF3AndShiftF3) {
    MainFrame& frame = app->Frame();
    // Without a table there is nothing to search or go to, so the commands start disabled; loading
    // one below enables them.
    for (int command : {ID_GOTO_HOST_CODE, ID_FIND_NEXT, ID_FIND_PREVIOUS})
        EXPECT_FALSE(frame.Action(command)->isEnabled()) << command;
    EXPECT_EQ(frame.Action(ID_GOTO_HOST_CODE)->text(), "ﾎｽﾄｺｰﾄﾞへ移動(&G)...\tCtrl+G");
    EXPECT_EQ(frame.Action(ID_FIND_NEXT)->text(), "次を検索(&N)\tF3");
    EXPECT_EQ(frame.Action(ID_FIND_PREVIOUS)->text(), "前を検索(&P)\tShift+F3");

    // Unlike in FindCommands, 漢 stands at two cells here, 4F58 and 6A41, so each repeat switches
    // between them.
    test::WriteFile(dir / "DUP.TBL", test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x6A41, 0x8ABF}}));
    platform.answers = {dir / "DUP.TBL"};
    frame.Action(ID_TBL_FILE_LOAD)->trigger();
    for (int command : {ID_GOTO_HOST_CODE, ID_FIND_NEXT, ID_FIND_PREVIOUS})
        EXPECT_TRUE(frame.Action(command)->isEnabled()) << command;

    HostCharTblCtrl& grid = app->View().Grid();
    grid.setFocus();
    platform.goToAnswers = {"4F58"};
    QTest::keyClick(&grid, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(platform.goToInitials.size(), 1u);
    EXPECT_EQ(Current(), 0x4F58);

    platform.findAnswers = {"漢"};
    QTest::keyClick(&grid, Qt::Key_F3);  // no search yet: the dialog
    EXPECT_EQ(platform.findFonts.size(), 1u);
    // The first search went to the first occurrence, which is the cell the grid was already on.
    EXPECT_EQ(Current(), 0x4F58);
    QTest::keyClick(&grid, Qt::Key_F3);
    EXPECT_EQ(Current(), 0x6A41);
    // Wraps past the end back to 4F58; Shift+F3 below then wraps the other way to 6A41.
    QTest::keyClick(&grid, Qt::Key_F3);
    EXPECT_EQ(Current(), 0x4F58);
    QTest::keyClick(&grid, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Current(), 0x6A41);
}

}  // namespace
}  // namespace velmora
