/*
 * Checks how the settings are read from an INI file, completed with defaults and written back, and
 * when the file must be left alone. Typically a test plants a file in its own temporary folder,
 * runs Settings::Load, SaveEudcFontFile, UpdateSettingsFile or IniFile on it, and compares both
 * the values and the raw bytes left on disk. Ownership, modes and links have to be set up before
 * the load, since they decide whether a repair is written. Some tests fork a child, so that a
 * changed user or a deadly signal stays out of the test process.
 */
#include "core/settings/settings.h"
#include "core/codes/cp932.h"
#include "core/search/kanjidic.h"
#include "core/settings/inifile.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using test::Names;
using test::ReadFile;
using test::Stat;
using test::TempDir;
using test::WriteFile;

// UTF-8 text as UTF-16 with its byte order mark, little or big endian.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    // The mark goes first, as the bytes FE FF or FF FE, and every unit after it follows the same
    // order.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        // Input that is not UTF-8 gives no length to step over, so a wrong literal has to end the
        // test here.
        if (!c) throw std::runtime_error("not UTF-8");
        if (c->codePoint >= 0x10000) {
            // Beyond U+FFFF a character takes a surrogate pair. For 𠀋, U+2000B: less 0x10000 is
            // 0x1000B, whose upper bits 0x40 give D840 and lower ten bits 0x00B give DC0B.
            unit(static_cast<char16_t>(0xD800 + ((c->codePoint - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c->codePoint - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c->codePoint));
        }
        utf8.remove_prefix(c->length);
    }
    return out;
}

TEST(Settings, FirstStartWritesTheFiveKeysInOrder) {
    TempDir dir;
    // There is no file yet, so the load creates it with its defaults. The optional keys, such as
    // EudcFontFile and KanjidicFile, are not among them.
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
    // DispFontSize=5 under [Other] must not count, and [settings] and showfontname must be found
    // despite their case. Empty, abc and -3 are the bad values; the last line has no line break
    // and must not gain one.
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
    EXPECT_EQ(s.GetFukidashiStringWidth(), 1);   // at least 1: kept
    EXPECT_EQ(s.GetHostCodeTblFileSize(), 100);  // the load judges it, not the settings
    // A repaired line keeps its indentation and the spelling of its key, and loses the blanks
    // around the equals sign. Its line ending and its place in the file stay.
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
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat((dir / "Velmora.INI").c_str(), &before), 0);
    const Settings s = Settings::Load(dir / "Velmora.INI");
    ASSERT_EQ(::stat((dir / "Velmora.INI").c_str(), &after), 0);
    // An equal inode number shows that no new file took the old one's place, which equal contents
    // alone would not.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"), text);
    EXPECT_EQ(s.GetShowFontName(), "IPAMincho");
    EXPECT_EQ(s.GetDispFontSize(), 1);
    EXPECT_EQ(s.GetHostCodeTblFileSize(), 4);
}

TEST(Settings, MissingKeysJoinTheirSectionAndAMissingSectionIsAppended) {
    TempDir dir;
    // Added keys follow the section's last key, ahead of the blank line before [Other], so they do
    // not end up in the wrong section.
    WriteFile(dir / "a.ini", "[Settings]\nDispFontSize=100\n\n[Other]\nk=v\n");
    Settings::Load(dir / "a.ini");
    EXPECT_EQ(ReadFile(dir / "a.ini"),
              "[Settings]\nDispFontSize=100\nShowFontName=IBM MINCHO\nFukidashiFontSize=1400\n"
              "FukidashiStringWidth=180\nHostCodeTblFileSize=24000\n\n[Other]\nk=v\n");

    WriteFile(dir / "b.ini", "[Other]\r\nk=v");  // no line break at the end
    Settings::Load(dir / "b.ini");
    // The unfinished last line is closed first, or [Settings] would be glued to k=v, and the added
    // lines take the file's CR LF.
    EXPECT_EQ(ReadFile(dir / "b.ini"),
              "[Other]\r\nk=v\r\n[Settings]\r\nShowFontName=IBM MINCHO\r\nDispFontSize=360\r\n"
              "FukidashiFontSize=1400\r\nFukidashiStringWidth=180\r\nHostCodeTblFileSize=24000\r\n");
}

TEST(Settings, FaceNameInShiftJisOrUtf8) {
    TempDir dir;
    WriteFile(dir / "sjis.ini", "[Settings]\nShowFontName=\x82\x6C\x82\x72 \x96\xBE\x92\xA9\n");
    EXPECT_EQ(Settings::Load(dir / "sjis.ini").GetShowFontName(), "ＭＳ 明朝");
    // The quotes around the value are not part of the name.
    const std::string utf8 = "\xEF\xBB\xBF[Settings]\nShowFontName=\"ＭＳ 明朝\"\n";
    WriteFile(dir / "utf8.ini", utf8);
    EXPECT_EQ(Settings::Load(dir / "utf8.ini").GetShowFontName(), "ＭＳ 明朝");
    EXPECT_EQ(ReadFile(dir / "utf8.ini").rfind(utf8, 0), 0u);  // kept, byte order mark included
}

TEST(Settings, UnwritableFileKeepsDefaultsAndIsLeftAlone) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Velmora.INI");  // not a file
    // With a folder in the file's place there is nothing to read or replace; the load falls back
    // to the defaults and leaves nothing inside the folder.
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
    // 9 bytes of comment line and 11 of section line make the 20 compared. They arrive in
    // real.ini, while the link remains a link.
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
    // The expected text is only the start of the file, as further added keys may follow. In the
    // second case the stray CR before DispFontSize survives the repair of its value.
    const Case cases[] = {
        {"[Settings]\nShowFontName = \r", "[Settings]\nShowFontName=IBM MINCHO\n"},
        {"[Settings]\n\rDispFontSize=ab\n", "[Settings]\n\rDispFontSize=360\n"},
        // The first ending is a lone CR; keys added before a blank LF line must not swallow it.
        {"\r[Settings]\nA=1\n\n",
         "\r[Settings]\nA=1\nShowFontName=IBM MINCHO\nDispFontSize=360\nFukidashiFontSize=1400\n"
         "FukidashiStringWidth=180\nHostCodeTblFileSize=24000\n\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "Velmora.INI", c.before);
        Settings::Load(dir / "Velmora.INI");
        const std::string once = ReadFile(dir / "Velmora.INI");
        EXPECT_EQ(once.rfind(c.after, 0), 0u) << once;
        // A second load must find nothing left to do; a repair that needs repairing again would
        // change the file at every start.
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
        // Three keys are missing, so the load does write the file and could add EudcFontFile by
        // mistake.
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
    // Unlike a load, the save leaves the bad DispFontSize=abc alone. The key joins [Settings] even
    // though [Other] has one of the same name.
    ASSERT_TRUE(SaveEudcFontFile(dir / "Velmora.INI", "/fonts/ＥＵＤＣ.TTE"));
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"),
              "; site\r\n[Settings]\r\nDispFontSize=abc\r\nEudcFontFile=/fonts/ＥＵＤＣ.TTE\r\n\r\n"
              "[Other]\r\nEudcFontFile=x\r\n");
    ASSERT_TRUE(SaveEudcFontFile(dir / "Velmora.INI", "/fonts/b.ttf"));
    EXPECT_EQ(Settings::Load(dir / "Velmora.INI").GetEudcFontFile(), "/fonts/b.ttf");

    // A file name with a line break cannot be one value: it would add lines of its own.
    const std::string saved = ReadFile(dir / "Velmora.INI");
    // A lone CR ends a line just as LF does, so both are refused.
    for (const char* name : {"/fonts/a\nShowFontName=x.ttf", "/fonts/a\rDispFontSize=1.ttf"}) {
        EXPECT_FALSE(SaveEudcFontFile(dir / "Velmora.INI", name));
        EXPECT_EQ(ReadFile(dir / "Velmora.INI"), saved);
    }

    std::filesystem::create_directory(dir / "Folder.INI");  // not a file: nothing is written
    EXPECT_FALSE(SaveEudcFontFile(dir / "Folder.INI", "/fonts/b.ttf"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "Folder.INI"));
}

TEST(IniFile, Integers) {
    struct Case {
        const char* value;
        int expected;
    };
    // The leading number counts and what follows it is dropped: 42abc gives 42. No number, an
    // empty value and a missing key all give 0, so they cannot be told apart, and values out of
    // range stop at INT_MAX or INT_MIN.
    const Case cases[] = {{"42", 42},
                          {" 42 ", 42},
                          {"42abc", 42},
                          {"+7", 7},
                          {"-3", -3},
                          {"abc", 0},
                          {"", 0},
                          {"x1", 0},
                          {"2147483647", INT_MAX},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    for (const Case& c : cases) {
        const IniFile ini = IniFile::FromText(std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(ini.GetInt("S", "k"), c.expected) << '"' << c.value << '"';
    }
    EXPECT_EQ(IniFile::FromText("[S]\n").GetInt("S", "k"), 0);
}

TEST(IniFile, LongStringValueIsCut) {
    // 5000 has to stay above kMaxStringValue for the cut to show.
    const IniFile ini = IniFile::FromText("[S]\nk=" + std::string(5000, 'a') + "\n");
    EXPECT_EQ(ini.GetString("S", "k")->size(), IniFile::kMaxStringValue);
}

TEST(SettingsFile, FileTheUserMayNotWriteIsUsedButNeverReplaced) {
    // Read-only by its mode bits, which decide for root too; and, run as another user
    // (root only), a file that user may not write in a folder everyone may write.
    const std::string before = "; mine\n[Settings]\nDispFontSize=abc\n";
    struct Case {
        const char* what;
        mode_t mode;
        bool asOtherUser;
    };
    for (const Case& c : {Case{"mode 0444", 0444, false}, Case{"another user's 0644 file", 0644, true}}) {
        // Changing the user in the child needs root.
        if (c.asOtherUser && ::geteuid() != 0) continue;
        TempDir dir;
        const std::string ini = dir / "Velmora.INI";
        WriteFile(ini, before);
        ASSERT_EQ(::chmod(ini.c_str(), c.mode), 0);
        const struct stat old = Stat(ini);
        if (!c.asOtherUser) {
            const Settings s = Settings::Load(ini);
            EXPECT_EQ(s.GetDispFontSize(), 360) << c.what;  // repaired for this run
            EXPECT_EQ(s.GetShowFontName(), "IBM MINCHO") << c.what;
        } else {
            // In a folder open to everyone the other user could put a new file over this one,
            // although he may not write to it; that is the replacement the load must not make.
            ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                // The group is changed first, because after setuid the process may no longer
                // change it. The child ends with _exit, which skips the destructors and
                // GoogleTest's own ending, both left to the parent.
                const bool ok =
                    ::setgid(65534) == 0 && ::setuid(65534) == 0 && Settings::Load(ini).GetDispFontSize() == 360;
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
        }
        EXPECT_EQ(ReadFile(ini), before) << c.what;
        const struct stat now = Stat(ini);
        // Contents, inode, mode and the list of names together show that the file was neither
        // edited nor replaced and that no extra file was left.
        EXPECT_EQ(now.st_ino, old.st_ino) << c.what;
        EXPECT_EQ(now.st_mode, old.st_mode) << c.what;
        EXPECT_EQ(Names(dir), std::set<std::string>{"Velmora.INI"}) << c.what;
    }
}

TEST(SettingsFile, RewriteKeepsTheMode) {
    TempDir dir;
    const std::string ini = dir / "Velmora.INI";
    WriteFile(ini, "[Settings]\nDispFontSize=0\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
    const Settings s = Settings::Load(ini);
    EXPECT_FALSE(s.NotRepaired().has_value());
    // The mask drops the file type bits and keeps the permissions. A file put in place of the old
    // one would otherwise come with the mode a new file gets.
    EXPECT_EQ(Stat(ini).st_mode & 07777, 0600u);
    EXPECT_NE(ReadFile(ini).find("DispFontSize=360\n"), std::string::npos);
}

TEST(SettingsFile, AFileAnotherUserCouldHaveChosenIsNotRepaired) {
    // The repaired values hold for the run; the file, and whatever a link names, stays
    // as it was; the reason is told.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        // Runs after the file is written and before the load, and turns it into the situation
        // under test.
        std::function<void(const TempDir& dir, const std::string& ini)> plant;
        int reason;  // 0: repaired
    };
    const Case cases[] = {
        {"own file", [](const TempDir&, const std::string&) {}, 0},
        {"own link to own file",
         [](const TempDir& dir, const std::string& ini) {
             std::filesystem::rename(ini, dir / "real.ini");
             std::filesystem::create_symlink(dir / "real.ini", ini);
         },
         0},
        {"folder others may write",
         [](const TempDir& dir, const std::string&) { ASSERT_EQ(::chmod(dir.dir().c_str(), 0777), 0); },
         IDS_FOLDER_SHARED},
        {"folder the group may write",
         [](const TempDir& dir, const std::string&) { ASSERT_EQ(::chmod(dir.dir().c_str(), 0770), 0); },
         IDS_FOLDER_SHARED},
        {"hard link",
         [](const TempDir& dir, const std::string& ini) {
             // A second name for the same file: replacing the file under one name would leave the
             // other with the old contents.
             ASSERT_EQ(::link(ini.c_str(), (dir / "second").c_str()), 0);
         },
         IDS_FILE_HARD_LINKED},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Giving files to another user needs root, so these cases are added only then.
    if (root) {
        all.push_back({"file of another user",
                       [](const TempDir&, const std::string& ini) { ASSERT_EQ(::chown(ini.c_str(), 4242, 4343), 0); },
                       IDS_FILE_NOT_OWNED});
        all.push_back(
            {"folder of another user",
             [](const TempDir& dir, const std::string&) { ASSERT_EQ(::chown(dir.dir().c_str(), 4242, 4343), 0); },
             IDS_FOLDER_NOT_OWNED});
        all.push_back({"link of another user",
                       [](const TempDir& dir, const std::string& ini) {
                           std::filesystem::rename(ini, dir / "victim");
                           std::filesystem::create_symlink(dir / "victim", ini);
                           // lchown changes the owner of the link itself; the file it names still
                           // belongs to root.
                           ASSERT_EQ(::lchown(ini.c_str(), 4242, 4343), 0);
                       },
                       IDS_LINK_NOT_OWNED});
    }
    const std::string before = "[Settings]\nDispFontSize=0\n";
    for (const Case& c : all) {
        TempDir dir;
        const std::string ini = dir / "Velmora.INI";
        WriteFile(ini, before);
        c.plant(dir, ini);
        const Settings s = Settings::Load(ini);
        EXPECT_EQ(s.GetDispFontSize(), 360) << c.what;
        const std::string after = ReadFile(ini);
        if (c.reason == 0) {
            EXPECT_FALSE(s.NotRepaired().has_value()) << c.what;
            EXPECT_NE(after.find("DispFontSize=360\n"), std::string::npos) << c.what;
            EXPECT_TRUE(SaveEudcFontFile(ini, "/fonts/a.ttf")) << c.what;
            continue;
        }
        EXPECT_EQ(after, before) << c.what;
        ASSERT_TRUE(s.NotRepaired()) << c.what;
        // The text is the path in a fixed sentence, then the reason on a line of its own.
        EXPECT_EQ(FormatMessageText(*s.NotRepaired()),
                  "設定ﾌｧｲﾙ「" + ini + "」は書き換えません。今回は補った値で動作します。\r\n" + LoadString(c.reason))
            << c.what;
        // Saving follows the same rule as the repair and tells of a refusal by returning false.
        EXPECT_FALSE(SaveEudcFontFile(ini, "/fonts/a.ttf")) << c.what;
        EXPECT_EQ(ReadFile(ini), before) << c.what;
        ::chmod(dir.dir().c_str(), 0700);
    }
    // Nothing to repair: nothing to tell, wherever the file is.
    TempDir shared;
    ASSERT_EQ(::chmod(shared.dir().c_str(), 0777), 0);
    WriteFile(shared / "Velmora.INI",
              "[Settings]\nShowFontName=A\nDispFontSize=1\nFukidashiFontSize=1\nFukidashiStringWidth=1\n"
              "HostCodeTblFileSize=1\n");
    EXPECT_FALSE(Settings::Load(shared / "Velmora.INI").NotRepaired().has_value());
}

TEST(SettingsFile, KillWhileWritingLeavesTheOldFileWholeAndNoLitter) {
    // The system kills the settings step (SIGXFSZ) in the middle of writing the new file.
    TempDir dir;
    const std::string ini = dir / "Velmora.INI";
    // 8029 bytes in all, well beyond the 4096 the child is allowed, so the write is cut short
    // partway.
    const std::string before = "; " + std::string(8000, 'x') + "\n[Settings]\nDispFontSize=0\n";
    WriteFile(ini, before);
    const pid_t child = ::fork();
    if (child == 0) {
        // The limits hold for the child alone. Without the core limit the signal could leave a
        // dump, and if the signal were ignored instead of set to its default, the write would only
        // fail and nothing would be killed.
        const rlimit noCore{0, 0}, small{4096, 4096};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &small);
        Settings::Load(ini);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Proves that the child died from the signal; had the load gone through, it would have exited
    // normally with 0.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(ReadFile(ini), before);
    // The old file is complete, so the new contents were not written into it, and the half-written
    // ones left no name in the folder.
    EXPECT_EQ(Names(dir), std::set<std::string>{"Velmora.INI"});
    // The next start repairs it.
    EXPECT_EQ(Settings::Load(ini).GetDispFontSize(), 360);
    EXPECT_NE(ReadFile(ini).find("DispFontSize=360\n"), std::string::npos);
    EXPECT_EQ(Names(dir), std::set<std::string>{"Velmora.INI"});
}

// Runs repairing the file while others edit it: every repair reads the file
// anew under the lock, so no edit is ever lost to a repair of an older copy.
TEST(SettingsFile, RepairsWhileOthersEditLoseNoKey) {
    TempDir dir;
    const std::string ini = dir / "Velmora.INI";
    WriteFile(ini, "[Settings]\nDispFontSize=0\n");
    constexpr int kEdits = 60;
    std::atomic<bool> editing = true;
    // Four threads load in a loop until the flag is cleared. Each must see a usable size even
    // while the file says 0, as the default holds for the load's own result whether or not it is
    // written.
    std::vector<std::thread> runs;
    for (int r = 0; r < 4; ++r)
        runs.emplace_back([&] {
            while (editing) EXPECT_GT(Settings::Load(ini).GetDispFontSize(), 0);
        });
    // One user adds a key a time and breaks another for the repairs; another sets the site's font.
    std::thread fonts([&] {
        for (int i = 0; i < kEdits; ++i) EXPECT_TRUE(SaveEudcFontFile(ini, "font" + std::to_string(i) + ".ttf"));
    });
    for (int i = 0; i < kEdits; ++i)
        EXPECT_TRUE(UpdateSettingsFile(ini, [i](IniFile& f) {
            f.SetInt(kSettingsSection, ("User" + std::to_string(i)).c_str(), i);
            // Breaking DispFontSize with each edit gives the repairing threads something to write,
            // which is what makes the race.
            f.SetInt(kSettingsSection, "DispFontSize", 0);
        }));
    // Repairs go on until both editors are through. The flag has to be cleared before the loops
    // are joined, as they would not end without it.
    fonts.join();
    editing = false;
    for (std::thread& run : runs) run.join();
    const IniFile last = IniFile::Load(ini);
    for (int i = 0; i < kEdits; ++i) EXPECT_EQ(last.GetInt(kSettingsSection, "User" + std::to_string(i)), i) << i;
    // The font saves run in order in one thread, so the last is font59.ttf. IniFile gives the
    // value as written, without the folder that Settings puts before a relative path.
    EXPECT_EQ(last.GetString(kSettingsSection, "EudcFontFile"), "font" + std::to_string(kEdits - 1) + ".ttf");
    EXPECT_EQ(Names(dir), std::set<std::string>{"Velmora.INI"});
}

// A file another writer changes between the read and the write is not written over.
TEST(SettingsFile, AFileChangedSinceItWasReadIsNotWrittenOver) {
    TempDir dir;
    const std::string ini = dir / "Velmora.INI";
    WriteFile(ini, "[Settings]\nA=1\n");
    IniFile stale = IniFile::Load(ini);
    stale.SetInt(kSettingsSection, "B", 2);
    WriteFile(ini, "[Settings]\nA=1\nC=3\n");  // the editor's write
    EXPECT_TRUE(stale.ChangedOnDisk());
    // Saving the older copy would drop C=3, so it is refused.
    EXPECT_FALSE(stale.Save());
    EXPECT_EQ(ReadFile(ini), "[Settings]\nA=1\nC=3\n");
    // Edited anew, both are kept.
    EXPECT_TRUE(UpdateSettingsFile(ini, [](IniFile& f) { f.SetInt(kSettingsSection, "B", 2); }));
    EXPECT_EQ(ReadFile(ini), "[Settings]\nA=1\nC=3\nB=2\n");
}

TEST(SettingsFile, RepairNeverPushesTheFileBeyondWhatIsRead) {
    // A file just under the read limit that lacks four keys: every later start still reads it.
    TempDir dir;
    const std::string ini = dir / "Velmora.INI";
    std::string before = "[Settings]\nShowFontName=IPAMincho\n; ";
    // Fills up to 20 bytes below the limit and adds a line break, which leaves 19. The four
    // missing lines need 17 + 23 + 25 + 26 = 91 bytes, so they cannot all be added.
    before += std::string(IniFile::kMaxFileSize - before.size() - 20, 'x') + "\n";
    WriteFile(ini, before);
    for (int start = 1; start <= 2; ++start) {
        const Settings s = Settings::Load(ini);
        EXPECT_EQ(s.GetShowFontName(), "IPAMincho") << start;
        EXPECT_EQ(s.GetDispFontSize(), 360) << start;
        EXPECT_LE(std::filesystem::file_size(ini), IniFile::kMaxFileSize) << start;
    }
}

TEST(SettingsFile, CrLfLfAndALoneCrEachEndALine) {
    struct Case {
        std::string before, after;
        int dispFontSize;
    };
    const std::string good =
        "ShowFontName=IPAMincho\rDispFontSize=100\rFukidashiFontSize=200\r"
        "FukidashiStringWidth=300\rHostCodeTblFileSize=400\r";
    // In the second case the added lines take CR, like their neighbours, and go in before [Other].
    // In the third the endings are mixed; the repaired line keeps its CR, and the last line stays
    // without an ending.
    const Case cases[] = {
        {"[Settings]\r" + good, "[Settings]\r" + good, 100},  // nothing to repair, nothing written
        {"; old Mac\r[Settings]\rShowFontName=IPAMincho\rDispFontSize=0\r[Other]\rk=v",
         "; old Mac\r[Settings]\rShowFontName=IPAMincho\rDispFontSize=360\rFukidashiFontSize=1400\r"
         "FukidashiStringWidth=180\rHostCodeTblFileSize=24000\r[Other]\rk=v",
         360},
        {"[Settings]\r\nShowFontName=IPAMincho\rDispFontSize=100\nFukidashiFontSize=200\r\n"
         "FukidashiStringWidth=x\rHostCodeTblFileSize=400",
         "[Settings]\r\nShowFontName=IPAMincho\rDispFontSize=100\nFukidashiFontSize=200\r\n"
         "FukidashiStringWidth=180\rHostCodeTblFileSize=400",
         100},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "Velmora.INI", c.before);
        const Settings s = Settings::Load(dir / "Velmora.INI");
        EXPECT_EQ(s.GetShowFontName(), "IPAMincho") << c.before;
        EXPECT_EQ(s.GetDispFontSize(), c.dispFontSize) << c.before;
        EXPECT_EQ(ReadFile(dir / "Velmora.INI"), c.after);
    }
}

TEST(SettingsFile, Utf16WithByteOrderMarkIsReadAndRepairedInUtf16) {
    for (const bool bigEndian : {false, true}) {
        TempDir dir;
        const std::string ini = dir / "Velmora.INI";
        // 𠀋 lies beyond U+FFFF, so a surrogate pair has to survive the rewrite, and the added keys
        // must appear in the file's own byte order.
        WriteFile(ini, Utf16("; 設定\r\n[Settings]\r\nShowFontName=ＭＳ 明朝\r\nDispFontSize=abc\r\n"
                             "FukidashiFontSize=700\r\n[Other]\r\nk=𠀋\r\n",
                             bigEndian));
        const Settings s = Settings::Load(ini);
        EXPECT_EQ(s.GetShowFontName(), "ＭＳ 明朝") << bigEndian;
        EXPECT_EQ(s.GetDispFontSize(), 360) << bigEndian;
        EXPECT_EQ(s.GetFukidashiFontSize(), 700) << bigEndian;
        EXPECT_EQ(ReadFile(ini), Utf16("; 設定\r\n[Settings]\r\nShowFontName=ＭＳ 明朝\r\nDispFontSize=360\r\n"
                                       "FukidashiFontSize=700\r\nFukidashiStringWidth=180\r\n"
                                       "HostCodeTblFileSize=24000\r\n[Other]\r\nk=𠀋\r\n",
                                       bigEndian))
            << bigEndian;
    }
    // UTF-16 that does not decode (a byte short) cannot be kept whole by a rewrite: left alone.
    TempDir dir;
    // The extra byte is half a unit, so the length after the mark is odd.
    const std::string broken = Utf16("[Settings]\r\nDispFontSize=0\r\n", false) + "x";
    WriteFile(dir / "Velmora.INI", broken);
    EXPECT_EQ(Settings::Load(dir / "Velmora.INI").GetDispFontSize(), 360);
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"), broken);
}

TEST(Settings, KanjidicFileIsReadAndNeverWritten) {
    struct Case {
        std::string line, expected;
    };
    TempDir dir;
    // Unlike EudcFontFile, which is empty when absent, this falls back to a fixed path, for an
    // empty value too. Quotes are taken off before a relative path is joined to the INI's folder.
    const Case cases[] = {
        {"", kKanjidicPath},  // absent: the Debian package's file
        {"KanjidicFile=\n", kKanjidicPath},
        {"KanjidicFile=/opt/dic/kanjidic\n", "/opt/dic/kanjidic"},
        {"KanjidicFile = \"my dic/kanjidic\"\n", dir / "my dic/kanjidic"},  // relative: beside the INI
    };
    for (const Case& c : cases) {
        // All five required keys are present and good, so the load has no reason to write and the
        // file must match to the byte.
        const std::string text =
            "[Settings]\nShowFontName=IPAMincho\nDispFontSize=1\nFukidashiFontSize=2\n"
            "FukidashiStringWidth=3\nHostCodeTblFileSize=4\n" +
            c.line;
        WriteFile(dir / "Velmora.INI", text);
        EXPECT_EQ(Settings::Load(dir / "Velmora.INI").GetKanjidicFile(), c.expected) << c.line;
        EXPECT_EQ(ReadFile(dir / "Velmora.INI"), text);
    }
}

TEST(Settings, HostCodePageIsReadAndNeverWritten) {
    struct Case {
        std::string line;
        HostCodePage expected;
    };
    TempDir dir;
    // 930, 939, 1390 and 1399 are taken; 37, text before the number or an empty value counts as
    // absent and gives IBM-939.
    const Case cases[] = {
        {"", HostCodePage::Ibm939},  // absent: IBM-939
        {"HostCodePage=930\n", HostCodePage::Ibm930},
        {"HostCodePage=1390\n", HostCodePage::Ibm1390},
        {"HostCodePage=1399\n", HostCodePage::Ibm1399},
        {"HostCodePage=939\n", HostCodePage::Ibm939},
        {"HostCodePage=37\n", HostCodePage::Ibm939},  // a code page without double bytes: not taken
        {"HostCodePage=IBM930\n", HostCodePage::Ibm939},
        {"HostCodePage=\n", HostCodePage::Ibm939},
    };
    for (const Case& c : cases) {
        const std::string text =
            "[Settings]\nShowFontName=IPAMincho\nDispFontSize=1\nFukidashiFontSize=2\n"
            "FukidashiStringWidth=3\nHostCodeTblFileSize=4\n" +
            c.line;
        WriteFile(dir / "Velmora.INI", text);
        EXPECT_EQ(Settings::Load(dir / "Velmora.INI").GetHostCodePage(), c.expected) << c.line;
        EXPECT_EQ(ReadFile(dir / "Velmora.INI"), text);
    }
}

}  // namespace
}  // namespace velmora
