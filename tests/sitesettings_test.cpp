// The site's Velmora.INI under the user's: what it gives where the user's file
// says nothing, the keys it locks, the repair that never copies it, where it
// is found, and the portable copy that reads none.

#include "core/settings/settings.h"
#include "core/settings/userplaces.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

struct Site {
    TempDir dir;
    std::string user = dir / "user/Velmora.INI";
    std::string site = dir / "site/velmora/Velmora.INI";

    Site(const std::string& userText, const std::string& siteText) {
        fs::create_directories(dir / "user");
        fs::create_directories(dir / "site/velmora");
        if (!userText.empty()) WriteFile(user, userText);
        WriteFile(site, siteText);
    }
};

TEST(SiteSettings, TheUsersValueOverTheSitesUnlessTheSiteLocksIt) {
    struct Case {
        std::string user, site;
        int dispFontSize;
        HostCodePage page;
        std::string font;  // relative to its own file's folder
        bool requireCodePage;
    };
    const std::string settings = "[Settings]\n";
    const Case cases[] = {
        // Nothing from the user: the site's values.
        {settings, settings + "DispFontSize=500\nHostCodePage=930\nEudcFontFile=site.ttf\nRequireCodePage=1\n", 500,
         HostCodePage::Ibm930, "site/velmora/site.ttf", true},
        // The user's own values win.
        {settings + "DispFontSize=400\nHostCodePage=1399\nEudcFontFile=mine.ttf\nRequireCodePage=0\n",
         settings + "DispFontSize=500\nHostCodePage=930\nEudcFontFile=site.ttf\nRequireCodePage=1\n", 400,
         HostCodePage::Ibm1399, "user/mine.ttf", false},
        // A bad value of the user's falls back to the site's, not to the default.
        {settings + "DispFontSize=0\nHostCodePage=37\n", settings + "DispFontSize=500\nHostCodePage=1390\n", 500,
         HostCodePage::Ibm1390, "", false},
        // Locked keys come from the site alone; names in any case, blanks around them.
        {settings + "DispFontSize=400\nHostCodePage=939\nEudcFontFile=mine.ttf\nRequireCodePage=0\n",
         settings + "DispFontSize=500\nHostCodePage=930\nEudcFontFile=site.ttf\nRequireCodePage=1\n"
                    "[Locked]\nKeys= hostcodepage ,EudcFontFile,DISPFONTSIZE,RequireCodePage\n",
         500, HostCodePage::Ibm930, "site/velmora/site.ttf", true},
        // A key locked that the site does not give: the default, the user's value set aside.
        {settings + "HostCodePage=930\n", "[Locked]\nKeys=HostCodePage\n", 360, HostCodePage::Ibm939, "", false},
    };
    for (const Case& c : cases) {
        const Site files(c.user, c.site);
        const Settings s = Settings::Load(files.user, files.site);
        EXPECT_EQ(s.GetDispFontSize(), c.dispFontSize) << c.user << c.site;
        EXPECT_EQ(s.GetHostCodePage(), c.page) << c.user << c.site;
        EXPECT_EQ(s.GetEudcFontFile(), c.font.empty() ? "" : files.dir / c.font) << c.user << c.site;
        EXPECT_EQ(s.GetRequireCodePage(), c.requireCodePage) << c.user << c.site;
        EXPECT_EQ(s.SiteFile(), files.site);
    }
}

TEST(SiteSettings, LocksAndWhetherTheCodePageIsGiven) {
    const Site files("[Settings]\nHostCodePage=939\n", "[Locked]\nKeys=EudcFontFile, HostCodePage\n");
    const Settings s = Settings::Load(files.user, files.site);
    EXPECT_TRUE(s.IsLocked("eudcfontfile"));
    EXPECT_TRUE(s.IsLocked("HostCodePage"));
    EXPECT_FALSE(s.IsLocked("DispFontSize"));
    EXPECT_FALSE(s.IsLocked("EudcFont"));
    // Locked, and the site names none: not given, whatever the user's file says.
    EXPECT_FALSE(s.HostCodePageGiven());
    EXPECT_TRUE(Settings::Load(files.user).HostCodePageGiven());
    // Without a site nothing is locked.
    EXPECT_FALSE(Settings::Load(files.user).IsLocked("HostCodePage"));
}

TEST(SiteSettings, TheRepairWritesNoSiteValueAndNeverTheSiteFile) {
    const std::string siteText =
        "[Settings]\r\nShowFontName=SITE FACE\r\nDispFontSize=500\r\nEudcFontFile=/site.ttf\r\n"
        "[Locked]\r\nKeys=FukidashiFontSize\r\n";
    struct Case {
        std::string user;      // "" : no file
        std::string expected;  // the user's file after the settings step
    };
    const Case cases[] = {
        {"", "[Settings]\nFukidashiFontSize=1400\nFukidashiStringWidth=180\nHostCodeTblFileSize=24000\n"},
        // A bad value the site covers is left as it is; one it locks stays the user's.
        {"[Settings]\nDispFontSize=0\nFukidashiFontSize=900\n",
         "[Settings]\nDispFontSize=0\nFukidashiFontSize=900\nFukidashiStringWidth=180\nHostCodeTblFileSize=24000\n"},
    };
    for (const Case& c : cases) {
        const Site files(c.user, siteText);
        const auto before = fs::last_write_time(files.site);
        const Settings s = Settings::Load(files.user, files.site);
        EXPECT_EQ(s.GetShowFontName(), "SITE FACE");
        EXPECT_EQ(s.GetDispFontSize(), 500);
        EXPECT_EQ(s.GetFukidashiFontSize(), 1400);  // locked, the site gives none: the default
        EXPECT_EQ(ReadFile(files.user), c.expected) << c.user;
        EXPECT_EQ(ReadFile(files.site), siteText);
        EXPECT_EQ(fs::last_write_time(files.site), before);
        // Nothing was written beside it either.
        const fs::directory_iterator siteFolder(files.dir / "site/velmora");
        EXPECT_EQ(std::distance(siteFolder, fs::directory_iterator()), 1);
        // The next run reads the same and repairs nothing more.
        EXPECT_EQ(Settings::Load(files.user, files.site).GetDispFontSize(), 500);
        EXPECT_EQ(ReadFile(files.user), c.expected) << c.user;
    }
}

TEST(SiteSettings, TheFirstSiteFileOfXdgConfigDirs) {
    TempDir dir;
    for (const char* folder : {"a", "b/velmora/Velmora.INI", "c/velmora", "d/velmora"})
        fs::create_directories(dir / folder);
    WriteFile(dir / "c/velmora/Velmora.INI", "[Settings]\n");
    WriteFile(dir / "d/velmora/Velmora.INI", "[Settings]\n");
    struct Case {
        std::string dirs, found;
    };
    const Case cases[] = {
        {dir / "c:" + dir / "d", dir / "c/velmora/Velmora.INI"},
        {dir / "d/:" + dir / "c", dir / "d/velmora/Velmora.INI"},
        // No such file, a folder in its place, a relative folder, an empty entry: passed over.
        {dir / "a:" + dir / "b::c:" + dir / "d", dir / "d/velmora/Velmora.INI"},
        {dir / "a", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindSiteSettingsFile(c.dirs), c.found) << c.dirs;
}

TEST(SiteSettings, OnlyAPerUserProgramReadsTheSiteFile) {
    TempDir dir;
    fs::create_directories(dir / "xdg/velmora");
    WriteFile(dir / "xdg/velmora/Velmora.INI", "[Settings]\nDispFontSize=500\n");
    struct Case {
        bool installed, writable;
        std::string site;
    };
    const Case cases[] = {
        {false, true, ""},  // portable: beside the program, no site
        {true, true, dir / "xdg/velmora/Velmora.INI"},
        {false, false, dir / "xdg/velmora/Velmora.INI"},
    };
    for (const Case& c : cases) {
        PlaceFacts f;
        f.programDir = dir / "bin/";
        f.installed = c.installed;
        f.writable = c.writable;
        f.home = dir / "home";
        f.configDirs = dir / "xdg";
        const UserPlaces places = ChooseUserPlaces(f);
        EXPECT_EQ(places.siteSettingsFile, c.site) << c.installed << c.writable;
        fs::create_directories(fs::path(places.settingsFile).parent_path());
        EXPECT_EQ(RunSettingsStep(places).GetDispFontSize(), c.site.empty() ? 360 : 500);
        fs::remove(places.settingsFile);
    }
}

}  // namespace
}  // namespace velmora
