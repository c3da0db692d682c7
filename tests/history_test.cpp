// A table's history: the entries' chain, the proof against the table file,
// and the entry written with the table (between the new table's sync and its
// rename) by the writer's rules.

#include "core/history/historyfile.h"
#include "core/history/historylog.h"
#include "core/session/tablesession.h"
#include "core/table/hostcodetable.h"
#include "core/table/tablesave.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <variant>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string HexDigest(const std::string& bytes) { return Sha256Hex(bytes); }

// before and after are whole file contents, of which only the size and digest are kept. The one
// change is fixed and has nothing to do with them, so tests that look at the changes set their
// own.
HistoryEntry Entry(const std::string& time, const std::string& before, const std::string& after) {
    HistoryEntry entry;
    entry.time = time;
    entry.user = "user";
    entry.uid = 1000;
    entry.machine = "host";
    entry.program = "velmora";
    entry.version = "1.0.0";
    entry.command = "--set";
    entry.sizeBefore = before.size();
    entry.sha256Before = HexDigest(before);
    entry.sizeAfter = after.size();
    entry.sha256After = HexDigest(after);
    entry.changes = {{0x4F58, 0x8ABF, 0x889F}};
    entry.previousLine = kNoPreviousLine;
    return entry;
}

// The lines of a chained history of `entries`.
std::vector<std::string> Chain(std::vector<HistoryEntry> entries) {
    std::vector<std::string> lines;
    std::string previous = kNoPreviousLine;
    for (HistoryEntry& entry : entries) {
        // The link has to be set before the line is made, because the line's digest, which the
        // next entry carries, covers it too.
        entry.previousLine = previous;
        lines.push_back(HistoryLine(entry));
        previous = LineDigest(lines.back());
    }
    return lines;
}

// The last line gets its newline as well; a history without it counts as cut short.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

TEST(HistoryEntry, ALineReadsBackAsTheEntryItWasAndRefusesAnythingElse) {
    HistoryEntry entry = Entry("2026-12-18T06:36:12Z", "a", "b");
    entry.reason = "tab\there, 漢字, \x01 and \"quotes\"";
    entry.changes.push_back({0x7FFE, 0xFCFB, 0x0A0D});  // a malformed cell's bytes as they are
    entry.previousNotCompleted = true;
    const std::string line = HistoryLine(entry);
    // Entries are separated by newlines, so one inside a line would split the entry in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Fixes the spelling, not only the meaning: keys in the order host, new, old and codes as four
    // upper-case hex digits. The chain's digests are taken over this text.
    EXPECT_NE(line.find("\"host\":\"7FFE\",\"new\":\"0A0D\",\"old\":\"FCFB\""), std::string::npos) << line;
    EXPECT_EQ(ParseHistoryLine(line), entry);

    const std::string bad[] = {
        "",
        "not json",
        "[1,2]",
        line.substr(0, line.size() - 1),
    };
    for (const std::string& text : bad) EXPECT_FALSE(ParseHistoryLine(text)) << text;
    // A field of another kind, or a code that is not four hex digits.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"uid\":1000", "\"uid\":\"1000\""},
             {"\"host\":\"7FFE\"", "\"host\":\"7FE\""},
             {"\"old\":\"FCFB\"", "\"old\":\"fcfb\""},
             {"\"reason\":", "\"reasons\":"},
         }) {
        // Each pair changes one spot of a line known to parse, so a refusal can only come from
        // that spot. Lower-case digits are refused too, which leaves a code a single spelling.
        std::string changed = line;
        const auto at = changed.find(from);
        // Makes sure the pattern is in the line; replace() at npos would throw.
        ASSERT_NE(at, std::string::npos) << from;
        changed.replace(at, from.size(), to);
        EXPECT_FALSE(ParseHistoryLine(changed)) << changed;
    }
}

// Three entries, the table going A -> B -> C; each fault of a history is named first.
TEST(HistoryProof, NamesTheFirstFault) {
    const std::string a = "A", b = "BB", c = "CCC";
    // The third entry takes the table back to A. A whole history therefore ends at tableA, while
    // tableC is the state before the last entry, as if that entry's table had never been put in
    // place.
    const auto lines = Chain({Entry("T1", a, b), Entry("T2", b, c), Entry("T3", c, a)});
    const FileDigest tableA{a.size(), HexDigest(a)}, tableC{c.size(), HexDigest(c)}, tableOther{5, HexDigest("other")};
    const auto edited = [&lines] {
        auto changed = lines;
        changed[0].replace(changed[0].find("\"user\""), 6, "\"user\" ");
        return changed;
    }();
    // The links of this chain are right, but T1 leaves the table as B and T2 starts from C. The
    // fault names T1, the last entry before the gap.
    const auto outsideBetween = Chain({Entry("T1", a, b), Entry("T2", c, a)});

    struct Case {
        const char* what;
        std::string text;
        FileDigest table;
        HistoryFault fault;
        // Counted from 1, and 0 when the fault is not about a line; those faults give the time of
        // an entry instead, except for an empty history, which has neither.
        int line = 0;
        std::string time = "";
    };
    // The broken line is the first whose link does not fit the line before it. With the second
    // line removed, the third stands at 2 and still carries the removed line's digest, so 2 is
    // named. Removing the last line breaks no link: the history then ends at C, and a table that
    // is A shows a change made outside, after T2.
    const Case cases[] = {
        {"whole", Joined(lines), tableA, HistoryFault::None},
        {"empty", "", tableA, HistoryFault::NoHistory},
        {"a line removed", Joined({lines[0], lines[2]}), tableA, HistoryFault::LineChanged, 2},
        {"the first removed", Joined({lines[1], lines[2]}), tableA, HistoryFault::LineChanged, 1},
        {"two swapped", Joined({lines[1], lines[0], lines[2]}), tableA, HistoryFault::LineChanged, 1},
        {"a line edited", Joined(edited), tableA, HistoryFault::LineChanged, 2},
        {"a line of no entry", Joined({lines[0], "{}", lines[1]}), tableA, HistoryFault::LineChanged, 2},
        {"the last cut short", Joined(lines).substr(0, Joined(lines).size() - 1), tableA, HistoryFault::LineChanged, 3},
        {"the last removed", Joined({lines[0], lines[1]}), tableA, HistoryFault::ChangedOutside, 0, "T2"},
        {"the file changed", Joined(lines), tableOther, HistoryFault::ChangedOutside, 0, "T3"},
        {"not completed", Joined(lines), tableC, HistoryFault::NotCompleted, 0, "T3"},
        {"changed between entries", Joined(outsideBetween), tableA, HistoryFault::ChangedOutside, 0, "T1"},
    };
    for (const Case& c : cases) {
        const HistoryProof proof = ProveHistory(ParseHistory(c.text), c.table);
        EXPECT_EQ(proof.fault, c.fault) << c.what;
        EXPECT_EQ(proof.line, c.line) << c.what;
        EXPECT_EQ(proof.time, c.time) << c.what;
        // There is a message exactly when there is a fault, and an empty history counts as one.
        EXPECT_EQ(proof.FaultMessage("T.TBL").has_value(), c.fault != HistoryFault::None) << c.what;
    }
}

TEST(HistoryLog, NewestFirstOneLineAChangeEscaped) {
    HistoryEntry first = Entry("T1", "a", "b"), second = Entry("T2", "b", "c");
    // Entries are listed newest first, but the changes within an entry keep their own order, so
    // 4141 comes before 4F58.
    first.changes = {{0x4141, 0x0001, 0x0002}, {0x4F58, 0x8ABF, 0x889F}};
    // Printed as they are, the newline would start a new row and the tab a new field, so both come
    // out as a backslash and a letter.
    second.reason = "line\nbreak\tand tab";
    second.command = "save";
    const std::vector<HistoryEntry> entries{first, second};
    EXPECT_EQ(HistoryLogLines(entries, std::nullopt),
              "T2\tuser\tsave\t4F58\t8ABF\t889F\tline\\nbreak\\tand tab\n"
              "T1\tuser\t--set\t4141\t0001\t0002\t\n"
              "T1\tuser\t--set\t4F58\t8ABF\t889F\t\n");
    // Who set a code last is the first line.
    EXPECT_EQ(HistoryLogLines(entries, 0x4F58).substr(0, 3), "T2\t");
    // Asking for a code picks single changes, not entries: the same entry's 4F58 is left out.
    EXPECT_EQ(HistoryLogLines(entries, 0x4141), "T1\tuser\t--set\t4141\t0001\t0002\t\n");
    EXPECT_EQ(HistoryLogLines(entries, 0x4242), "");
}

// A table file written through WriteTableFile with its history.
class HistoryWrite : public ::testing::Test {
protected:
    HistoryWrite()
        : original(test::MakeTblFile({{0x4F58, 0x8ABF}})), table(test::LoadTableFile(dir, original, "T.TBL")) {}

    std::string Path(const std::string& name) const {
        return std::filesystem::canonical(dir.path()).string() + "/" + name;
    }
    // What follows the host code bytes in the file. Save writes it back unchanged, so putting a
    // code back gives the original file again.
    std::string Tail() const { return original.substr(table.FileHostCodeBytes().size()); }

    // Sets host code 0x4F58 to `pc` and writes the table to `target`, made from `source`.
    std::variant<FileStamp, Message> Save(int pc, const std::string& target, const std::string& source,
                                          const std::string& reason = "") {
        // The code goes in as two bytes, high byte first: 0x889F becomes 0x88 and 0x9F.
        table.SetFilePcCode(0x4F58, static_cast<std::uint8_t>(pc >> 8), static_cast<std::uint8_t>(pc));
        HistoryEntry entry = NewHistoryEntry();
        entry.command = "--set";
        entry.reason = reason;
        // The entry is not told its changes; the recorder has the source's path and the new bytes
        // to find them from. It is made after the code is set, so that it sees the new bytes.
        HistoryRecorder recorder(std::move(entry), source, table.FileHostCodeBytes());
        return WriteTableFile(table, Tail(), target, "", &recorder);
    }
    // Reads both files from disk again, so it judges what was really written. The table file has
    // to exist, since the digest is used without a check.
    HistoryProof Prove(const std::string& file) const {
        return ProveHistory(ReadHistory(HistoryPathOf(file)), *DigestFile(file));
    }

    // The constructor uses dir and original to load table, so both must stay declared before it.
    TempDir dir;
    std::string original;
    HostCodeTable table;
};

TEST_F(HistoryWrite, EachSaveAppendsAChainedEntryOfTheCellsItChanged) {
    const std::string t = Path("T.TBL");
    ASSERT_TRUE(std::holds_alternative<FileStamp>(Save(0x889F, t, t, "first")));
    // Puts the first code back. The file ends as it began, but the history still grows by an
    // entry: the two changes do not cancel out.
    ASSERT_TRUE(std::holds_alternative<FileStamp>(Save(0x8ABF, t, t)));
    const HistoryRead read = ReadHistory(HistoryPathOf(t));
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].changes, (std::vector<HistoryChange>{{0x4F58, 0x8ABF, 0x889F}}));
    EXPECT_EQ(read.entries[1].changes, (std::vector<HistoryChange>{{0x4F58, 0x889F, 0x8ABF}}));
    EXPECT_EQ(read.entries[0].reason, "first");
    EXPECT_EQ(read.entries[0].sha256Before, HexDigest(original));
    EXPECT_EQ(read.entries[1].sha256After, HexDigest(original));
    EXPECT_TRUE(Prove(t).Whole());
    EXPECT_EQ(ReadFile(t), original);
}

TEST_F(HistoryWrite, UnderAnotherNameTheHistoryStartsAsACopyOfTheSources) {
    const std::string t = Path("T.TBL"), out = Path("OUT.TBL");
    ASSERT_TRUE(std::holds_alternative<FileStamp>(Save(0x889F, t, t)));
    const std::string sourceHistory = ReadFile(HistoryPathOf(t));
    ASSERT_TRUE(std::holds_alternative<FileStamp>(Save(0x8140, out, t)));
    const std::string copied = ReadFile(HistoryPathOf(out));
    // The copy has to match byte for byte, because the new entry's link is a digest of the last
    // copied line.
    EXPECT_EQ(copied.substr(0, sourceHistory.size()), sourceHistory);
    EXPECT_EQ(ReadFile(HistoryPathOf(t)), sourceHistory);  // the source's own stays as it was
    const HistoryRead read = ReadHistory(HistoryPathOf(out));
    ASSERT_EQ(read.entries.size(), 2u);
    // The old code is the one in the source, since OUT.TBL did not exist before this save.
    EXPECT_EQ(read.entries[1].changes, (std::vector<HistoryChange>{{0x4F58, 0x889F, 0x8140}}));
    EXPECT_TRUE(Prove(out).Whole());
    EXPECT_TRUE(Prove(t).Whole());
}

// Killed after the entry was appended and before the table took its place:
// the table is as it was, the history says the last entry was not completed,
// and the next save records that and makes the history whole again.
TEST_F(HistoryWrite, AKillBetweenTheEntryAndTheRenameLeavesAnEntryNotCompleted) {
    const std::string t = Path("T.TBL");
    ASSERT_TRUE(std::holds_alternative<FileStamp>(Save(0x889F, t, t)));
    const std::string saved = ReadFile(t);

    // Lets the real recorder append its entry and then ends the process inside WriteTableFile.
    // Exit code 9 means the entry was written, 1 that the recorder refused, and 0, further down,
    // that WriteTableFile returned. _exit runs no destructors or exit handlers, so nothing is
    // tidied up, just as after a kill.
    struct KilledAfterRecord : TableWriteRecord {
        HistoryRecorder* real;
        std::optional<Message> Record(const std::string& target, const FileStamp& after) override {
            if (!real->Record(target, after)) ::_exit(9);
            ::_exit(1);
        }
        void Unrecord() override {}
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Changes only the child's copy of the table; in the parent, 0x4F58 is still 0x889F.
        table.SetFilePcCode(0x4F58, 0x81, 0x40);
        HistoryRecorder recorder(NewHistoryEntry(), t, table.FileHostCodeBytes());
        KilledAfterRecord killed;
        killed.real = &recorder;
        WriteTableFile(table, Tail(), t, "", &killed);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(ReadFile(t), saved);
    // The file's digest is the one the last entry gives as before, not as after.
    EXPECT_EQ(Prove(t).fault, HistoryFault::NotCompleted);

    ASSERT_TRUE(std::holds_alternative<FileStamp>(Save(0x8ABF, t, t)));
    const HistoryRead read = ReadHistory(HistoryPathOf(t));
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_TRUE(read.entries[2].previousNotCompleted);
    // The mark goes on the new entry. Marking the unfinished one would change a line already
    // written and break the link to it.
    EXPECT_FALSE(read.entries[1].previousNotCompleted);
    EXPECT_TRUE(Prove(t).Whole());
}

// A history the writer may not append to stops the save: the table and the history stay as they were.
TEST_F(HistoryWrite, AHistoryThatCannotBeWrittenStopsTheSave) {
    const std::string t = Path("T.TBL"), elsewhere = Path("elsewhere");
    // Stands behind the symbolic link and the second name. It has to stay empty, which shows that
    // nothing was written through either of them.
    WriteFile(elsewhere, "");
    struct Case {
        const char* what;
        // Puts the obstacle at the path where the history would go.
        std::function<void(const std::string& history)> make;
        bool asRoot = false;
    };
    const Case cases[] = {
        {"a symbolic link", [&](const std::string& h) { std::filesystem::create_symlink(elsewhere, h); }},
        {"a folder", [](const std::string& h) { std::filesystem::create_directory(h); }},
        {"a second name", [&](const std::string& h) { std::filesystem::create_hard_link(elsewhere, h); }},
        {"another user's",
         [](const std::string& h) {
             WriteFile(h, "");
             ASSERT_EQ(::chown(h.c_str(), 4242, 4242), 0);
         },
         true},
    };
    // Once over the source itself and once to a name with no table yet, where "(none)" before and
    // after shows that the refused save created no file.
    for (const std::string& target : {t, Path("OUT.TBL")}) {
        for (const Case& c : cases) {
            // Only root can give a file to another user, so the case is skipped for others.
            if (c.asRoot && ::geteuid() != 0) continue;
            const std::string history = HistoryPathOf(target);
            c.make(history);
            const std::string before = std::filesystem::exists(target) ? ReadFile(target) : "(none)";
            const auto written = Save(0x889F, target, t);
            ASSERT_TRUE(std::holds_alternative<Message>(written)) << c.what << " " << target;
            EXPECT_EQ(std::get<Message>(written).id, IDS_HISTORY_NOT_WRITTEN) << c.what;
            EXPECT_EQ(std::filesystem::exists(target) ? ReadFile(target) : "(none)", before) << c.what;
            EXPECT_EQ(ReadFile(elsewhere), "") << c.what;
            // Clears the path for the next case, which could not create its link or folder over
            // this one. For a link this removes the link, not the file behind it.
            std::filesystem::remove(history);
        }
    }
    // Nothing else is left beside the tables.
    EXPECT_EQ(test::Names(dir), (std::set<std::string>{"T.TBL", "elsewhere", "temp.tbl"}));
}

// The window saves through the session: its entries say "save" and the
// reason last set, kept from save to save; a history the save cannot write
// leaves the table edited and its file as it was.
TEST(HistorySession, TheSavesOfTheWindowRecordTheirNoteAndStopWithoutAHistory) {
    TempDir dir;
    const std::string t = std::filesystem::canonical(dir.path()).string() + "/T.TBL";
    WriteFile(t, test::MakeTblFile({{0x4F58, 0x8ABF}}));
    test::RecordingSink sink;
    TableSession session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    ASSERT_EQ(session.Load(t, sink), LoadResult::Loaded);
    ASSERT_FALSE(session.SetPcCode(0x4F58, 0x889F));
    // Save answers with a message when it is refused and with nothing when it went through, so
    // ASSERT_FALSE means success here. No note is set yet, and the entry still says "save", with
    // an empty reason.
    ASSERT_FALSE(session.Save(t));
    // Set once for the two saves that follow; the third entry shows that the reason outlives the
    // first of them.
    session.SetHistoryNote("save", "typo");
    ASSERT_FALSE(session.SetPcCode(0x4141, 0x8140));
    ASSERT_FALSE(session.Save(t));
    ASSERT_FALSE(session.SetPcCode(0x4141, 0x8141));
    ASSERT_FALSE(session.Save(t));
    const HistoryRead read = ReadHistory(HistoryPathOf(t));
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].command, "save");
    EXPECT_EQ(read.entries[0].reason, "");
    EXPECT_EQ(read.entries[0].changes, (std::vector<HistoryChange>{{0x4F58, 0x8ABF, 0x889F}}));
    EXPECT_EQ(read.entries[2].reason, "typo");
    EXPECT_EQ(read.entries[2].changes, (std::vector<HistoryChange>{{0x4141, 0x8140, 0x8141}}));
    EXPECT_TRUE(ProveHistory(read, *DigestFile(t)).Whole());

    const std::string saved = ReadFile(t);
    std::filesystem::rename(HistoryPathOf(t), dir / "moved");
    // The link leads to this table's own whole history, so the refusal is for the link itself and
    // not for what it contains.
    std::filesystem::create_symlink(dir / "moved", HistoryPathOf(t));
    ASSERT_FALSE(session.SetPcCode(0x4141, 0x8142));
    const auto refused = session.Save(t);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->id, IDS_HISTORY_NOT_WRITTEN);
    // The change stays in the session and still counts as unsaved, so a refused save loses
    // nothing.
    EXPECT_TRUE(session.IsEdited());
    EXPECT_EQ(ReadFile(t), saved);
}

}  // namespace
}  // namespace velmora
