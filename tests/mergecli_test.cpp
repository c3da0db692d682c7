// --merge and --diff3 run as the program: the three tables from files, the
// conflicts and the summary, the statuses, the output refused over an input,
// and the program as git's merge driver of *.TBL.

#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WithCodes;
using test::WriteFile;

// Runs the built program through the shell and judges it by what a user sees: exit status, both
// output streams and the files left behind. The fixture gives each test its own scratch folder
// with a copy of the program and three tables made from one sample, so an expected table is
// spelled as that sample plus a few codes. Statuses tell results apart: 0 with no conflict left, 1
// with one left (or differences, for --diff), 2 for trouble. Within a test the runs build on each
// other's files, so their order matters.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class MergeCli : public ::testing::Test {
protected:
    // The members dir and old are declared below but are ready before this body runs; old must
    // stay after nothing it needs, while exe() needs dir.
    MergeCli() {
        std::filesystem::create_directory(dir / "bin");
        test::CopyProgram(VELMORA_EXE, exe());
        std::filesystem::permissions(exe(), std::filesystem::perms::owner_all);
        WriteFile(dir / "BASE.TBL", old);
        // Ours changed 4260 and 4F58; theirs 4260 another way, 4F58 the same way, and 7FFE.
        WriteFile(dir / "OURS.TBL", WithCodes(old, {{0x4260, 0x88A0}, {0x4F58, 0x889F}}));
        WriteFile(dir / "THEIRS.TBL", WithCodes(old, {{0x4260, 0x88A1}, {0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    }
    std::string exe() const { return dir / "bin/velmora"; }

    // The program in `dir` (or `cwd`) with `args`.
    Outcome Run(const std::string& args, const std::string& cwd = "") {
        // args goes in unquoted so the shell splits it, and a value with spaces needs its own
        // quotes. Relative table names resolve in the folder changed to, while out and err stay in
        // dir and are overwritten by the next run.
        const std::string cmd = "cd '" + (cwd.empty() ? dir.dir() : cwd) + "' && '" + exe() + "' " + args + " >'" +
                                (dir / "out") + "' 2>'" + (dir / "err") + "'";
        const int raw = std::system(cmd.c_str());
        // std::system gives a wait status, whose exit code can be read only after a normal exit.
        // The -1 otherwise matches no status a test expects.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    }

    TempDir dir;
    const std::string old = ReadFile(VELMORA_SAMPLE);
};

// --merge lists conflicts only, so this header lacks the 変更 column that --diff3 prints.
constexpr const char* kConflictHeader = "ﾎｽﾄｺｰﾄﾞ\tﾍﾞｰｽ\t自分\t相手\tﾍﾞｰｽの文字\t自分の文字\t相手の文字\n";
constexpr const char* kConflict4260 = "4260\t817C\t88A0\t88A1\t－\t唖\t娃\n";

TEST_F(MergeCli, Diff3ListsEveryChangedCode) {
    Outcome r = Run("--diff3 BASE.TBL OURS.TBL THEIRS.TBL");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "ﾎｽﾄｺｰﾄﾞ\t変更\tﾍﾞｰｽ\t自分\t相手\tﾍﾞｰｽの文字\t自分の文字\t相手の文字\n"
              "4260\tconflict\t817C\t88A0\t88A1\t－\t唖\t娃\n"
              "4F58\tboth\t8ABF\t889F\t889F\t漢\t亜\t亜\n"
              "7FFE\ttheirs\tFCFC\tFCFC\t8ABF\t\t\t漢\n");
    // With the same file on both sides 4260 and 4F58 are still changed, but alike, so the status
    // is 0: it reports conflicts, not changes.
    r = Run("--diff3 BASE.TBL OURS.TBL OURS.TBL");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.status, 0);
    r = Run("--diff3 BASE.TBL OURS.TBL MISSING.TBL");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

TEST_F(MergeCli, MergeWritesOutOrOursAndSaysWhatItTook) {
    // A conflict left: written with ours's code, status 1, the conflict on stdout.
    Outcome r = Run("--merge BASE.TBL OURS.TBL THEIRS.TBL OUT.TBL --reason 'from the branch'");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, std::string(kConflictHeader) + kConflict4260);
    EXPECT_NE(r.err.find("自分から 0件、相手から 1件、両方同じ 1件、競合 1件（うち解決 0件）"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("7FFE\tuser-area\t8ABF"), std::string::npos) << r.err;  // the finding the merge made
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary tables.
    EXPECT_TRUE(ReadFile(dir / "OUT.TBL") == WithCodes(old, {{0x4260, 0x88A0}, {0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    EXPECT_NE(ReadFile(dir / "OUT.TBL.history").find(R"("resolved":[{"host":"4260","took":"unresolved"}])"),
              std::string::npos);

    // Resolved: --resolve before --take. OUT left out writes OURS in place (as git's
    // driver does): no OURS~, and the history appended only where there is one.
    r = Run("--merge BASE.TBL OUT.TBL THEIRS.TBL --resolve 4260=8140 --take theirs");
    EXPECT_EQ(r.status, 0) << r.err;
    // OUT.TBL is now the ours side and holds 88A0 at 4260, so that cell conflicts again. Neither
    // side has 8140, and --take theirs alone would give 88A1, so the result shows which option
    // won.
    EXPECT_TRUE(ReadFile(dir / "OUT.TBL") == WithCodes(old, {{0x4260, 0x8140}, {0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    const std::string history = ReadFile(dir / "OUT.TBL.history");
    EXPECT_NE(history.find(R"("command":"--merge")"), std::string::npos);
    EXPECT_NE(history.find(R"("resolved":[{"host":"4260","took":"8140"}])"), std::string::npos) << history;
    EXPECT_EQ(Run("--log OUT.TBL").status, 0);
    r = Run("--merge BASE.TBL OURS.TBL THEIRS.TBL --take base");
    EXPECT_EQ(r.status, 0) << r.err;
    // Base's code at 4260 is the sample's own 817C, so that cell is not among the changes expected
    // here.
    EXPECT_TRUE(ReadFile(dir / "OURS.TBL") == WithCodes(old, {{0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    for (const char* litter : {"OURS.TBL~", "OURS.TBL.history", "OUT.TBL~"})
        EXPECT_FALSE(std::filesystem::exists(dir / litter)) << litter;
}

TEST_F(MergeCli, TroubleWritesNothing) {
    // With OUT left out the merge writes OURS, so each refused run is checked against these bytes.
    const std::string ours = ReadFile(dir / "OURS.TBL");
    for (const char* args : {
             "--merge BASE.TBL OURS.TBL THEIRS.TBL THEIRS.TBL",  // over an input other than OURS
             "--merge BASE.TBL OURS.TBL THEIRS.TBL BASE.TBL",
             "--merge BASE.TBL OURS.TBL THEIRS.TBL --resolve 4260=mine",
             "--merge BASE.TBL OURS.TBL THEIRS.TBL --resolve 4F58=ours",  // no conflict there
             "--merge BASE.TBL OURS.TBL MISSING.TBL",
         }) {
        SCOPED_TRACE(args);
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err, "");
        EXPECT_TRUE(ReadFile(dir / "OURS.TBL") == ours);
        EXPECT_FALSE(std::filesystem::exists(dir / "OURS.TBL.history"));
    }
    // Wrong usage: --merge with a table too few, --diff3 with an output or a choice it does not
    // take, and a side that does not exist.
    for (const char* args : {"--merge BASE.TBL OURS.TBL", "--diff3 BASE.TBL OURS.TBL THEIRS.TBL OUT.TBL",
                             "--merge BASE.TBL OURS.TBL THEIRS.TBL --take mine", "--diff3 B O T --take ours"})
        EXPECT_EQ(Run(args).status, 2) << args;
}

TEST_F(MergeCli, ApplyResolvesConflictsAsTheMergeDoes) {
    // The site changed 4F58 and 7FFE from the sample; the new base changed 4F58 too.
    WriteFile(dir / "SITE.TBL", WithCodes(old, {{0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    // The difference says 4F58 went from 8ABF to 889F, but this table holds 88A1, which is
    // neither, so that line conflicts. 7FFE still holds the sample's code, so its line can be
    // applied.
    WriteFile(dir / "NEW.TBL", WithCodes(old, {{0x4F58, 0x88A1}}));
    Outcome r = Run("--diff SITE.TBL BASE.TBL");
    ASSERT_EQ(r.status, 1);
    WriteFile(dir / "site.diff", r.out);
    // The difference's own line with the code and character the table holds now added at the end.
    const std::string conflict = "4F58\tchanged\t889F\t亜\t8ABF\t漢\t88A1\t娃\n";

    // Refused: what it would have applied, not "applied 0".
    r = Run("--apply site.diff NEW.TBL OUT.TBL");
    EXPECT_EQ(r.status, 1);
    // Cuts off the header line, so the comparison also fails if anything but the one conflict is
    // listed.
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), conflict);
    EXPECT_NE(r.err.find("適用予定 1件、適用済み 0件、競合 1件"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("適用 0件"), std::string::npos) << r.err;
    // Unlike --merge, which writes ours's code for an open conflict, --apply writes nothing until
    // every conflict has a choice.
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TBL"));

    struct Case {
        const char* choice;
        int at4F58;
    };
    // Ours is the table's 88A1, theirs the line's 889F, base the line's reference 8ABF. The last
    // case gives 8140, so --resolve goes before --take here too.
    for (const Case& c : {Case{"--take ours", 0x88A1}, Case{"--take theirs", 0x889F}, Case{"--take base", 0x8ABF},
                          Case{"--resolve 4F58=8140 --take theirs", 0x8140}}) {
        SCOPED_TRACE(c.choice);
        // Each case must write its own file, not pass on the one before.
        std::filesystem::remove(dir / "OUT.TBL");
        r = Run(std::string("--apply site.diff NEW.TBL OUT.TBL ") + c.choice);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), conflict);
        EXPECT_NE(r.err.find("7FFE\tuser-area\t8ABF"), std::string::npos) << r.err;  // the finding it made
        EXPECT_TRUE(ReadFile(dir / "OUT.TBL") == WithCodes(old, {{0x4F58, c.at4F58}, {0x7FFE, 0x8ABF}}));
    }
    // 7FFE applies without a conflict, so there is nothing to resolve; the next run names no
    // choice at all.
    EXPECT_EQ(Run("--apply site.diff NEW.TBL OUT2.TBL --resolve 7FFE=ours").status, 2);
    EXPECT_EQ(Run("--apply site.diff NEW.TBL OUT2.TBL --resolve 7FFE").status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT2.TBL"));
}

TEST_F(MergeCli, GitMergesTablesThroughTheDriver) {
    if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs git";
    const std::string repo = dir / "repo";
    std::filesystem::create_directory(repo);
    // The identity covers only the first git command in args, so a second one after && has to
    // repeat it.
    const auto git = [&](const std::string& args) {
        return test::Shell("cd '" + repo + "' && git -c user.name=t -c user.email=t@t " + args + " 2>&1");
    };
    ASSERT_EQ(git("init -q -b main").first, 0);
    // Git fills in %O, %A and %B with the base, ours and theirs files, and expects the result in
    // %A. That is why no output is named; a nonzero status tells git of a conflict.
    ASSERT_EQ(git("config merge.velmora.driver \"'" + exe() + "' --merge %O %A %B\"").first, 0);
    WriteFile(repo + "/.gitattributes", "*.TBL merge=velmora\n");
    WriteFile(repo + "/SITE.TBL", old);
    ASSERT_EQ(git("add . && git -c user.name=t -c user.email=t@t commit -qm base").first, 0);
    // Each branch starts from main, so main's table is the base of both merges below. An ASSERT in
    // here leaves only the lambda, not the test.
    const auto commitOn = [&](const std::string& branch, const std::vector<std::pair<int, int>>& codes) {
        ASSERT_EQ(git("checkout -q -b " + branch + " main").first, 0);
        WriteFile(repo + "/SITE.TBL", WithCodes(old, codes));
        ASSERT_EQ(git("commit -qam " + branch).first, 0);
    };
    commitOn("a", {{0x4260, 0x88A0}});
    commitOn("b", {{0x7FFE, 0x8ABF}});
    commitOn("c", {{0x4260, 0x88A1}});

    // Different cells: merged cleanly.
    ASSERT_EQ(git("checkout -q a").first, 0);
    auto [status, out] = git("merge -q --no-edit b");
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(ReadFile(repo + "/SITE.TBL") == WithCodes(old, {{0x4260, 0x88A0}, {0x7FFE, 0x8ABF}}));
    EXPECT_EQ(git("status --porcelain --ignored").second, "");  // no copy or history of git's own files left

    // The same cell both ways: git reports the conflict, ours's code stays.
    std::tie(status, out) = git("merge --no-edit c");
    // Branch a now holds the result of the first merge, so 7FFE must survive this one while 88A0
    // meets 88A1 at 4260.
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("CONFLICT"), std::string::npos) << out;
    EXPECT_NE(out.find(kConflict4260), std::string::npos) << out;
    EXPECT_TRUE(ReadFile(repo + "/SITE.TBL") == WithCodes(old, {{0x4260, 0x88A0}, {0x7FFE, 0x8ABF}}));
    EXPECT_NE(git("status --porcelain").second.find("UU SITE.TBL"), std::string::npos);
}

}  // namespace
}  // namespace velmora
