// The table's history in the window: the list of its changes (the rows of
// --log, the line over them, the filter, the sort, going to the cell), the
// status bar's last change, and the reason the saves record, from the cell
// editor and from its command.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "core/history/historyfile.h"
#include "core/history/historylog.h"
#include "dialogs/historydlg.h"
#include "dialogs/hostcodelistview.h"
#include "document/velmoradoc.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr int kKan = 0x4F58;     // 漢 in the sample
constexpr int kBeyond = 0x7FFE;  // past the grid

int Cell(int host) { return GridCellOfFileHostCode(host); }

// Answers the cell editor's reason field and the reason command from a script.
class ReasonPlatform : public test::RecordingPlatform {
public:
    std::optional<CellEditAnswer> RunCellEditDialogWithReason(const CellContent& cell,
                                                              const std::string& reason) override {
        shownReasons.push_back(reason);
        const auto pc = RunCellEditDialog(cell);
        if (!pc) return std::nullopt;
        return CellEditAnswer{*pc, typedReason.value_or(reason)};
    }
    std::optional<std::string> AskReason(const std::string& reason) override {
        shownReasons.push_back(reason);
        return typedReason;
    }

    std::optional<std::string> typedReason;
    std::vector<std::string> shownReasons;
};

class HistoryWindow : public ::testing::Test {
protected:
    HistoryWindow() {
        // The sample with a character past the grid, to be made undefined.
        test::WriteFile(dir / "SITE.TBL", test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{kBeyond, 0x8ABF}}));
        app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                           &platform);
        app->Frame().show();
        doc().LoadFile(dir / "SITE.TBL");
    }

    VelmoraDoc& doc() { return app->Doc(); }
    std::string Site() { return doc().Table().TblFilePath(); }
    std::vector<HistoryEntry> Entries() { return ReadHistory(HistoryPathOf(Site())).entries; }
    // Makes `codes` undefined (no new findings to ask about) and saves them as one entry.
    void SaveUndefined(std::initializer_list<int> codes) {
        for (const int code : codes) ASSERT_TRUE(doc().SetPcCode(code, kUndefinedPcCode));
        ASSERT_TRUE(doc().OnFileSave());
    }
    HistoryDlg& OpenList() {
        app->Frame().Action(ID_HISTORY_LIST)->trigger();
        EXPECT_TRUE(app->HistoryList() && app->HistoryList()->isVisible());
        return *app->HistoryList();
    }
    // The rows shown, a line each, as --log prints them.
    static std::string Rows(const HistoryDlg& list) {
        std::string lines;
        for (int row = 0; row < list.RowCount(); ++row) {
            QStringList fields;
            for (int column = 0; column < HistoryDlg::kColumnCount; ++column) fields << list.Text(row, column);
            lines += fields.join('\t').toStdString() + '\n';
        }
        return lines;
    }
    static std::vector<QString> Hosts(const HistoryDlg& list) {
        std::vector<QString> hosts;
        for (int row = 0; row < list.RowCount(); ++row) hosts.push_back(list.Text(row, HistoryDlg::kHost));
        return hosts;
    }

    test::TempDir dir;
    ReasonPlatform platform;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(HistoryWindow, TheListShowsTheRowsOfLogFiltersSortsAndFollowsLoadsAndSaves) {
    SaveUndefined({kKan});
    SaveUndefined({0x4141, kBeyond});
    HistoryDlg& list = OpenList();
    EXPECT_EQ(Rows(list), HistoryLogLines(Entries(), std::nullopt));
    EXPECT_EQ(Hosts(list), (std::vector<QString>{"4141", "7FFE", "4F58"}));  // newest first
    EXPECT_EQ(list.State().text().toStdString(), FormatText(LoadString(IDS_HISTORY_WHOLE), {Site()}));

    // Four digits filter by host code, in either case; fewer show every row.
    list.Filter().setText("4f58");
    EXPECT_EQ(Hosts(list), (std::vector<QString>{"4F58"}));
    list.Filter().setText("4F5");
    EXPECT_EQ(list.RowCount(), 3);
    list.Table().sortByColumn(HistoryDlg::kHost, Qt::AscendingOrder);
    EXPECT_EQ(Hosts(list), (std::vector<QString>{"4141", "4F58", "7FFE"}));

    // A save with the list open adds its row; a load of a table without a history empties it.
    SaveUndefined({0x4142});
    EXPECT_EQ(Hosts(list), (std::vector<QString>{"4141", "4142", "4F58", "7FFE"}));  // still sorted by host
    test::WriteFile(dir / "OTHER.TBL", test::ReadFile(VELMORA_SAMPLE));
    doc().LoadFile(dir / "OTHER.TBL");
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.State().text().toStdString(), FormatText(LoadString(IDS_HISTORY_NONE), {Site()}));
}

TEST_F(HistoryWindow, DoubleClickAndEnterGoToTheCellAndARowPastTheGridGoesNowhere) {
    SaveUndefined({kKan, kBeyond});
    HistoryDlg& list = OpenList();
    list.Table().sortByColumn(HistoryDlg::kHost, Qt::AscendingOrder);
    QTableView& view = list.Table();
    app->View().Grid().SetCurIndex(Cell(0x4141));

    const QRect kanRow = view.visualRect(view.model()->index(0, HistoryDlg::kTime));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, kanRow.center());  // a double click's first press
    EXPECT_EQ(app->View().Grid().GetCurIndex(), Cell(0x4141));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, kanRow.center());
    EXPECT_EQ(app->View().Grid().GetCurIndex(), Cell(kKan));

    app->View().Grid().SetCurIndex(Cell(0x4141));
    view.setCurrentIndex(view.model()->index(1, 0));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(app->View().Grid().GetCurIndex(), Cell(0x4141));
    EXPECT_EQ(list.Note().text(), BeyondGridNoGoText(kBeyond));
    EXPECT_TRUE(list.isVisible());
}

TEST_F(HistoryWindow, TheStatusBarNamesWhoChangedTheCellLast) {
    app->View().Grid().SetCurIndex(Cell(kKan));
    const QString before = app->Frame().CellStatus();
    SaveUndefined({kKan});
    const HistoryEntry last = Entries().back();
    const QString changed = QString::fromStdString("  最終変更: " + last.time + " " + last.user);
    EXPECT_TRUE(app->Frame().CellStatus().endsWith(changed)) << app->Frame().CellStatus().toStdString();
    app->View().Grid().SetCurIndex(Cell(0x4142));
    EXPECT_FALSE(app->Frame().CellStatus().contains("最終変更"));
    EXPECT_FALSE(before.contains("最終変更"));
}

TEST_F(HistoryWindow, TheReasonOfTheEditorAndOfItsCommandReachesTheNextSavesEntry) {
    app->View().Grid().SetCurIndex(Cell(kKan));
    platform.cellEdits = {"FCFC"};
    platform.typedReason = "typo";
    doc().OnEditCell();
    ASSERT_TRUE(doc().OnFileSave());
    EXPECT_EQ(Entries().back().reason, "typo");

    platform.typedReason = "second";
    app->Frame().Action(ID_CHANGE_REASON)->trigger();
    SaveUndefined({0x4141});
    EXPECT_EQ(Entries().back().reason, "second");

    // The editor starts with the reason kept; cancelled, it keeps it.
    platform.cellEdits = {std::nullopt};
    doc().OnEditCell();
    EXPECT_EQ(platform.shownReasons, (std::vector<std::string>{"", "typo", "second"}));
    EXPECT_EQ(doc().Session().HistoryReason(), "second");
}

}  // namespace
}  // namespace velmora
