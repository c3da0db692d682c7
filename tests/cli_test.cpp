// The command line as a user runs it: the program copied into a scratch
// directory (its settings and temp.tbl live beside it) and started there.

#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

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

    Outcome Start(const std::string& args) {
        const std::string cmd = "'" + exe() + "' " + args + " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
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

TEST_F(Cli, DiffPrintsTheCellsThatDiffer) {
    // The sample with a handful of cells changed, added and removed, in and out of the user area.
    WriteFile(dir / "SITE.TBL", test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x4040, 0x8141},    // the space cell
                                                                          {0x4159, 0x889F},    // unmapped before
                                                                          {0x4E41, 0x0A41},    // control bytes
                                                                          {0x4F58, 0xFCFB},
                                                                          {0x6941, 0xF041},
                                                                          {0x6942, 0xFCFB},
                                                                          {0x72E9, 0xF9FC}}));  // the last cell
    const std::string site = dir / "SITE.TBL";
    const std::string lines = "4040\tchanged\t8141\t、\t8140\t\u3000\n"
                              "4159\tadded\t889F\t亜\tFCFC\t\n"
                              "4E41\tchanged\t0A41\t\\nA\t91FC\t只\n"
                              "4F58\tremoved\tFCFB\t\t8ABF\t漢\n"
                              "6941\tchanged\tF041\t\uE001\tF040\t\uE000\n"
                              "6942\tremoved\tFCFB\t\tF041\t\uE001\n"
                              "72E9\tchanged\tF9FC\t\uE757\tF9FB\t\uE756\n";
    const std::string swapped = "4040\tchanged\t8140\t\u3000\t8141\t、\n"
                                "4159\tremoved\tFCFC\t\t889F\t亜\n"
                                "4E41\tchanged\t91FC\t只\t0A41\t\\nA\n"
                                "4F58\tadded\t8ABF\t漢\tFCFB\t\n"
                                "6941\tchanged\tF040\t\uE000\tF041\t\uE001\n"
                                "6942\tadded\tF041\t\uE001\tFCFB\t\n"
                                "72E9\tchanged\tF9FB\t\uE756\tF9FC\t\uE757\n";
    struct Case {
        std::string args;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {"'" VELMORA_SAMPLE "'", 0, ""},                           // the sample is the standard mapping
        {"'" VELMORA_SAMPLE "' '" VELMORA_SAMPLE "'", 0, ""},
        {"'" + site + "'", 1, lines},
        {"'" + site + "' '" VELMORA_SAMPLE "'", 1, lines},
        {"'" VELMORA_SAMPLE "' '" + site + "'", 1, swapped},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--diff " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, "") << c.args;
    }
    // OTHER never reaches temp.tbl: it holds what FILE's load put there.
    const std::string temp = ReadFile(dir / "temp.tbl");
    Start("--dump '" VELMORA_SAMPLE "'");
    EXPECT_EQ(temp, ReadFile(dir / "temp.tbl"));
}

TEST_F(Cli, DiffTroubleIsStatus2WithTheLoadsMessage) {
    WriteFile(dir / "SHORT.TBL", std::string(100, 'x'));
    const std::string missing = dir / "MISSING.TBL", shortFile = dir / "SHORT.TBL";
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"'" VELMORA_SAMPLE "' '" + missing + "'", "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + missing + "\nがｵｰﾌﾟﾝできません。\n"},
        {"'" VELMORA_SAMPLE "' '" + shortFile + "'",
         "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + shortFile + "\nは内容が24000バイトではありません。\n"},
        {"'" + missing + "'", "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + missing + "\nがｵｰﾌﾟﾝできません。\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--diff " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

TEST_F(Cli, UsageErrorsExitWith2) {
    for (const char* args : {"--dump", "--bogus", "--dump a b", "a b", "--find", "--find x", "--reading 4F58",
                             "--dump --find x a", "--diff", "--diff a b c", "--diff --dump a"}) {
        const Outcome r = Start(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err, "") << args;
    }
    EXPECT_EQ(Start("--help").status, 0);
    EXPECT_NE(Start("--help").out.find("velmora --diff FILE [OTHER]\n"), std::string::npos);
    EXPECT_EQ(Start("--version").out, "velmora 1.0.0\n");
}

}  // namespace
}  // namespace velmora
