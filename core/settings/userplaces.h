#pragma once

// Where the program keeps what it writes: the settings file, the folder of
// temp.tbl and the folder of the one-instance lock and socket.
//
// A portable copy (not installed, its folder writable by the user) keeps the
// settings file and temp.tbl beside the executable. An installed program (its
// executable in the install prefix's bin), and a copy whose folder the user
// cannot write, never write beside themselves: the settings file goes to
// $XDG_CONFIG_HOME/velmora/ and temp.tbl to a private folder of the user,
// $XDG_RUNTIME_DIR/velmora/ or else $XDG_CACHE_HOME/velmora/. The main
// window's size and state go with the settings file of a portable copy, else
// to $XDG_STATE_HOME/velmora/ (the file of kWindowStateFileName; Velmora.INI
// never holds them).

#include "core/settings/settings.h"
#include "core/system/message.h"

#include <optional>
#include <string>

namespace velmora {

// The scratch copy every load reads the table file through.
inline constexpr const char* kTempTblName = "temp.tbl";

// What the choice depends on: the executable's folder and the user's environment.
struct PlaceFacts {
    std::string programDir;  // the executable's folder, ending in '/'
    bool installed = false;  // programDir is the install prefix's bin
    bool writable = true;    // the user may create files in programDir
    unsigned uid = 0;
    // The environment; an empty or relative value counts as unset, as the XDG base directories say.
    std::string home;
    std::string configHome;  // XDG_CONFIG_HOME
    std::string cacheHome;   // XDG_CACHE_HOME
    std::string runtimeDir;  // XDG_RUNTIME_DIR
    std::string stateHome;   // XDG_STATE_HOME
    std::string tmpDir;      // TMPDIR
    std::string configDirs;  // XDG_CONFIG_DIRS: folders between ':', the first first

    // The facts of this process: /proc/self/exe, the install prefix the build was
    // made for, access(2) on the folder and the environment. Where the
    // executable's folder is unknown (ProgramDir), programDir is empty and the
    // copy counts as neither installed nor writable: nothing goes beside it.
    static PlaceFacts Current();
};

inline constexpr const char* kWindowStateFileName = "VelmoraWindow.ini";

struct UserPlaces {
    std::string settingsFile;   // the full path of Velmora.INI
    std::string scratchFolder;  // the folder of temp.tbl, ending in '/'
    bool perUser = false;       // false: all beside the executable
    std::string stateFolder;    // the folder of the window's state, ending in '/'
    // The site's Velmora.INI read under the user's (Settings::Load); empty:
    // none. A portable copy reads none.
    std::string siteSettingsFile = {};

    // All in `folder` (ending in '/'), as a portable copy keeps them.
    static UserPlaces InFolder(const std::string& folder);

    std::string TempTblPath() const;
    std::string WindowStateFile() const { return stateFolder + kWindowStateFileName; }
};

UserPlaces ChooseUserPlaces(const PlaceFacts& facts);

// The site's settings file: the first velmora/Velmora.INI that is a file in
// the folders of `configDirs` (XDG_CONFIG_DIRS; unset or empty: /etc/xdg; a
// relative folder counts as none); empty when there is none.
std::string FindSiteSettingsFile(const std::string& configDirs);

// The places of this process.
UserPlaces FindUserPlaces();

// The settings step on the settings file of `places` over its site file
// (Settings::Load), its folder created first (0700) where missing. A folder that cannot be made is
// not reported, as a settings file that cannot be written is not.
Settings RunSettingsStep(const UserPlaces& places);

// Makes sure a load may write temp.tbl in the scratch folder of `places`: a
// per-user one must be a private folder (MakePrivateFolder). nullopt when the
// load may go on, else the message why it may not.
std::optional<Message> MakeScratchFolder(const UserPlaces& places);

// The same for the folder of the window's state, before it is written.
std::optional<Message> MakeStateFolder(const UserPlaces& places);

// Makes `folder` (absolute) a private folder of the user: created with mode
// 0700 where missing, its missing parents too; then it must be a folder itself
// (not a symbolic link to one), owned by the user, writable by no one else.
// nullopt when it is; otherwise the message why it cannot be used.
std::optional<Message> MakePrivateFolder(const std::string& folder);

// The folder of the one-instance lock and socket, ending in '/':
// $XDG_RUNTIME_DIR/velmora/, or a folder of the user's own under TMPDIR (else
// /tmp) where there is no runtime folder or where a socket named with at most
// `longestName` bytes would not fit the platform's limit on socket paths
// (sun_path: 108 bytes with the terminating zero; Qt takes 106).
std::string ChooseInstanceFolder(const PlaceFacts& facts, std::size_t longestName);

// The link the kernel gives to the running executable.
inline constexpr const char* kProgramLink = "/proc/self/exe";

// The folder of the executable the symbolic link `link` names, ending in '/';
// nullopt when the link cannot be read (no /proc): the folder is then unknown,
// never guessed (the current folder could hold anyone's files).
std::optional<std::string> ProgramDirOf(const std::string& link);

// The folder of the running executable (ProgramDirOf(kProgramLink)).
std::optional<std::string> ProgramDir();

// The message that the program's folder is unknown because `link` cannot be read.
Message ProgramDirUnknown(const std::string& link);

}  // namespace velmora
