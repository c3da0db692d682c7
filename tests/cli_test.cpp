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

TEST_F(Cli, FindAllGoToAndTheLongerForms) {
    // The sample with 漢 (8ABF) kept at two more host codes, and a cell holding a TAB.
    WriteFile(dir / "DUP.TBL",
              test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x4242, 0x8ABF}, {0x6A41, 0x8ABF}, {0x4243, 0x0900}}));
    const std::string notFound = "指定の漢字「U+0043」は見つかりません。\n";
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {"--find-all 漢", 0, "4242\t8ABF\t漢\n4F58\t8ABF\t漢\n6A41\t8ABF\t漢\n", ""},
        {"--find-all 8abf", 0, "4242\t8ABF\t漢\n4F58\t8ABF\t漢\n6A41\t8ABF\t漢\n", ""},
        {"--find 漢", 0, "指定の漢字「漢（8ABF）」はホストコード「4242」に見つかりました。\n", ""},
        {"--find-all U+9AD9", 0, "676B\tFBFC\t髙\n", ""},
        {"--find U+9ad9", 0, "指定の漢字「髙（FBFC）」はホストコード「676B」に見つかりました。\n", ""},
        {"--find-all U+3000", 0, "4040\t8140\t\u3000\n", ""},
        {"--find-all U+0009", 0, "4243\t0900\t\\t\n", ""},  // escaped as --dump does
        {"--find-all U+0043", 1, "", notFound},
        {"--find U+0043", 1, "", notFound},
        {"--find-all FCFB", 1, "", "指定の漢字「FCFB」は見つかりません。\n"},
        // Readings from the installed KANJIDIC, in either kana.
        {"--find タカ", 0, "指定の漢字「高（8D82）」はホストコード「4571」に見つかりました。\n", ""},
        {"--find-all かんじ", 1, "", "指定の読み「かんじ」の漢字は見つかりません。\n"},
        {"--goto 4040", 0, "4040\t8140\t\u3000\n", ""},
        {"--goto 4f58", 0, "4F58\t8ABF\t漢\n", ""},
        {"--goto 41FF", 0, "41FF\tFCFB\t\n", ""},  // a cell without a PC code is still a cell
        {"--goto 72EA", 1, "",
         "指定のホストコード「72EA」は表示テーブルにありません。\n"
         "4040、または4140～72E9（２バイト目は40～FF）で指定して下さい。\n"},
        {"--goto 4F5", 2, "", "移動先のホストコードは、１６進４桁で指定して下さい。\n"},
        {"--find-all U+12", 2, "",
         "Unicodeで検索する文字は、U+に続けて１６進４～６桁（10FFFFまで）で指定して下さい。\n"},
        {"--find-all 漢字", 2, "", "検索する漢字は、漢字１文字か、対象漢字のS-JISｺｰﾄﾞを１６進４桁で指定して下さい。\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start(c.args + " '" + (dir / "DUP.TBL") + "'");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }

    // Every kanji KANJIDIC reads たか (高 among them), the same for katakana.
    const Outcome taka = Start("--find-all たか '" VELMORA_SAMPLE "'");
    EXPECT_EQ(taka.status, 0);
    EXPECT_NE(taka.out.find("4571\t8D82\t高\n"), std::string::npos);
    EXPECT_EQ(Start("--find-all タカ '" VELMORA_SAMPLE "'").out, taka.out);

    // A malformed text or host code is refused before any file is read.
    for (const char* args : {"--find-all U+12", "--find U+110000", "--goto zz", "--find-all abc"}) {
        const Outcome r = Start(std::string(args) + " '" + (dir / "MISSING.TBL") + "'");
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err.find("ｵｰﾌﾟﾝ"), std::string::npos) << args;
    }
}

TEST_F(Cli, UsageErrorsExitWith2) {
    for (const char* args :
         {"--dump", "--bogus", "--dump a b", "a b", "--find", "--find x", "--reading 4F58", "--dump --find x a",
          "--find-all", "--find-all x", "--goto 4F58", "--goto 4F58 a b", "--find-all x --goto y a"}) {
        const Outcome r = Start(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err, "") << args;
    }
    EXPECT_EQ(Start("--help").status, 0);
    EXPECT_EQ(Start("--version").out, "velmora 1.0.0\n");
}

}  // namespace
}  // namespace velmora
