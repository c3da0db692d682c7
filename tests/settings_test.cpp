#include "core/inifile.h"
#include "core/settings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/stat.h>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(Settings, FirstStartWritesTheFiveKeysInOrder) {
    TempDir dir;
    const Settings s = Settings::Load(dir / "Velmora.INI");
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"),
              "[Settings]\n"
              "ShowFontName=IBM MINCHO\n"
              "DispFontSize=360\n"
              "FukidashiFontSize=1400\n"
              "FukidashiStringWidth=180\n"
              "HostCodeTblFileSize=24000\n");
    EXPECT_EQ(s.GetShowFontName(), "IBM MINCHO");
    EXPECT_EQ(s.GetDispFontSize(), 360);
    EXPECT_EQ(s.GetFukidashiFontSize(), 1400);
    EXPECT_EQ(s.GetFukidashiStringWidth(), 180);
    EXPECT_EQ(s.GetHostCodeTblFileSize(), 24000);
}

TEST(Settings, RepairsOnlyBadKeysAndKeepsEveryOtherLine) {
    TempDir dir;
    const std::string before =
        "; site settings\r\n"
        "[Other]\r\n"
        "DispFontSize=5\r\n"
        "\r\n"
        "[settings]\r\n"
        "  showfontname = \r\n"
        "DispFontSize=abc\r\n"
        "FukidashiFontSize=-3\r\n"
        "FukidashiStringWidth=1\r\n"
        "; comment inside\r\n"
        "HostCodeTblFileSize=100\r\n"
        "PreviewPages=2\r\n"
        "\r\n"
        "[Later]\r\n"
        "x=y";
    WriteFile(dir / "Velmora.INI", before);
    const Settings s = Settings::Load(dir / "Velmora.INI");
    EXPECT_EQ(s.GetShowFontName(), "IBM MINCHO");
    EXPECT_EQ(s.GetDispFontSize(), 360);
    EXPECT_EQ(s.GetFukidashiFontSize(), 1400);
    EXPECT_EQ(s.GetFukidashiStringWidth(), 1);      // at least 1: kept
    EXPECT_EQ(s.GetHostCodeTblFileSize(), 100);     // the load judges it, not the settings
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"),
              "; site settings\r\n"
              "[Other]\r\n"
              "DispFontSize=5\r\n"
              "\r\n"
              "[settings]\r\n"
              "  showfontname=IBM MINCHO\r\n"
              "DispFontSize=360\r\n"
              "FukidashiFontSize=1400\r\n"
              "FukidashiStringWidth=1\r\n"
              "; comment inside\r\n"
              "HostCodeTblFileSize=100\r\n"
              "PreviewPages=2\r\n"
              "\r\n"
              "[Later]\r\n"
              "x=y");
}

TEST(Settings, GoodFileIsNotRewritten) {
    TempDir dir;
    const std::string text =
        "[Settings]\nShowFontName=IPAMincho\nDispFontSize=1\nFukidashiFontSize=2\n"
        "FukidashiStringWidth=3\nHostCodeTblFileSize=4\n";
    WriteFile(dir / "Velmora.INI", text);
    struct stat before {}, after {};
    ASSERT_EQ(::stat((dir / "Velmora.INI").c_str(), &before), 0);
    const Settings s = Settings::Load(dir / "Velmora.INI");
    ASSERT_EQ(::stat((dir / "Velmora.INI").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"), text);
    EXPECT_EQ(s.GetShowFontName(), "IPAMincho");
    EXPECT_EQ(s.GetDispFontSize(), 1);
    EXPECT_EQ(s.GetHostCodeTblFileSize(), 4);
}

TEST(Settings, MissingKeysJoinTheirSectionAndAMissingSectionIsAppended) {
    TempDir dir;
    WriteFile(dir / "a.ini", "[Settings]\nDispFontSize=100\n\n[Other]\nk=v\n");
    Settings::Load(dir / "a.ini");
    EXPECT_EQ(ReadFile(dir / "a.ini"),
              "[Settings]\nDispFontSize=100\nShowFontName=IBM MINCHO\nFukidashiFontSize=1400\n"
              "FukidashiStringWidth=180\nHostCodeTblFileSize=24000\n\n[Other]\nk=v\n");

    WriteFile(dir / "b.ini", "[Other]\r\nk=v");  // no line break at the end
    Settings::Load(dir / "b.ini");
    EXPECT_EQ(ReadFile(dir / "b.ini"),
              "[Other]\r\nk=v\r\n[Settings]\r\nShowFontName=IBM MINCHO\r\nDispFontSize=360\r\n"
              "FukidashiFontSize=1400\r\nFukidashiStringWidth=180\r\nHostCodeTblFileSize=24000\r\n");
}

TEST(Settings, FaceNameInShiftJisOrUtf8) {
    TempDir dir;
    WriteFile(dir / "sjis.ini", "[Settings]\nShowFontName=\x82\x6C\x82\x72 \x96\xBE\x92\xA9\n");
    EXPECT_EQ(Settings::Load(dir / "sjis.ini").GetShowFontName(), "ＭＳ 明朝");
    const std::string utf8 = "\xEF\xBB\xBF[Settings]\nShowFontName=\"ＭＳ 明朝\"\n";
    WriteFile(dir / "utf8.ini", utf8);
    EXPECT_EQ(Settings::Load(dir / "utf8.ini").GetShowFontName(), "ＭＳ 明朝");
    EXPECT_EQ(ReadFile(dir / "utf8.ini").rfind(utf8, 0), 0u);  // kept, byte order mark included
}

TEST(Settings, UnwritableFileKeepsDefaultsAndIsLeftAlone) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Velmora.INI");  // not a file
    const Settings s = Settings::Load(dir / "Velmora.INI");
    EXPECT_EQ(s.GetDispFontSize(), 360);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Velmora.INI"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "Velmora.INI"));
}

TEST(Settings, LinkedFileIsWrittenThroughItsLink) {
    TempDir dir;
    WriteFile(dir / "real.ini", "; shared\n");
    std::filesystem::create_symlink(dir / "real.ini", dir / "Velmora.INI");
    Settings::Load(dir / "Velmora.INI");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Velmora.INI"));
    EXPECT_EQ(ReadFile(dir / "real.ini").substr(0, 20), "; shared\n[Settings]\n");
}

TEST(Settings, StrayCarriageReturnsAreBlanks) {
    // Found by fuzzing. A lone "\r" value was taken as a face name, then became
    // empty once a line ending was added after it; a key behind a stray "\r"
    // lost that byte when it was rewritten.
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"[Settings]\nShowFontName = \r", "[Settings]\nShowFontName=IBM MINCHO\n"},
        {"[Settings]\n\rDispFontSize=ab\n", "[Settings]\n\rDispFontSize=360\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "Velmora.INI", c.before);
        Settings::Load(dir / "Velmora.INI");
        const std::string once = ReadFile(dir / "Velmora.INI");
        EXPECT_EQ(once.rfind(c.after, 0), 0u) << once;
        Settings::Load(dir / "Velmora.INI");
        EXPECT_EQ(ReadFile(dir / "Velmora.INI"), once);  // stable
    }
}

TEST(Settings, EudcFontFileIsReadButNeverWrittenByTheStep) {
    TempDir dir;
    struct Case {
        const char* line;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"EudcFontFile=/fonts/EUDC.TTE\n", "/fonts/EUDC.TTE"},
        {"EudcFontFile=fonts/EUDC.TTE\n", dir / "fonts/EUDC.TTE"},  // from the INI file's folder
        {"EudcFontFile=\n", ""},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("[Settings]\nShowFontName=IPAMincho\nDispFontSize=1\n") + c.line;
        WriteFile(dir / "Velmora.INI", text);
        EXPECT_EQ(Settings::Load(dir / "Velmora.INI").GetEudcFontFile(), c.expected) << c.line;
        // The missing keys are added; EudcFontFile is left as it was, absent or empty.
        const std::string after = ReadFile(dir / "Velmora.INI");
        EXPECT_EQ(after.rfind(text, 0), 0u) << after;
        EXPECT_EQ(after.find("EudcFontFile", text.size()), std::string::npos) << after;
    }
}

TEST(Settings, SavingTheEudcFontFileWritesOnlyThatKey) {
    TempDir dir;
    const std::string before = "; site\r\n[Settings]\r\nDispFontSize=abc\r\n\r\n[Other]\r\nEudcFontFile=x\r\n";
    WriteFile(dir / "Velmora.INI", before);
    ASSERT_TRUE(SaveEudcFontFile(dir / "Velmora.INI", "/fonts/ＥＵＤＣ.TTE"));
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"),
              "; site\r\n[Settings]\r\nDispFontSize=abc\r\nEudcFontFile=/fonts/ＥＵＤＣ.TTE\r\n\r\n"
              "[Other]\r\nEudcFontFile=x\r\n");
    ASSERT_TRUE(SaveEudcFontFile(dir / "Velmora.INI", "/fonts/b.ttf"));
    EXPECT_EQ(Settings::Load(dir / "Velmora.INI").GetEudcFontFile(), "/fonts/b.ttf");

    std::filesystem::create_directory(dir / "Folder.INI");  // not a file: nothing is written
    EXPECT_FALSE(SaveEudcFontFile(dir / "Folder.INI", "/fonts/b.ttf"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "Folder.INI"));
}

TEST(IniFile, Integers) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"42", 42},         {" 42 ", 42},          {"42abc", 42},
                          {"+7", 7},          {"-3", -3},            {"abc", 0},
                          {"", 0},            {"x1", 0},             {"2147483647", INT_MAX},
                          {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const Case& c : cases) {
        const IniFile ini = IniFile::FromText(std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(ini.GetInt("S", "k"), c.expected) << '"' << c.value << '"';
    }
    EXPECT_EQ(IniFile::FromText("[S]\n").GetInt("S", "k"), 0);
}

TEST(IniFile, LongStringValueIsCut) {
    const IniFile ini = IniFile::FromText("[S]\nk=" + std::string(5000, 'a') + "\n");
    EXPECT_EQ(ini.GetString("S", "k")->size(), IniFile::kMaxStringValue);
}

}  // namespace
}  // namespace velmora
