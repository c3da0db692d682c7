// The table's history as the command line writes it (--set, --apply,
// --import) and reads it (--log): the program copied into a scratch folder
// and started there.

#include "core/history/historyfile.h"
#include "core/system/message.h"
#include "core/system/sha256.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

class HistoryCli : public ::testing::Test {
protected:
    HistoryCli() {
        test::CopyProgram(VELMORA_EXE, dir / "velmora");
        std::filesystem::permissions(dir / "velmora", std::filesystem::perms::owner_all);
        std::filesystem::copy_file(VELMORA_SAMPLE, file);
    }

    Outcome Start(const std::string& args) {
        const std::string cmd =
            "'" + (dir / "velmora") + "' " + args + " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    }
    static std::string Message(int id, std::vector<MsgArg> args) {
        return ToDisplayLineBreaks(FormatText(LoadString(id), args)) + "\n";
    }
    static std::string UserName() {
        const passwd* pw = ::getpwuid(::geteuid());
        return pw ? pw->pw_name : std::to_string(::geteuid());
    }

    TempDir dir;
    const std::string file = dir / "IBM939.TBL";
    const std::string out = dir / "OUT.TBL";
};

TEST_F(HistoryCli, SetWithAReasonThenLogPrintsTheChangeAndProvesIt) {
    const Outcome set = Start("--set '" + out + "' '" + file + "' 4F58=889F --reason 'new kanji\tform'");
    ASSERT_LE(set.status, 1) << set.err;
    const Outcome log = Start("--log '" + out + "'");
    EXPECT_EQ(log.status, 0) << log.err;
    EXPECT_EQ(log.err, "");
    ASSERT_EQ(log.out.find('\n'), log.out.size() - 1) << log.out;  // one line
    const auto fields = Fields(log.out.substr(0, log.out.size() - 1));
    ASSERT_EQ(fields.size(), 7u) << log.out;
    EXPECT_EQ(fields[0].size(), 20u) << fields[0];  // 2026-12-18T06:36:12Z
    EXPECT_EQ(fields[0].back(), 'Z');
    EXPECT_EQ(fields[1], UserName());
    EXPECT_EQ(fields[2], "--set");
    EXPECT_EQ(fields[3], "4F58");
    EXPECT_EQ(fields[4], "8ABF");
    EXPECT_EQ(fields[5], "889F");
    EXPECT_EQ(fields[6], "new kanji\\tform");  // escaped as --dump escapes
    // Only the code asked for.
    EXPECT_EQ(Start("--log '" + out + "' 4F58").out, log.out);
    const Outcome other = Start("--log '" + out + "' 4141");
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.out, "");
    // The source had no history and still has none.
    EXPECT_FALSE(std::filesystem::exists(HistoryPathOf(file)));
    const Outcome none = Start("--log '" + file + "'");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, Message(IDS_HISTORY_NONE, {file}));
}

TEST_F(HistoryCli, LogNamesAByteEditedOutsideAndALineDeleted) {
    ASSERT_LE(Start("--set '" + out + "' '" + file + "' 4F58=889F").status, 1);
    ASSERT_LE(Start("--set '" + out + "' '" + out + "' 4141=8140 --reason second").status, 1);
    const Outcome whole = Start("--log '" + out + "'");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto newest = Fields(whole.out.substr(0, whole.out.find('\n')));
    ASSERT_EQ(newest.size(), 7u) << whole.out;
    ASSERT_EQ(newest[6], "second");  // the newest first
    const std::string time = newest[0];

    // A byte of the table edited outside.
    const std::string saved = ReadFile(out);
    std::string edited = saved;
    edited[100] ^= 1;
    WriteFile(out, edited);
    const Outcome outside = Start("--log '" + out + "'");
    EXPECT_EQ(outside.status, 1);
    EXPECT_EQ(outside.out, whole.out);
    EXPECT_EQ(outside.err, Message(IDS_HISTORY_CHANGED_OUTSIDE, {out, time}));
    WriteFile(out, saved);

    // The first line of the history deleted.
    const std::string history = ReadFile(HistoryPathOf(out));
    WriteFile(HistoryPathOf(out), history.substr(history.find('\n') + 1));
    const Outcome deleted = Start("--log '" + out + "'");
    EXPECT_EQ(deleted.status, 1);
    EXPECT_EQ(deleted.err, Message(IDS_HISTORY_LINE_CHANGED, {HistoryPathOf(out), 1LL}));
}

// --import onto an existing file appends to its history; --apply to another
// name starts from the base's history. Each names its command.
TEST_F(HistoryCli, ImportAndApplyRecordTheirCommands) {
    ASSERT_LE(Start("--set '" + out + "' '" + file + "' 4F58=889F").status, 1);
    const std::string csv = dir / "SITE.csv", diff = dir / "ours.diff", applied = dir / "APPLIED.TBL";
    ASSERT_EQ(Start("--export csv '" + csv + "' '" + out + "'").status, 0);
    ASSERT_LE(Start("--set '" + out + "' '" + out + "' 4F58=8ABF").status, 1);
    Outcome r = Start("--import csv '" + csv + "' '" + out + "' --reason back");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Start("--log '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string newest = r.out.substr(0, r.out.find('\n') + 1);
    EXPECT_EQ(newest.substr(newest.find('\t')), "\t" + UserName() + "\t--import\t4F58\t8ABF\t889F\tback\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);

    const Outcome d = Start("--diff '" + out + "' '" + file + "'");
    ASSERT_EQ(d.status, 1);
    WriteFile(diff, d.out);
    r = Start("--apply '" + diff + "' '" + file + "' '" + applied + "' --reason ours");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Start("--log '" + applied + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find('\t'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find('\t')), "\t" + UserName() + "\t--apply\t4F58\t8ABF\t889F\tours\n");
}

TEST_F(HistoryCli, TroubleAndUsage) {
    const Outcome missing = Start("--log '" + (dir / "none.TBL") + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err, "");
    for (const std::string args : {"--log", "--log T 4F5", "--dump T --reason x", "--log T --reason x"})
        EXPECT_EQ(Start(args).status, 2) << args;
}

TEST_F(HistoryCli, HistoryOffInTheSettingsWritesNone) {
    WriteFile(dir / "Velmora.INI", "[Settings]\nHistory=0\n");
    ASSERT_LE(Start("--set '" + out + "' '" + file + "' 4F58=889F").status, 1);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(HistoryPathOf(out)));
}

// A --set killed at any moment leaves the old table or the new one, and a
// history that either proves the file or says its last entry did not complete;
// the next write goes on from there.
TEST_F(HistoryCli, AKilledSetLeavesOldOrNewAndAHistoryThatSaysWhich) {
    ASSERT_LE(Start("--set '" + out + "' '" + file + "' 4141=8140").status, 1);
    // What each of the two values makes of the table, written apart from it.
    const std::string spare = dir / "SPARE.TBL";
    std::map<std::string, std::string> tableOf;  // PC code -> the table's bytes
    for (const std::string pc : {"8140", "8141"}) {
        ASSERT_LE(Start("--set '" + spare + "' '" + out + "' 4141=" + pc).status, 1);
        tableOf[pc] = ReadFile(spare);
    }
    ASSERT_EQ(ReadFile(out), tableOf["8140"]);
    int notCompleted = 0, changed = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string before = ReadFile(out);
        const std::string pc = before == tableOf["8140"] ? "8141" : "8140";
        // Killed from at once to after the run would have ended (a few tens of milliseconds).
        const std::string delay = std::to_string(0.001 + 0.0015 * i);
        test::Shell("timeout -s KILL " + delay + " '" + (dir / "velmora") + "' --set '" + out + "' '" + out +
                    "' 4141=" + pc + " --reason r" + std::to_string(i) + " >/dev/null 2>&1");
        const std::string after = ReadFile(out);
        ASSERT_TRUE(after == before || after == tableOf[pc]) << "killed after " << delay << " s";
        changed += after != before;
        const HistoryRead history = ReadHistory(HistoryPathOf(out));
        const auto digest = DigestFile(out);
        ASSERT_TRUE(digest);
        const HistoryProof proof = ProveHistory(history, *digest);
        ASSERT_TRUE(proof.Whole() || proof.fault == HistoryFault::NotCompleted)
            << "killed after " << delay << " s: " << FormatMessageText(*proof.FaultMessage(out));
        notCompleted += proof.fault == HistoryFault::NotCompleted;
    }
    std::cout << "changed " << changed << " times, not completed " << notCompleted << " times of 60\n";
    // The next write completes, and says what it found.
    const std::string pc = ReadFile(out) == tableOf["8140"] ? "8141" : "8140";
    ASSERT_LE(Start("--set '" + out + "' '" + out + "' 4141=" + pc).status, 1);
    const Outcome log = Start("--log '" + out + "'");
    EXPECT_EQ(log.status, 0) << log.err;
}

// With the program as git's text conversion of tables, `git diff` shows a
// table's changes as cell lines, past the grid too.
TEST_F(HistoryCli, GitShowsATablesChangesAsCellLines) {
    const std::string repo = dir / "repo";
    std::filesystem::create_directory(repo);
    const std::string git = "cd '" + repo + "' && HOME='" + dir.path().string() + "' GIT_CONFIG_NOSYSTEM=1 git ";
    ASSERT_EQ(
        test::Shell(git + "init -q && " + git + "config user.email a@example.com && " + git + "config user.name a && " +
                    git + "config diff.velmora.textconv \"'" + (dir / "velmora") + "' --dump --all\" 2>&1")
            .first,
        0);
    WriteFile(repo + "/.gitattributes", "*.TBL diff=velmora merge=velmora\n");
    std::filesystem::copy_file(file, repo + "/SITE.TBL");
    ASSERT_EQ(test::Shell(git + "add . && " + git + "commit -qm base 2>&1").first, 0);
    ASSERT_LE(Start("--set '" + repo + "/SITE.TBL' '" + repo + "/SITE.TBL' 4F58=889F 7F41=F040").status, 1);
    const auto [status, diff] = test::Shell(git + "diff -- SITE.TBL 2>&1");
    ASSERT_EQ(status, 0) << diff;
    EXPECT_NE(diff.find("\n-4F58\t8ABF\t"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\n+4F58\t889F\t"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\n+7F41\tF040\t"), std::string::npos) << diff;
    EXPECT_EQ(diff.find("Binary files"), std::string::npos) << diff;
}

}  // namespace
}  // namespace velmora
