// A table a team shares: saved by any member of its group (the group and mode
// kept, the owner the one who saved), its history appended by each, and the
// copies kept of it (numbered generations, the newest first) never lost by a
// save that fails nor blocked by another user's stale copy.

#include "core/history/historyfile.h"
#include "core/session/tablesession.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "core/table/tablesave.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <map>

namespace velmora {
namespace {

using test::Names;
using test::ReadFile;
using test::Stat;
using test::TempDir;
using test::WriteFile;

constexpr unsigned kTeam = 4243;    // the group a table is shared in
constexpr unsigned kOther = 4249;   // a group the members are not in
constexpr unsigned kFirst = 4244;   // a member
constexpr unsigned kSecond = 4245;  // another member
constexpr unsigned kStranger = 4246;

// Runs `act` as the user `uid` of the groups `groups` (the first its own), with
// the umask 022; what it says, or "ok" when it returns nothing.
std::string As(unsigned uid, std::vector<gid_t> groups, const std::function<std::string()>& act) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string said = "could not become the user";
        ::umask(022);
        if (::setgroups(groups.size(), groups.data()) == 0 && ::setgid(groups.front()) == 0 && ::setuid(uid) == 0)
            said = act();
        WriteFull(pipe[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string said(4096, '\0');
    said.resize(static_cast<std::size_t>(std::max(0LL, ReadFull(pipe[0], said.data(), said.size()))));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

// A folder holding SITE.TBL, a session of the user running the tests over it.
struct Team {
    explicit Team(const std::string& ini = "") {
        if (!ini.empty()) WriteFile(dir / "Velmora.INI", ini);
        session.emplace(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
        WriteFile(table, ReadFile(VELMORA_SAMPLE));
        EXPECT_EQ(session->Load(table, sink), LoadResult::Loaded);
    }
    // Sets one cell and saves over the table; what went wrong, or "ok".
    std::string Save(int pc) {
        if (auto refused = session->SetPcCode(0x4F58, pc)) return FormatMessageText(*refused);
        const auto refused = session->Save(table);
        return refused ? FormatMessageText(*refused) : "ok";
    }

    TempDir dir;
    std::string table = dir / "SITE.TBL";
    test::RecordingSink sink;
    std::optional<TableSession> session;
};

TEST(SharedTable, AnyMemberOfItsGroupSavesItKeepingItsGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make users' files";
    struct Case {
        const char* what;
        unsigned folderMode;
        unsigned tableMode;
        unsigned tableGroup;
        std::string refusal;  // a text the first member's save says; "" for saved
    };
    const Case cases[] = {
        {"a setgid folder", 02775, 0664, kTeam, ""},
        {"a plain group folder", 0775, 0660, kTeam, ""},
        {"a table the group may only read", 02775, 0644, kTeam, "Permission denied"},
        {"a table of a group the member is not in", 02775, 0664, kOther, "Permission denied"},
        {"a folder that keeps others' files", 03775, 0664, kTeam, LoadString(IDS_FILE_OWNER_NOT_KEPT)},
    };
    for (const Case& c : cases) {
        Team team;
        ASSERT_EQ(::chown(team.dir.dir().c_str(), 0, kTeam), 0);
        ASSERT_EQ(::chmod(team.dir.dir().c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(team.table.c_str(), 0, c.tableGroup), 0);
        ASSERT_EQ(::chmod(team.table.c_str(), c.tableMode), 0);
        const std::string before = ReadFile(team.table);

        const std::string first = As(kFirst, {kFirst, kTeam}, [&] { return team.Save(0x889F); });
        if (!c.refusal.empty()) {
            EXPECT_NE(first.find(c.refusal), std::string::npos) << c.what << ": " << first;
            EXPECT_EQ(ReadFile(team.table), before) << c.what;
            EXPECT_EQ(Stat(team.table).st_uid, 0u) << c.what;
            for (const std::string name : {"SITE.TBL~", "SITE.TBL.history"})
                EXPECT_FALSE(Names(team.dir).count(name)) << c.what << " " << name;
            continue;
        }
        EXPECT_EQ(first, "ok") << c.what;
        // The second member saves after the first: the first's copy and history do not stop them.
        const std::string second = As(kSecond, {kSecond, kTeam}, [&] { return team.Save(0x8ABF); });
        EXPECT_EQ(second, "ok") << c.what;
        EXPECT_EQ(ReadFile(team.table), test::WithCodes(before, {{0x4F58, 0x8ABF}})) << c.what;
        // The history stays the first member's, who made it; the table and the copy are the second's.
        for (const std::string name : {"SITE.TBL", "SITE.TBL~", "SITE.TBL.history"}) {
            const struct stat st = Stat(team.dir / name);
            EXPECT_EQ(st.st_uid, name == "SITE.TBL.history" ? kFirst : kSecond) << c.what << " " << name;
            EXPECT_EQ(st.st_gid, kTeam) << c.what << " " << name;
            EXPECT_EQ(st.st_mode & 07777, c.tableMode) << c.what << " " << name;
        }
        EXPECT_EQ(ReadFile(team.dir / "SITE.TBL~"), test::WithCodes(before, {{0x4F58, 0x889F}})) << c.what;
        const HistoryRead history = ReadHistory(team.dir / "SITE.TBL.history");
        ASSERT_EQ(history.entries.size(), 2u) << c.what;
        EXPECT_EQ(history.entries[0].uid, kFirst) << c.what;
        EXPECT_EQ(history.entries[1].uid, kSecond) << c.what;
        EXPECT_TRUE(ProveHistory(history, *DigestFile(team.table)).Whole()) << c.what;
    }
}

TEST(SharedTable, AStaleCopyOfAnotherUserIsReplacedOrTheSaveSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make users' files";
    struct Case {
        const char* what;
        unsigned folderMode;
        bool saved;
    };
    for (const Case& c :
         {Case{"a folder the user may write", 0777, true}, Case{"a folder that keeps others' files", 01777, false}}) {
        Team team("[Settings]\nKeepBackups=2\n");
        ASSERT_EQ(::chmod(team.dir.dir().c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(team.table.c_str(), kFirst, kFirst), 0);
        for (const std::string name : {"SITE.TBL.~1~", "SITE.TBL.~2~"}) {
            WriteFile(team.dir / name, "stale\n");
            ASSERT_EQ(::chown((team.dir / name).c_str(), kStranger, kStranger), 0);
        }
        const std::string before = ReadFile(team.table);
        const std::string said = As(kFirst, {kFirst}, [&] { return team.Save(0x889F); });
        if (c.saved) {
            EXPECT_EQ(said, "ok") << c.what;
            EXPECT_EQ(ReadFile(team.dir / "SITE.TBL.~1~"), before) << c.what;
            EXPECT_EQ(ReadFile(team.dir / "SITE.TBL.~2~"), "stale\n") << c.what;
            continue;
        }
        EXPECT_NE(said.find(FormatMessageText(Message(IDS_BACKUP_OF_ANOTHER_USER, {team.dir / "SITE.TBL.~1~"}))),
                  std::string::npos)
            << c.what << ": " << said;
        EXPECT_EQ(ReadFile(team.table), before) << c.what;
        for (const std::string name : {"SITE.TBL.~1~", "SITE.TBL.~2~"})
            EXPECT_EQ(ReadFile(team.dir / name), "stale\n") << c.what;
    }
}

// Writes of one table with `generations` copies kept, each setting 0x4F58 to the next PC code.
struct Generations {
    explicit Generations(int generations)
        : original(test::MakeTblFile({{0x4F58, 0x8140}})),
          table(test::LoadTableFile(dir, original, "T.TBL")),
          backups(BackupPathsOf(dir / "T.TBL", generations)) {}

    std::string Contents(int pc) const { return test::WithCodes(original, {{0x4F58, pc}}); }
    std::variant<FileStamp, Message> Save(int pc, TableWriteRecord* record = nullptr) {
        table.SetFilePcCode(0x4F58, static_cast<std::uint8_t>(pc >> 8), static_cast<std::uint8_t>(pc));
        return WriteTableFile(table, original.substr(table.FileHostCodeBytes().size()), dir / "T.TBL", backups, record);
    }
    // Every copy's name and contents: each name beside the table's but its own.
    std::map<std::string, std::string> Copies() const {
        std::map<std::string, std::string> copies;
        for (const std::string& name : Names(dir))
            if (name.starts_with("T.TBL") && name != "T.TBL") copies[name] = ReadFile(dir / name);
        return copies;
    }

    TempDir dir;
    std::string original;
    HostCodeTable table;
    std::vector<std::string> backups;
};

TEST(SharedTable, CopiesAreNumberedTheNewestFirstWithTheTablesMode) {
    // A private umask: the copies still take the table's mode.
    const mode_t umask = ::umask(077);
    struct Case {
        int generations;
        std::map<std::string, int> copies;  // after saves of 0x8141..0x8144: each name's PC code
    };
    const Case cases[] = {
        {1, {{"T.TBL~", 0x8143}}},
        {3, {{"T.TBL.~1~", 0x8143}, {"T.TBL.~2~", 0x8142}, {"T.TBL.~3~", 0x8141}}},
    };
    for (const Case& c : cases) {
        Generations g(c.generations);
        ASSERT_EQ(::chmod((g.dir / "T.TBL").c_str(), 0664), 0);
        for (int pc = 0x8141; pc <= 0x8144; ++pc)
            ASSERT_TRUE(std::holds_alternative<FileStamp>(g.Save(pc))) << c.generations;
        std::map<std::string, std::string> expected;
        for (const auto& [name, pc] : c.copies) expected[name] = g.Contents(pc);
        EXPECT_EQ(g.Copies(), expected) << c.generations;
        for (const auto& [name, pc] : c.copies) EXPECT_EQ(Stat(g.dir / name).st_mode & 0777, 0664u) << name;
        EXPECT_EQ(ReadFile(g.dir / "T.TBL"), g.Contents(0x8144));
    }
    ::umask(umask);
}

TEST(SharedTable, TheSettingsSayHowManyCopiesAreKept) {
    struct Case {
        const char* ini;
        const char* newest;  // the copy a save over the table makes, after the table's name
    };
    const Case cases[] = {
        {"", "~"},
        {"[Settings]\nKeepBackups=3\n", ".~1~"},
        {"[Settings]\nKeepBackups=1\n", "~"},
        {"[Settings]\nKeepBackups=0\n", nullptr},
        {"[Settings]\nKeepBackups=3\nKeepBackup=0\n", nullptr},
        {"[Settings]\nKeepBackups=many\n", "~"},
    };
    for (const Case& c : cases) {
        Team team(c.ini);
        ASSERT_FALSE(team.session->SetPcCode(0x4F58, 0x889F));
        EXPECT_EQ(team.session->PlanSave(team.table).backup, c.newest ? team.table + c.newest : "") << c.ini;
    }
}

// A record that, once the new table is synced, refuses or moves a folder in the table's place.
class Interfering : public TableWriteRecord {
public:
    Interfering(std::string target, bool refuse) : m_target(std::move(target)), m_refuse(refuse) {}
    std::optional<Message> Record(const std::string&, const FileStamp&) override {
        if (m_refuse) return Message(IDS_HISTORY_NOT_WRITTEN, {m_target, "refused"});
        ::rename(m_target.c_str(), (m_target + ".aside").c_str());
        ::mkdir(m_target.c_str(), 0700);
        return std::nullopt;
    }
    void Unrecord() override {
        ::rmdir(m_target.c_str());
        ::rename((m_target + ".aside").c_str(), m_target.c_str());
    }

private:
    std::string m_target;
    bool m_refuse;
};

TEST(SharedTable, ASaveThatFailsLeavesTheCopiesAsTheyWere) {
    for (const int generations : {1, 3}) {
        for (const bool refuse : {true, false}) {
            Generations g(generations);
            ASSERT_TRUE(std::holds_alternative<FileStamp>(g.Save(0x8141)));
            ASSERT_TRUE(std::holds_alternative<FileStamp>(g.Save(0x8142)));
            const auto copies = g.Copies();
            ASSERT_FALSE(copies.empty());
            Interfering record(g.dir / "T.TBL", refuse);
            EXPECT_TRUE(std::holds_alternative<Message>(g.Save(0x8143, &record))) << generations << refuse;
            EXPECT_EQ(g.Copies(), copies) << generations << refuse;
            EXPECT_EQ(ReadFile(g.dir / "T.TBL"), g.Contents(0x8142)) << generations << refuse;
        }
    }
}

}  // namespace
}  // namespace velmora
