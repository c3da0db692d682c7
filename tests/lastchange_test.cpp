// What the window shows of a table's history: who changed each host code
// last, and the history of a table file as the session reads it after a load
// or a save (never failing the load).

#include "core/history/lastchange.h"
#include "core/history/historyfile.h"
#include "core/session/tablesession.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using test::TempDir;

HistoryEntry Entry(const std::string& time, const std::string& user, std::vector<HistoryChange> changes) {
    HistoryEntry entry;
    entry.time = time;
    entry.user = user;
    entry.reason = "why " + time;
    entry.changes = std::move(changes);
    return entry;
}

TEST(LastChange, TheNewestEntryOfEachHostCodeWins) {
    const std::vector<HistoryEntry> entries{Entry("T1", "ann", {{0x4141, 1, 2}, {0x4F58, 3, 4}}),
                                            Entry("T2", "bob", {{0x4F58, 4, 5}}), Entry("T3", "cy", {})};
    const auto last = LastChangeByHost(entries);
    EXPECT_EQ(last, (std::map<int, LastChange>{{0x4141, {"T1", "ann", "why T1"}}, {0x4F58, {"T2", "bob", "why T2"}}}));
    EXPECT_EQ(LastChangeText(last.at(0x4F58)), "最終変更: T2 bob");
}

class SessionHistory : public ::testing::Test {
protected:
    SessionHistory() : session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir())) {
        test::WriteFile(Site(), test::MakeTblFile({{0x4F58, 0x8ABF}}));
        EXPECT_EQ(session.Load(Site(), sink), LoadResult::Loaded);
    }
    std::string Site() const { return std::filesystem::weakly_canonical(dir.path()).string() + "/SITE.TBL"; }
    std::string State() { return FormatMessageText(session.History().state); }

    TempDir dir;
    test::RecordingSink sink;
    TableSession session;
};

TEST_F(SessionHistory, ASaveIsSeenAtOnceAndEveryCellNamesOnlyItsOwnLastChange) {
    EXPECT_TRUE(session.History().entries.empty());
    EXPECT_EQ(State(), FormatText(LoadString(IDS_HISTORY_NONE), {Site()}));
    EXPECT_EQ(session.LastChangeStatus(GridCellOfFileHostCode(0x4F58)), "");

    ASSERT_FALSE(session.SetPcCode(0x4F58, 0x889F));
    session.SetHistoryNote("save", "typo");
    ASSERT_FALSE(session.Save(Site()));
    const TableHistory& history = session.History();
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_EQ(history.entries[0].reason, "typo");
    EXPECT_EQ(State(), FormatText(LoadString(IDS_HISTORY_WHOLE), {Site()}));
    const HistoryEntry& entry = history.entries[0];
    EXPECT_EQ(session.LastChangeStatus(GridCellOfFileHostCode(0x4F58)), "最終変更: " + entry.time + " " + entry.user);
    EXPECT_EQ(session.LastChangeStatus(GridCellOfFileHostCode(0x4141)), "");
    EXPECT_EQ(session.LastChangeStatus(-1), "");

    // Another load reads it anew: a file changed outside is named, the entries stay.
    test::WriteFile(Site(), test::MakeTblFile({{0x4F58, 0x8140}}));
    ASSERT_EQ(session.Load(Site(), sink), LoadResult::Loaded);
    EXPECT_EQ(session.History().entries.size(), 1u);
    EXPECT_EQ(session.History().state.id, IDS_HISTORY_CHANGED_OUTSIDE);
}

TEST_F(SessionHistory, AHistoryThatDoesNotReadFailsNoLoadAndGivesNoLastChange) {
    ASSERT_FALSE(session.SetPcCode(0x4F58, 0x889F));
    ASSERT_FALSE(session.Save(Site()));
    // The history made a folder: it does not read; the load goes on without it.
    std::filesystem::remove(HistoryPathOf(Site()));
    std::filesystem::create_directory(HistoryPathOf(Site()));
    sink.messages.clear();
    ASSERT_EQ(session.Load(Site(), sink), LoadResult::Loaded);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(session.History().entries.empty());
    EXPECT_EQ(session.History().state.id, IDS_HISTORY_UNREADABLE);
    EXPECT_EQ(session.LastChangeStatus(GridCellOfFileHostCode(0x4F58)), "");
    // An import has no file yet: no history, the table untitled.
    ASSERT_TRUE(session.LoadImported(test::MakeTblFile({})));
    EXPECT_EQ(State(), FormatText(LoadString(IDS_HISTORY_NONE), {LoadString(IDS_UNTITLED)}));
}

}  // namespace
}  // namespace velmora
