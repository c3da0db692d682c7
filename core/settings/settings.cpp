#include "core/settings/settings.h"

#include "core/settings/inifile.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "res/strings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace velmora {
namespace {

// A relative path is taken from the INI file's folder, not from wherever the program was started.
std::string FromIniFolder(const std::string& iniPath, const std::string& path) {
    const auto slash = iniPath.rfind('/');
    if (path.empty() || path.front() == '/' || slash == std::string::npos) return path;
    return iniPath.substr(0, slash + 1) + path;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The lock every run takes to rewrite the settings file: flock on the file's
// folder (the file itself is replaced by each write, and a lock file would
// stay behind in the folder). Held for the object's life; without it (the
// folder cannot be opened) the write goes on as before.
class SettingsLock {
public:
    explicit SettingsLock(const std::string& iniPath)
        : m_folder(::open(FolderOf(iniPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_folder.valid())
            while (::flock(m_folder.get(), LOCK_EX) != 0 && errno == EINTR) {}
    }

private:
    UniqueFd m_folder;  // closing it releases the lock
};

}  // namespace

bool UpdateSettingsFile(const std::string& iniPath, const std::function<void(IniFile&)>& edit) {
    const SettingsLock lock(iniPath);
    // Only here, where no other run is between naming its new file and renaming it.
    RemoveLeftoverTemporary(iniPath);
    // Under the lock no other run writes; a writer that takes no lock (an
    // editor) is caught by the check before the write, and its file read anew.
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        IniFile ini = IniFile::Load(iniPath);
        edit(ini);
        if (!ini.Changed()) return true;
        if (ini.Save()) return true;
        if (!ini.ChangedOnDisk()) return false;
    }
    return false;
}

std::optional<Message> SettingsFileRefusal(const std::string& iniPath) {
    auto refused = [&iniPath](std::string reason) { return Message(IDS_SETTINGS_NOT_REPAIRED, {iniPath, reason}); };
    const uid_t me = ::geteuid();
    struct stat folder {};
    if (::stat(FolderOf(iniPath).c_str(), &folder) != 0) return refused(ErrnoText(errno));
    if (folder.st_uid != me) return refused(LoadString(IDS_FOLDER_NOT_OWNED));
    if (folder.st_mode & (S_IWGRP | S_IWOTH)) return refused(LoadString(IDS_FOLDER_SHARED));
    struct stat file {};
    if (::lstat(iniPath.c_str(), &file) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(refused(ErrnoText(errno)));
    if (S_ISLNK(file.st_mode)) {
        if (file.st_uid != me) return refused(LoadString(IDS_LINK_NOT_OWNED));
        if (::stat(iniPath.c_str(), &file) != 0)
            return errno == ENOENT ? std::nullopt : std::optional(refused(ErrnoText(errno)));
    }
    if (file.st_uid != me) return refused(LoadString(IDS_FILE_NOT_OWNED));
    // The safe writer refuses it too; here the user learns why.
    if (file.st_nlink > 1) return refused(LoadString(IDS_FILE_HARD_LINKED));
    return std::nullopt;
}

Settings Settings::Load(const std::string& iniPath) {
    IniFile ini = IniFile::Load(iniPath);
    Settings s = Read(ini, iniPath);
    // A settings file that cannot be written is not an error: the defaults hold for this run.
    // One that another user could have chosen is not written, and that is told.
    if (ini.Changed()) {
        s.m_notRepaired = SettingsFileRefusal(iniPath);
        // Another run may be rewriting the file: the repair reads it anew under
        // the lock and repairs what it finds then, keeping what that run wrote.
        if (!s.m_notRepaired) UpdateSettingsFile(iniPath, [&s, &iniPath](IniFile& fresh) { s = Read(fresh, iniPath); });
    }
    return s;
}

Settings Settings::Read(IniFile& ini, const std::string& iniPath) {
    Settings s;

    s.m_showFontName = ini.GetString(kSettingsSection, "ShowFontName").value_or("");
    if (s.m_showFontName.empty()) {
        s.m_showFontName = kDefaultShowFontName;
        ini.SetString(kSettingsSection, "ShowFontName", s.m_showFontName);
    }

    auto readInt = [&ini](const char* key, int& member, int fallback) {
        member = ini.GetInt(kSettingsSection, key);
        if (member < 1) {
            member = fallback;
            ini.SetInt(kSettingsSection, key, member);
        }
    };
    readInt("DispFontSize", s.m_dispFontSize, kDefaultDispFontSize);
    readInt("FukidashiFontSize", s.m_fukidashiFontSize, kDefaultFukidashiFontSize);
    readInt("FukidashiStringWidth", s.m_fukidashiStringWidth, kDefaultFukidashiStringWidth);
    readInt("HostCodeTblFileSize", s.m_hostCodeTblFileSize, kDefaultHostCodeTblFileSize);
    s.m_eudcFontFile = FromIniFolder(iniPath, ini.GetString(kSettingsSection, "EudcFontFile").value_or(""));
    s.m_keepBackup = ini.GetString(kSettingsSection, "KeepBackup").value_or("1") != "0";
    s.m_history = ini.GetString(kSettingsSection, "History").value_or("1") != "0";
    const std::string dictionary = ini.GetString(kSettingsSection, "KanjidicFile").value_or("");
    if (!dictionary.empty()) s.m_kanjidicFile = FromIniFolder(iniPath, dictionary);
    s.m_hostCodePage =
        ParseHostCodePage(ini.GetString(kSettingsSection, "HostCodePage").value_or("")).value_or(kDefaultHostCodePage);
    if (const auto keep = ini.GetString(kSettingsSection, "KeepBackups");
        keep && !keep->empty() && keep->size() <= 2 && keep->find_first_not_of("0123456789") == std::string::npos)
        s.m_keepBackups = std::stoi(*keep);
    return s;
}

bool SaveEudcFontFile(const std::string& iniPath, const std::string& path) {
    if (SettingsFileRefusal(iniPath) || path.find_first_of("\r\n") != std::string::npos) return false;
    return UpdateSettingsFile(iniPath,
                              [&path](IniFile& ini) { ini.SetString(kSettingsSection, "EudcFontFile", path); });
}

}  // namespace velmora
