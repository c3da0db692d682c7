// Where settings, temp.tbl and the one-instance folder live: beside a portable
// copy, per user for an installed program or an unwritable folder, and only in
// a folder that is the user's own.

#include "core/settings/userplaces.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

PlaceFacts Facts(bool installed, bool writable) {
    PlaceFacts f;
    f.programDir = "/opt/velmora/";
    f.installed = installed;
    f.writable = writable;
    f.uid = 1000;
    f.home = "/home/u";
    return f;
}

TEST(UserPlaces, PortableCopyKeepsEverythingBesideItself) {
    PlaceFacts f = Facts(false, true);
    f.configHome = "/elsewhere/config";
    f.runtimeDir = "/run/user/1000";
    const UserPlaces p = ChooseUserPlaces(f);
    EXPECT_FALSE(p.perUser);
    EXPECT_EQ(p.settingsFile, "/opt/velmora/Velmora.INI");
    EXPECT_EQ(p.TempTblPath(), "/opt/velmora/temp.tbl");
    EXPECT_EQ(p.WindowStateFile(), "/opt/velmora/VelmoraWindow.ini");
}

TEST(UserPlaces, InstalledOrUnwritableCopyFollowsTheXdgFolders) {
    struct Case {
        bool installed, writable;
        std::string configHome, cacheHome, runtimeDir, home;
        std::string settingsFile, scratchFolder;
        std::string stateHome, stateFolder;
    };
    const Case cases[] = {
        // Installed: per user even where the folder is writable (root).
        {true, true, "", "", "", "/home/u", "/home/u/.config/velmora/Velmora.INI", "/home/u/.cache/velmora/", "",
         "/home/u/.local/state/velmora/"},
        {false, false, "", "", "", "/home/u/", "/home/u/.config/velmora/Velmora.INI", "/home/u/.cache/velmora/", "",
         "/home/u/.local/state/velmora/"},
        {true, false, "/cfg", "/cache/", "", "/home/u", "/cfg/velmora/Velmora.INI", "/cache/velmora/", "",
         "/home/u/.local/state/velmora/"},
        // The runtime folder wins over the cache for temp.tbl.
        {true, false, "", "/cache", "/run/user/1000", "/home/u", "/home/u/.config/velmora/Velmora.INI",
         "/run/user/1000/velmora/", "", "/home/u/.local/state/velmora/"},
        // Relative values are not XDG folders: ignored.
        {true, false, "cfg", "cache", "run", "/home/u", "/home/u/.config/velmora/Velmora.INI",
         "/home/u/.cache/velmora/", "state", "/home/u/.local/state/velmora/"},
        // The window's state: in the user's state folder.
        {true, false, "", "", "", "/home/u", "/home/u/.config/velmora/Velmora.INI", "/home/u/.cache/velmora/", "/st",
         "/st/velmora/"},
    };
    for (const Case& c : cases) {
        PlaceFacts f = Facts(c.installed, c.writable);
        f.configHome = c.configHome;
        f.cacheHome = c.cacheHome;
        f.runtimeDir = c.runtimeDir;
        f.home = c.home;
        f.stateHome = c.stateHome;
        const UserPlaces p = ChooseUserPlaces(f);
        EXPECT_TRUE(p.perUser);
        EXPECT_EQ(p.settingsFile, c.settingsFile) << c.configHome;
        EXPECT_EQ(p.scratchFolder, c.scratchFolder) << c.runtimeDir << " " << c.cacheHome;
        EXPECT_EQ(p.stateFolder, c.stateFolder) << c.stateHome;
    }
}

TEST(UserPlaces, ThisBuildRunsAsAPortableCopy) {
    // The test program lives in the build folder, not in the install prefix's bin.
    const PlaceFacts f = PlaceFacts::Current();
    EXPECT_FALSE(f.installed);
    EXPECT_EQ(f.programDir.back(), '/');
    EXPECT_TRUE(fs::exists(f.programDir + "core_tests"));
    EXPECT_EQ(f.uid, ::geteuid());
}

TEST(UserPlaces, SettingsStepCreatesThePrivateSettingsFolder) {
    TempDir home;
    const UserPlaces p{home / "a/b/velmora/Velmora.INI", home / "scratch/", true, home / "state/"};
    const Settings s = RunSettingsStep(p);
    EXPECT_EQ(s.GetDispFontSize(), 360);
    EXPECT_NE(ReadFile(p.settingsFile).find("HostCodeTblFileSize=24000\n"), std::string::npos);
    for (const char* folder : {"a", "a/b", "a/b/velmora"}) EXPECT_EQ(ModeOf(home / folder), 0700u) << folder;
    EXPECT_FALSE(fs::exists(home / "scratch"));  // made by the load, not by the settings step

    // A repair lands in the same file.
    WriteFile(p.settingsFile, "[Settings]\nDispFontSize=0\n");
    RunSettingsStep(p);
    EXPECT_NE(ReadFile(p.settingsFile).find("DispFontSize=360\n"), std::string::npos);
}

TEST(PrivateFolder, MissingFolderIsCreatedForTheUserAlone) {
    TempDir dir;
    const std::string folder = dir / "x/y/velmora/";
    EXPECT_FALSE(MakePrivateFolder(folder));
    EXPECT_EQ(ModeOf(dir / "x"), 0700u);
    EXPECT_EQ(ModeOf(dir / "x/y/velmora"), 0700u);
    EXPECT_FALSE(MakePrivateFolder(folder));  // and again, once it is there
}

TEST(PrivateFolder, FolderSomeoneElseCouldUseIsRefused) {
    TempDir dir;
    fs::create_directory(dir / "own");
    struct Case {
        std::string name;
        int reason;  // a string number, or 0 for the system's text
        bool needsRoot;
    };
    const Case cases[] = {
        {"shared", IDS_FOLDER_SHARED, false},    // group and others may write
        {"groupw", IDS_FOLDER_SHARED, false},    // the group may write
        {"link", IDS_FOLDER_NOT_FOLDER, false},  // a symbolic link to our own folder
        {"file", IDS_FOLDER_NOT_FOLDER, false},  // a file where the folder should be
        {"file/sub", 0, false},                  // a file where a parent should be
        {"theirs", IDS_FOLDER_NOT_OWNED, true},  // another user's, even if private
    };
    fs::create_directory(dir / "shared");
    ::chmod((dir / "shared").c_str(), 0777);
    fs::create_directory(dir / "groupw");
    ::chmod((dir / "groupw").c_str(), 0770);
    fs::create_directory_symlink(dir / "own", dir / "link");
    WriteFile(dir / "file", "");
    fs::create_directory(dir / "theirs");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "theirs").c_str(), kNobody, kNobody), 0);
    }
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        const auto refused = MakePrivateFolder(dir / c.name);
        ASSERT_TRUE(refused) << c.name;
        EXPECT_EQ(refused->id, IDS_PRIVATE_FOLDER_BAD);
        const std::string text = FormatMessageText(*refused);
        EXPECT_NE(text.find("「" + (dir / c.name) + "」"), std::string::npos) << text;
        if (c.reason) {
            EXPECT_NE(text.find(LoadString(c.reason)), std::string::npos) << c.name << ": " << text;
        }
    }
    EXPECT_EQ(ModeOf(dir / "shared"), 0777u);  // refused, not changed
    if (!root) GTEST_SKIP() << "a folder of another user needs root to make";
}

TEST(PrivateFolder, OnlyPerUserScratchFoldersAreChecked) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);  // a portable copy in a shared folder works as before
    EXPECT_FALSE(MakeScratchFolder(UserPlaces::InFolder(dir.dir())));
    const UserPlaces perUser{dir / "cfg/Velmora.INI", dir.dir(), true, dir.dir()};
    const auto refused = MakeScratchFolder(perUser);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->id, IDS_PRIVATE_FOLDER_BAD);
}

TEST(InstanceFolder, OneFolderThatAlwaysHoldsTheSocket) {
    constexpr std::size_t kName = 25;  // the socket's name
    const std::string longRuntime = "/run/" + std::string(90, 'r');
    const std::string longTmp = "/" + std::string(100, 't');
    struct Case {
        std::string runtimeDir, tmpDir, folder;
    };
    const Case cases[] = {
        {"/run/user/1000", "", "/run/user/1000/velmora/"},
        {"/run/user/1000/", "/var/tmp", "/run/user/1000/velmora/"},
        {"", "", "/tmp/velmora-1000/"},
        {"", "/var/tmp/", "/var/tmp/velmora-1000/"},
        {"relative", "", "/tmp/velmora-1000/"},
        {longRuntime, "", "/tmp/velmora-1000/"},
        {longRuntime, longTmp, "/tmp/velmora-1000/"},
    };
    for (const Case& c : cases) {
        PlaceFacts f = Facts(true, false);
        f.runtimeDir = c.runtimeDir;
        f.tmpDir = c.tmpDir;
        const std::string folder = ChooseInstanceFolder(f, kName);
        EXPECT_EQ(folder, c.folder) << c.runtimeDir << " " << c.tmpDir;
        EXPECT_LE(folder.size() + kName, 106u);
    }
    // The longest runtime folder that still holds the socket is used.
    PlaceFacts f = Facts(true, false);
    f.runtimeDir = "/" + std::string(106 - kName - std::string("/velmora/").size() - 1, 'r');
    EXPECT_EQ(ChooseInstanceFolder(f, kName), f.runtimeDir + "/velmora/");
    f.runtimeDir += "r";
    EXPECT_EQ(ChooseInstanceFolder(f, kName), "/tmp/velmora-1000/");
}

}  // namespace
}  // namespace velmora
