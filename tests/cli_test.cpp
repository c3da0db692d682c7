// The command line as a user runs it: the program copied into a scratch
// directory (a portable copy: its settings and temp.tbl live beside it) and
// started there.

#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Outcome {
    int status = -1;
    std::string out, err;
};

class Cli : public ::testing::Test {
protected:
    Cli() {
        std::filesystem::copy_file(VELMORA_EXE, exe());
        std::filesystem::permissions(exe(), std::filesystem::perms::owner_all);
    }
    std::string exe() const { return dir / "velmora"; }

    // `prefix`: a command the program runs under (e.g. as another user).
    Outcome Start(const std::string& args, const std::string& prefix = "") {
        const std::string cmd =
            prefix + "'" + exe() + "' " + args + " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    }

    TempDir dir;
};

TEST_F(Cli, DumpPrintsEveryCellOfTheSample) {
    const Outcome r = Start("--dump '" VELMORA_SAMPLE "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_EQ(all.size(), 9578u);
    EXPECT_EQ(all[0], "4040\t8140\t\u3000");
    EXPECT_EQ(all[1], "4141\t83BF\tα");
    EXPECT_EQ(all[191], "41FF\tFCFB\t");                       // undefined: no character
    EXPECT_NE(std::find(all.begin(), all.end(), "4F58\t8ABF\t漢"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "6941\tF040\t\uE000"), all.end());
    EXPECT_EQ(all.back().substr(0, 10), "72E9\tF9FB\t");
    // The settings step ran beside the program, as the window program's does.
    EXPECT_EQ(ReadFile(dir / "Velmora.INI").substr(0, 11), "[Settings]\n");
    EXPECT_EQ(std::filesystem::file_size(dir / "temp.tbl"), 25728u);
}

TEST_F(Cli, LoadFailuresGoToStderrWithStatus1) {
    WriteFile(dir / "SHORT.TBL", std::string(100, 'x'));
    struct Case {
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {dir / "MISSING.TBL", "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + (dir / "MISSING.TBL") + "\nがｵｰﾌﾟﾝできません。\n"},
        {dir / "SHORT.TBL",
         "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + (dir / "SHORT.TBL") + "\nは内容が24000バイトではありません。\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--dump '" + c.file + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Cli, FindAndReading) {
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    const std::string found = "指定の漢字「漢（8ABF）」はホストコード「4F58」に見つかりました。\n";
    const Case cases[] = {
        {"--find 漢", 0, found, ""},
        {"--find 8abf", 0, found, ""},
        {"--find 8140", 0, "指定の漢字「\u3000（8140）」はホストコード「4040」に見つかりました。\n", ""},
        {"--find FCFB", 1, "", "指定の漢字「FCFB」は見つかりません。\n"},
        {"--find abc", 2, "",
         "検索する漢字は、漢字１文字か、対象漢字のS-JISｺｰﾄﾞを１６進４桁で指定して下さい。\n"},
        {"--reading 4F58", 0, "指定の漢字「漢（4F58）」の読みは\n\n「カン」\n\nです。\n", ""},
        {"--reading 6941", 1, "", ""},   // the host's own characters
        {"--reading 41FF", 1, "", ""},   // no PC code
        {"--reading zz", 1, "", ""},
    };
    for (const Case& c : cases) {
        const Outcome r = Start(c.args + " '" VELMORA_SAMPLE "'");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

TEST_F(Cli, UsageErrorsExitWith2) {
    for (const char* args : {"--dump", "--bogus", "--dump a b", "a b", "--find", "--find x", "--reading 4F58",
                             "--dump --find x a"}) {
        const Outcome r = Start(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err, "") << args;
    }
    EXPECT_EQ(Start("--help").status, 0);
    EXPECT_EQ(Start("--version").out,
              "velmora 1.0.0\n設定ﾌｧｲﾙ: " + (dir / "Velmora.INI") + "\n作業用ﾌｫﾙﾀﾞ: " + dir.dir() + "\n");
}

TEST_F(Cli, CopyInAFolderItsUserCannotWriteKeepsSettingsAndScratchPerUser) {
    if (::geteuid() != 0 || std::system("command -v runuser >/dev/null") != 0)
        GTEST_SKIP() << "runs the program as another user: needs root and runuser";
    // The folder stays root's, readable by all; the user gets a home of its own.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    std::filesystem::permissions(exe(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::copy_file(VELMORA_SAMPLE, dir / "IBM939.TBL");
    std::filesystem::permissions(dir / "IBM939.TBL", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    const std::string home = dir / "home";
    std::filesystem::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    const std::string asNobody = "runuser -u nobody -- env -i HOME='" + home + "' PATH=/usr/bin:/bin ";

    const Outcome dump = Start("--dump '" + (dir / "IBM939.TBL") + "'", asNobody);
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 9578);
    EXPECT_NE(ReadFile(home + "/.config/velmora/Velmora.INI").find("HostCodeTblFileSize=24000\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(home + "/.cache/velmora/temp.tbl"), 25728u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Velmora.INI"));
    EXPECT_FALSE(std::filesystem::exists(dir / "temp.tbl"));

    EXPECT_EQ(Start("--version", asNobody).out, "velmora 1.0.0\n設定ﾌｧｲﾙ: " + home +
                                                      "/.config/velmora/Velmora.INI\n作業用ﾌｫﾙﾀﾞ: " + home +
                                                      "/.cache/velmora/\n");
}

}  // namespace
}  // namespace velmora
