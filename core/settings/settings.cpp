#include "core/settings/settings.h"

#include "core/settings/inifile.h"
#include "core/system/posixfile.h"
#include "res/strings.h"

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

}  // namespace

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
    const std::string dictionary = ini.GetString(kSettingsSection, "KanjidicFile").value_or("");
    if (!dictionary.empty()) s.m_kanjidicFile = FromIniFolder(iniPath, dictionary);
    s.m_hostCodePage =
        ParseHostCodePage(ini.GetString(kSettingsSection, "HostCodePage").value_or("")).value_or(kDefaultHostCodePage);

    // A settings file that cannot be written is not an error: the defaults hold for this run.
    // One that another user could have chosen is not written, and that is told.
    if (ini.Changed()) {
        s.m_notRepaired = SettingsFileRefusal(iniPath);
        if (!s.m_notRepaired) ini.Save();
    }
    return s;
}

bool SaveEudcFontFile(const std::string& iniPath, const std::string& path) {
    if (SettingsFileRefusal(iniPath)) return false;
    IniFile ini = IniFile::Load(iniPath);
    return ini.SetString(kSettingsSection, "EudcFontFile", path) && ini.Save();
}

}  // namespace velmora
