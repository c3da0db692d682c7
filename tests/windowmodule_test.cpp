// The program's folder comes from the kernel's link to the executable and
// nowhere else: without it (no /proc) the forms that look beside the program
// (the window module, the settings file) stop with status 2 instead of taking
// the current folder, where anyone could have planted a module.

#include "app/windowmodule.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>

namespace velmora {
namespace {

TEST(ProgramDir, ComesFromTheLinkOrIsUnknown) {
    test::TempDir dir;
    ASSERT_EQ(::symlink("/opt/velmora/bin/velmora", (dir / "exe").c_str()), 0);
    ASSERT_EQ(::symlink("velmora", (dir / "relative").c_str()), 0);
    EXPECT_EQ(ProgramDirOf(dir / "exe"), "/opt/velmora/bin/");
    EXPECT_EQ(ProgramDirOf(dir / "missing"), std::nullopt);   // no /proc
    EXPECT_EQ(ProgramDirOf(dir / "relative"), std::nullopt);  // names no folder
    const auto own = ProgramDir();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->front(), '/');
    EXPECT_EQ(own->back(), '/');
}

TEST(ProgramDir, FormsThatLookBesideTheProgramStopWithoutIt) {
    test::TempDir dir;
    const std::string missing = dir / "exe";
    struct Case {
        std::vector<std::string> args;
        bool needsFolder;
    };
    const Case cases[] = {
        {{}, true},                              // the window
        {{"T.TBL"}, true},                       // the window with a file
        {{"--pdf", "out.pdf", "T.TBL"}, true},   // the window module too
        {{"--version"}, true},                   // names the settings file
        {{"--dump", "T.TBL"}, true},             // reads the settings
        {{"--convert", "T.TBL", "data"}, true},  // reads the settings
        {{"--help"}, false},
        {{"--no-such-option"}, false},  // a usage error says so first
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        const auto refused = ProgramDirRefusal(cl, missing);
        EXPECT_EQ(refused.has_value(), c.needsFolder) << (c.args.empty() ? "(window)" : c.args.front());
        if (refused) {
            EXPECT_EQ(refused->id, IDS_PROGRAM_DIR_UNKNOWN);
            EXPECT_NE(FormatMessageText(*refused).find(missing), std::string::npos);
        }
        EXPECT_FALSE(ProgramDirRefusal(cl)) << "the kernel's own link names the folder";
    }
}

// A copy of the program takes the module beside it before the package's; the
// package velmora-cli alone has neither, and the program then names the
// package's module and the package velmora instead of a loader's error.
TEST(WindowModule, FoundBesideTheProgramElseInThePackagesFolder) {
    test::TempDir dir;
    const std::string copy = dir / "copy/", installed = dir / "lib";
    std::filesystem::create_directories(copy);
    std::filesystem::create_directories(installed);
    const struct {
        bool beside, inPackage;
        std::optional<std::string> found;
    } cases[] = {
        {true, true, copy + kWindowModuleName},
        {true, false, copy + kWindowModuleName},
        {false, true, installed + "/" + kWindowModuleName},
        {false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(copy + kWindowModuleName);
        std::filesystem::remove(installed + "/" + kWindowModuleName);
        if (c.beside) test::WriteFile(copy + kWindowModuleName, "");
        if (c.inPackage) test::WriteFile(installed + "/" + kWindowModuleName, "");
        EXPECT_EQ(FindWindowModule(copy, installed), c.found) << c.beside << c.inPackage;
    }
    const std::string text = FormatMessageText(WindowModuleMissing(installed));
    EXPECT_NE(text.find(installed + "/velmora-window.so"), std::string::npos) << text;
    EXPECT_NE(text.find("velmora ﾊﾟｯｹｰｼﾞ"), std::string::npos) << text;
}

}  // namespace
}  // namespace velmora
