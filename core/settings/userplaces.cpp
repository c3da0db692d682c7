/*
 * Works out where a run keeps its settings, scratch and state files, and makes the folders they
 * need. PlaceFacts::Current gathers the environment and program folder facts, and ChooseUserPlaces
 * and ChooseInstanceFolder decide from those facts alone, apart from the search for a site
 * settings file. Choosing creates nothing: RunSettingsStep, MakeScratchFolder and MakeStateFolder
 * do that afterwards, and only for per-user places. Folder strings end in '/', so that names can
 * be appended directly.
 */
#include "core/settings/userplaces.h"

#include "core/system/posixfile.h"
#include "res/strings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#ifndef VELMORA_INSTALL_BINDIR
#error "VELMORA_INSTALL_BINDIR: the install prefix's bin, set by the build"
#endif

namespace velmora {
namespace {

constexpr const char* kFolderName = "velmora/";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An XDG variable's value as a folder ending in '/', or `fallback` where it is unset or relative.
std::string XdgFolder(const std::string& value, const std::string& fallback) {
    if (value.empty() || value[0] != '/') return fallback;
    return value.back() == '/' ? value : value + '/';
}

// A home that is empty or relative becomes "/", so every path built on it stays absolute.
std::string HomeFolder(const PlaceFacts& facts) { return XdgFolder(facts.home, "/"); }

// Gives back the path as it came when it cannot be resolved, for instance because it does not
// exist. With a null buffer realpath allocates the result, which must be freed here.
std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string result(real);
    std::free(real);
    return result;
}

Message FolderRefused(const std::string& folder, const std::string& reason) {
    return Message(IDS_PRIVATE_FOLDER_BAD, {folder, reason});
}

// mkdir -p, with mode 0700 for every folder it creates.
bool MakeFolders(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // EEXIST only says that the name is taken, perhaps by a file: MakePrivateFolder checks the
    // type afterwards.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    // With only /a present, /a/b/c fails with ENOENT, the inner call makes /a/b, and the second
    // mkdir makes c. EEXIST is accepted again because another run may have made the folder
    // meanwhile.
    return MakeFolders(folder.substr(0, slash)) && (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

}  // namespace

PlaceFacts PlaceFacts::Current() {
    PlaceFacts facts;
    // When the program's folder is unknown this stays empty, which makes both installed and
    // writable false and so leads to per-user places.
    facts.programDir = ProgramDir().value_or("");
    // Compared as real paths: /bin may be a link to /usr/bin, a prefix may hold links.
    facts.installed = !facts.programDir.empty() && RealPath(facts.programDir) == RealPath(VELMORA_INSTALL_BINDIR);
    facts.writable = !facts.programDir.empty() && ::access(facts.programDir.c_str(), W_OK) == 0;
    facts.uid = ::geteuid();
    facts.home = Env("HOME");
    if (facts.home.empty()) {
        if (const passwd* pw = ::getpwuid(facts.uid); pw && pw->pw_dir) facts.home = pw->pw_dir;
    }
    facts.configHome = Env("XDG_CONFIG_HOME");
    facts.cacheHome = Env("XDG_CACHE_HOME");
    facts.runtimeDir = Env("XDG_RUNTIME_DIR");
    facts.stateHome = Env("XDG_STATE_HOME");
    facts.tmpDir = Env("TMPDIR");
    facts.configDirs = Env("XDG_CONFIG_DIRS");
    return facts;
}

UserPlaces UserPlaces::InFolder(const std::string& folder) {
    return {folder + kSettingsFileName, folder, false, folder};
}

std::string UserPlaces::TempTblPath() const { return scratchFolder + kTempTblName; }

// An uninstalled copy in a writable folder keeps everything beside the program and looks for no
// site file.
UserPlaces ChooseUserPlaces(const PlaceFacts& facts) {
    // Root may write anywhere, so for root only "installed" tells.
    if (!facts.installed && facts.writable) return UserPlaces::InFolder(facts.programDir);
    const std::string home = HomeFolder(facts);
    const std::string config = XdgFolder(facts.configHome, home + ".config/") + kFolderName;
    // The runtime folder comes first, then the cache folder: with neither variable set and
    // HOME=/home/me this is /home/me/.cache/velmora/.
    const std::string scratch = XdgFolder(facts.runtimeDir, XdgFolder(facts.cacheHome, home + ".cache/")) + kFolderName;
    const std::string state = XdgFolder(facts.stateHome, home + ".local/state/") + kFolderName;
    return {config + kSettingsFileName, scratch, true, state, FindSiteSettingsFile(facts.configDirs)};
}

std::string FindSiteSettingsFile(const std::string& configDirs) {
    const std::string dirs = configDirs.empty() ? "/etc/xdg" : configDirs;
    // For "/a:/b" (size 5) from goes 0, 3, 6 and the loop ends. A trailing colon yields one more,
    // empty entry, which is skipped like a relative one.
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t colon = dirs.find(':', from);
        if (colon == std::string::npos) colon = dirs.size();
        const std::string folder = XdgFolder(dirs.substr(from, colon - from), "");
        from = colon + 1;
        if (folder.empty()) continue;
        const std::string file = folder + kFolderName + kSettingsFileName;
        struct stat st {};
        // The first folder that holds a regular file wins; later ones are not merged in.
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return file;
    }
    return "";
}

UserPlaces FindUserPlaces() { return ChooseUserPlaces(PlaceFacts::Current()); }

Settings RunSettingsStep(const UserPlaces& places) {
    // The result is not checked: without the folder, Settings::Load still returns usable settings.
    if (places.perUser) MakeFolders(places.settingsFile.substr(0, places.settingsFile.rfind('/')));
    return Settings::Load(places.settingsFile, places.siteSettingsFile);
}

std::optional<Message> MakeScratchFolder(const UserPlaces& places) {
    if (!places.perUser) return std::nullopt;
    return MakePrivateFolder(places.scratchFolder);
}

std::optional<Message> MakeStateFolder(const UserPlaces& places) {
    if (!places.perUser) return std::nullopt;
    return MakePrivateFolder(places.stateFolder);
}

// MakeFolders also accepts a folder that was already there, so owner and mode are checked after
// it. Mode 0755 passes, 0775 is refused.
std::optional<Message> MakePrivateFolder(const std::string& folder) {
    if (!MakeFolders(folder)) return FolderRefused(folder, ErrnoText(errno));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return FolderRefused(folder, ErrnoText(errno));
    if (!S_ISDIR(st.st_mode)) return FolderRefused(folder, LoadString(IDS_FOLDER_NOT_FOLDER));
    if (st.st_uid != ::geteuid()) return FolderRefused(folder, LoadString(IDS_FOLDER_NOT_OWNED));
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return FolderRefused(folder, LoadString(IDS_FOLDER_SHARED));
    return std::nullopt;
}

std::string ChooseInstanceFolder(const PlaceFacts& facts, std::size_t longestName) {
    // sun_path holds the path and its terminating zero; Qt's local sockets
    // take one byte less than that.
    auto fits = [longestName](const std::string& folder) {
        // Where sun_path has 108 bytes, folder and name together may take up to 106.
        return folder.size() + longestName + 1 < sizeof(sockaddr_un{}.sun_path);
    };
    const std::string runtime = XdgFolder(facts.runtimeDir, "");
    if (!runtime.empty() && fits(runtime + kFolderName)) return runtime + kFolderName;
    // The user's own folder in the shared temporary folder: its name says whose
    // it is, and MakePrivateFolder refuses it when someone else made it first.
    const std::string own = "velmora-" + std::to_string(facts.uid) + "/";
    const std::string tmp = XdgFolder(facts.tmpDir, "/tmp/") + own;
    // A TMPDIR too long for a socket path gives way to /tmp: uid 1000 gets /tmp/velmora-1000/.
    return fits(tmp) ? tmp : "/tmp/" + own;
}

std::optional<std::string> ProgramDirOf(const std::string& link) {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return std::nullopt;
    // readlink writes no terminating zero, so the length must come from n.
    const std::string path(buf.data(), static_cast<std::size_t>(n));
    // The kernel names an absolute path; anything else names no folder.
    const auto slash = path.rfind('/');
    if (path.front() != '/' || slash == std::string::npos) return std::nullopt;
    // The slash is kept: /opt/bin/prog gives /opt/bin/, and /prog gives "/".
    return path.substr(0, slash + 1);
}

std::optional<std::string> ProgramDir() { return ProgramDirOf(kProgramLink); }

Message ProgramDirUnknown(const std::string& link) {
    std::vector<char> buf(2);
    // Reads the link again just for its errno, so two bytes are enough: a cut-off target is no
    // error. A link that can be read but named no folder is reported as ENOENT.
    const int why = ::readlink(link.c_str(), buf.data(), buf.size()) < 0 ? errno : ENOENT;
    return Message(IDS_PROGRAM_DIR_UNKNOWN, {link, ErrnoText(why)});
}

}  // namespace velmora
