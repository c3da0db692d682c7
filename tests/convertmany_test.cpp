// --convert of many host data files into a folder, the summaries naming the
// table and the part converted, the host code page a site requires, and the
// site's settings file read by a program run per user.

#include "core/system/sha256.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

// What one run of the program left behind: its exit status, with -1 standing for a run that did
// not exit normally, and everything it wrote to its two streams.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A portable copy of the program in a scratch folder, with a few host data files.
class ConvertMany : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test starts with its own program copy,
    // inputs and empty `out` folder.
    ConvertMany() {
        test::CopyProgram(VELMORA_EXE, exe());
        // This replaces the copy's permissions instead of adding to them, so group and others have
        // none. The test that runs as another user has to grant them again.
        fs::permissions(exe(), fs::perms::owner_all);
        fs::create_directories(dir / "in");
        fs::create_directories(dir / "out");
        WriteFile(dir / "in/a", "\xC1\x0E\x4F\x58\x40\x40\x0F\x81");   // A漢　a
        // Seven bytes: one single-byte character, then two double-byte codes between 0E and 0F.
        // The first code starts at offset 2, which is the offset the summary must report.
        WriteFile(dir / "in/b", "\xC1\x0E\x41\xFF\x75\x75\x0F");       // two substitutes, the first at 2
        WriteFile(dir / "c.dat", "\x81\x82\x83");                      // abc, or ｱｲｳ in code page 930
        WriteFile(dir / "fixed", "\xC1\xC2\xC3\x0E\x4F\x58\xC1\xC2");  // in records of 3: two end early
    }
    std::string exe() const { return dir / "velmora"; }

    // Runs the copy through the shell and waits for it. `prefix` is put directly before the quoted
    // program path, so it must end in a space. The calling shell opens the redirections, so a
    // program started as another user needs no write access to the scratch folder. Each run
    // overwrites the two capture files.
    Outcome Start(const std::string& args, const std::string& prefix = "") {
        const std::string cmd =
            prefix + "'" + exe() + "' " + args + " >'" + (dir / "stdout") + "' 2>'" + (dir / "stderr") + "'";
        const int raw = std::system(cmd.c_str());
        // `std::system` returns a raw wait status, which has to be unpacked. A program ended by a
        // signal gives -1, which matches none of the expected statuses.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "stdout"), ReadFile(dir / "stderr")};
    }

    // The line that names the table: the sample, `page`, its digest.
    static std::string Source(int page) {
        // Only the first 16 hex digits of the digest are shown. The sample's path is joined in as
        // an adjacent literal, so the macro must expand to a string literal.
        return "変換表：" VELMORA_SAMPLE "（ｺｰﾄﾞﾍﾟｰｼﾞ " + std::to_string(page) + "、SHA-256：" +
               Sha256Hex(ReadFile(VELMORA_SAMPLE)).substr(0, 16) + "）\n";
    }
    // `/` binds tighter than `+`, so the full path is built first and the counts are appended to
    // it.
    std::string Summary(const std::string& name, const std::string& counts) const {
        return dir / name + ": " + counts + "\n";
    }

    TempDir dir;
};

TEST_F(ConvertMany, EachFileToTheFolderWithALineOfItsOwn) {
    // The tail of a summary without errors. It begins in the middle of a phrase, because the
    // literals below stop just before the record count.
    const std::string clean = "ﾚｺｰﾄﾞ 0、最初の誤り なし";
    struct Case {
        std::string args;
        int status;
        std::string err;
        std::vector<std::pair<std::string, std::string>> outputs;
    };
    // Status 1 means converted with errors, 0 without any. The last case cuts 8 bytes into records
    // of 3: ABC, then 0E 4F 58 with no closing 0F, then only two bytes. Records 2 and 3 therefore
    // end early, and the first error is reported as record 2, counted from 1, at file offset 3,
    // counted from 0. The table line comes once, after the lines of all inputs.
    const Case cases[] = {
        {"'" + dir / "in/a" + "' '" + dir / "in/b" + "' '" + dir / "c.dat" + "'",
         1,
         Summary("in/a", "8ﾊﾞｲﾄ、4文字、代替文字 0、途中で終わる" + clean) +
             Summary("in/b", "7ﾊﾞｲﾄ、3文字、代替文字 2、途中で終わるﾚｺｰﾄﾞ 0、最初の誤り ｵﾌｾｯﾄ 2") +
             Summary("c.dat", "3ﾊﾞｲﾄ、3文字、代替文字 0、途中で終わる" + clean) + Source(939),
         {{"a.txt", "A漢\u3000a"}, {"b.txt", "A\uFFFD\uFFFD"}, {"c.dat.txt", "abc"}}},
        {"'" + dir / "c.dat" + "' '" + dir / "in/a" + "' --code-page 930 --to cp932",
         0,
         Summary("c.dat", "3ﾊﾞｲﾄ、3文字、代替文字 0、途中で終わる" + clean) +
             Summary("in/a", "8ﾊﾞｲﾄ、4文字、代替文字 0、途中で終わる" + clean) + Source(930),
         {{"c.dat.txt", "\xB1\xB2\xB3"}, {"a.txt", "A\x8A\xBF\x81\x40\xB1"}}},
        {"'" + dir / "fixed" + "' --record-length 3 --jobs 2",
         1,
         Summary("fixed", "8ﾊﾞｲﾄ、6文字、代替文字 0、途中で終わるﾚｺｰﾄﾞ 2、最初の誤り ﾚｺｰﾄﾞ 2 のｵﾌｾｯﾄ 3") + Source(939),
         {{"fixed.txt", "ABC\n漢\nAB\n"}}},
    };
    for (const Case& c : cases) {
        // The cases write some of the same names, such as a.txt. Without an emptied folder the
        // second case would be refused, since an existing output is not replaced without --force.
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        const Outcome r = Start("--convert '" VELMORA_SAMPLE "' " + c.args + " --output-dir '" + dir / "out" + "'");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        for (const auto& output : c.outputs) EXPECT_EQ(ReadFile(dir / "out/" + output.first), output.second) << c.args;
    }
    // A folder not there yet is made (its parent is not); one that cannot be is trouble, nothing converted.
    fs::remove_all(dir / "out");
    // Ends inside an open quote, which the callers close after adding the folder.
    const std::string input = " '" + dir / "c.dat" + "' --output-dir '";
    EXPECT_EQ(Start("--convert '" VELMORA_SAMPLE "'" + input + dir / "out" + "'").status, 0);
    EXPECT_EQ(ReadFile(dir / "out/c.dat.txt"), "abc");
    const Outcome none = Start("--convert '" VELMORA_SAMPLE "'" + input + dir / "no/out" + "'");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find(dir / "no/out"), std::string::npos) << none.err;
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(ConvertMany, AnExistingOutputIsReplacedOnlyWithForce) {
    WriteFile(dir / "out/a.txt", "old");
    // A folder under the output's name: it counts as existing without --force, and cannot be
    // replaced by a file even with it.
    fs::create_directory(dir / "out/c.dat.txt");
    const std::string inputs = "'" + dir / "in/a" + "' '" + dir / "c.dat" + "' '" + dir / "in/missing" + "'";
    const std::string args = "--convert '" VELMORA_SAMPLE "' " + inputs + " --output-dir '" + dir / "out" + "'";

    // Each file is tried; what could not be done is trouble.
    const Outcome kept = Start(args);
    EXPECT_EQ(kept.status, 2);
    // The whole text is compared, so the messages must follow the order of the inputs, and the
    // table line closes them even though nothing was converted.
    EXPECT_EQ(kept.err, "出力ﾌｧｲﾙ「" + dir / "out/a.txt" +
                            "」はすでにあります。上書きするには --force を指定して下さい。\n" + "出力ﾌｧｲﾙ「" +
                            dir / "out/c.dat.txt" + "」はすでにあります。上書きするには --force を指定して下さい。\n" +
                            "ﾎｽﾄﾃﾞｰﾀﾌｧｲﾙ「" + dir / "in/missing" +
                            "」がｵｰﾌﾟﾝできません。\nNo such file or directory\n" + Source(939));
    EXPECT_EQ(ReadFile(dir / "out/a.txt"), "old");

    const Outcome forced = Start(args + " --force");
    EXPECT_EQ(forced.status, 2);
    // The status is still 2 for the other two inputs, but their failure does not hold back this
    // one.
    EXPECT_EQ(ReadFile(dir / "out/a.txt"), "A漢\u3000a");
    EXPECT_NE(forced.err.find("出力ﾌｧｲﾙ「" + dir / "out/c.dat.txt" + "」が書き込めません。\n"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir / "out/c.dat.txt"));
    EXPECT_FALSE(fs::exists(dir / "out/missing.txt"));

    fs::remove(dir / "out/c.dat.txt");
    // With the blocking folder and the missing input both out of the way, the same options end in
    // 0.
    EXPECT_EQ(Start("--convert '" VELMORA_SAMPLE "' '" + dir / "in/a" + "' '" + dir / "c.dat" +
                    "' --force --output-dir '" + dir / "out" + "'")
                  .status,
              0);
    EXPECT_EQ(ReadFile(dir / "out/c.dat.txt"), "abc");
}

TEST_F(ConvertMany, ASiteThatRequiresTheCodePageIsToldOne) {
    // Compared with all of stderr below, so a refused run may print neither a summary nor the
    // table line.
    const std::string refusal =
        "ﾎｽﾄのｺｰﾄﾞﾍﾟｰｼﾞが指定されていません (設定 RequireCodePage=1)。\n"
        "--code-page N (930, 939, 1390, 1399) で指定するか、設定ﾌｧｲﾙの HostCodePage に書いて下さい。\n";
    struct Case {
        std::string ini, args;
        int status;
        std::string out;
    };
    // The bytes of c.dat read as ｱｲｳ under 930 and as abc under 939, so the output shows which
    // page was used. The last case shows that 939 applies when no page is named and none is
    // required.
    const Case cases[] = {
        {"RequireCodePage=1\n", "", 2, ""},
        {"RequireCodePage=1\n", "--output-dir '" + dir / "out" + "'", 2, ""},
        {"RequireCodePage=1\n", "--code-page 930", 0, "ｱｲｳ"},
        {"RequireCodePage=1\nHostCodePage=939\n", "", 0, "abc"},
        {"RequireCodePage=0\n", "", 0, "abc"},
    };
    for (const Case& c : cases) {
        // Written beside the program copy and replaced whole each time, so no setting carries over
        // from the case before.
        WriteFile(dir / "Velmora.INI", "[Settings]\n" + c.ini);
        const Outcome r = Start("--convert '" VELMORA_SAMPLE "' '" + dir / "c.dat" + "' " + c.args);
        EXPECT_EQ(r.status, c.status) << c.ini << c.args;
        EXPECT_EQ(r.out, c.out) << c.ini << c.args;
        if (c.status == 2) {
            EXPECT_EQ(r.err, refusal) << c.ini << c.args;
        }
    }
    // The second case named this folder, and its refusal must come before any output is written.
    EXPECT_FALSE(fs::exists(dir / "out/c.dat.txt"));
}

TEST_F(ConvertMany, APartsSummaryNamesItsFileAndRange) {
    // Offset 2 for 5 bytes covers 4F 58 40 40 0F. The 0E that opens the double-byte text lies at
    // offset 1, outside the range, yet the bytes must still be read as double-byte.
    const Outcome r = Start("--convert '" VELMORA_SAMPLE "' '" + dir / "in/a" + "' --byte-range 2 5 --code-page 1390");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "漢\u3000");
    const std::string piece = "変換した部分：" + dir / "in/a" + " のｵﾌｾｯﾄ 2 から 5ﾊﾞｲﾄ\n";
    // Keeps the subtraction below from wrapping around when the output is shorter than expected.
    // Only the end of stderr is compared; what precedes these two lines is left open.
    ASSERT_GE(r.err.size(), piece.size() + Source(1390).size());
    EXPECT_EQ(r.err.substr(r.err.size() - piece.size() - Source(1390).size()), piece + Source(1390));
}

// Installed or not, a program its user may not write beside reads the site's
// file: the site's locked code page wins over the user's own setting.
TEST_F(ConvertMany, TheSitesLockedCodePageWinsOverTheUsers) {
    if (::geteuid() != 0 || std::system("command -v runuser >/dev/null") != 0)
        GTEST_SKIP() << "runs the program as another user: needs root and runuser";
    // Read and traverse but not write: the other user can start the program but cannot create
    // files beside it, which is the situation this test needs.
    constexpr auto kReadable = fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), kReadable, fs::perm_options::add);
    fs::permissions(exe(), kReadable, fs::perm_options::add);
    fs::permissions(dir / "c.dat", fs::perms::others_read, fs::perm_options::add);
    fs::create_directories(dir / "site/velmora");
    for (const char* folder : {"site", "site/velmora"}) fs::permissions(dir / folder, kReadable, fs::perm_options::add);
    WriteFile(dir / "site/velmora/Velmora.INI", "[Settings]\nHostCodePage=930\n[Locked]\nKeys=HostCodePage\n");
    fs::permissions(dir / "site/velmora/Velmora.INI", fs::perms::others_read, fs::perm_options::add);
    const std::string home = dir / "home";
    fs::create_directories(home + "/.config/velmora");
    WriteFile(home + "/.config/velmora/Velmora.INI", "[Settings]\nHostCodePage=939\n");
    // Ownership is not inherited from the parent folder, so each level is handed over by itself.
    // The ids have to be those of the account that runuser starts below.
    for (const std::string& path :
         {home, home + "/.config", home + "/.config/velmora", home + "/.config/velmora/Velmora.INI"})
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
    // `env -i` drops the caller's environment, so only the home and configuration folders given
    // here count. The first folder in XDG_CONFIG_DIRS does not exist, so the site's file has to be
    // found through the second.
    const std::string asNobody = "runuser -u nobody -- env -i HOME='" + home +
                                 "' PATH=/usr/bin:/bin XDG_CONFIG_DIRS='" + dir / "none" + ":" + dir / "site" + "' ";

    // The other user may have no access to the sample where it lies, so it gets a readable copy in
    // the scratch folder.
    fs::copy_file(VELMORA_SAMPLE, dir / "T.TBL");
    fs::permissions(dir / "T.TBL", fs::perms::others_read, fs::perm_options::add);
    const Outcome r = Start("--convert '" + dir / "T.TBL" + "' '" + dir / "c.dat" + "'", asNobody);
    EXPECT_EQ(r.status, 0) << r.err;
    // Page 930 from the site's file; the user's 939 would have given abc.
    EXPECT_EQ(r.out, "ｱｲｳ");
    // The locked value applies to the run without being written into the user's own file.
    EXPECT_EQ(ReadFile(home + "/.config/velmora/Velmora.INI").find("HostCodePage=930"), std::string::npos);
    EXPECT_NE(Start("--version", asNobody).out.find("ｻｲﾄの設定ﾌｧｲﾙ: " + dir / "site/velmora/Velmora.INI" + "\n"),
              std::string::npos);
}

}  // namespace
}  // namespace velmora
