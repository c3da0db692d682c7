#include "core/settings/settings.h"

#include "core/settings/inifile.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "res/strings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>

namespace velmora {
namespace {

// A relative path is taken from the INI file's folder, not from wherever the program was started.
std::string FromIniFolder(const std::string& iniPath, const std::string& path) {
    const auto slash = iniPath.rfind('/');
    if (path.empty() || path.front() == '/' || slash == std::string::npos) return path;
    return iniPath.substr(0, slash + 1) + path;
}

// Key names compare without regard to ASCII case, as the INI file's do.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The keys of the site file's [Locked] Keys=KEY,KEY,..., blanks around each removed.
std::vector<std::string> LockedKeys(const IniFile& site) {
    std::vector<std::string> keys;
    const std::string list = site.GetString("Locked", "Keys").value_or("");
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        std::string key = list.substr(from, comma - from);
        key.erase(0, key.find_first_not_of(" \t"));
        key.erase(key.find_last_not_of(" \t") + 1);
        if (!key.empty()) keys.push_back(std::move(key));
        from = comma + 1;
    }
    return keys;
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

Settings Settings::Load(const std::string& iniPath, const std::string& sitePath) {
    IniFile ini = IniFile::Load(iniPath);
    // Read only: nothing ever saves it.
    const std::optional<IniFile> site = sitePath.empty() ? std::nullopt : std::optional(IniFile::Load(sitePath));
    const IniFile* siteIni = site ? &*site : nullptr;
    Settings s = Read(ini, iniPath, siteIni, sitePath);
    // A settings file that cannot be written is not an error: the defaults hold for this run.
    // One that another user could have chosen is not written, and that is told.
    if (ini.Changed()) {
        s.m_notRepaired = SettingsFileRefusal(iniPath);
        // Another run may be rewriting the file: the repair reads it anew under
        // the lock and repairs what it finds then, keeping what that run wrote.
        if (!s.m_notRepaired)
            UpdateSettingsFile(iniPath, [&s, &iniPath, siteIni, &sitePath](IniFile& fresh) {
                s = Read(fresh, iniPath, siteIni, sitePath);
            });
    }
    return s;
}

bool Settings::IsLocked(std::string_view key) const {
    return std::any_of(m_locked.begin(), m_locked.end(),
                       [key](const std::string& locked) { return SameKey(locked, key); });
}

Settings Settings::Read(IniFile& ini, const std::string& iniPath, const IniFile* site, const std::string& sitePath) {
    Settings s;
    if (site) {
        s.m_siteFile = sitePath;
        s.m_locked = LockedKeys(*site);
    }
    // The user's value of `key` where it is one `good` takes and the site does
    // not lock the key, else the site's where that is one: with the file it
    // came from. Nothing when neither is.
    struct Value {
        std::string text;
        const std::string* file;
    };
    auto layered = [&](const char* key, auto good) -> std::optional<Value> {
        if (!s.IsLocked(key))
            if (auto own = ini.GetString(kSettingsSection, key); own && good(*own)) return Value{*own, &iniPath};
        if (site)
            if (auto given = site->GetString(kSettingsSection, key); given && good(*given))
                return Value{*given, &sitePath};
        return std::nullopt;
    };
    auto any = [](const std::string&) { return true; };
    auto nonEmpty = [](const std::string& text) { return !text.empty(); };
    // The repair writes the default only where neither file gives a good
    // value, and only over a bad value of the user's own (never over one the
    // site's lock set aside).
    if (auto name = layered("ShowFontName", nonEmpty)) {
        s.m_showFontName = name->text;
    } else {
        s.m_showFontName = kDefaultShowFontName;
        if (ini.GetString(kSettingsSection, "ShowFontName").value_or("").empty())
            ini.SetString(kSettingsSection, "ShowFontName", s.m_showFontName);
    }

    auto readInt = [&ini, &s, site](const char* key, int& member, int fallback) {
        const int own = ini.GetInt(kSettingsSection, key);
        const int given = site ? site->GetInt(kSettingsSection, key) : 0;
        if (own >= 1 && !s.IsLocked(key)) {
            member = own;
        } else if (given >= 1) {
            member = given;
        } else {
            member = fallback;
            if (own < 1) ini.SetInt(kSettingsSection, key, member);
        }
    };
    readInt("DispFontSize", s.m_dispFontSize, kDefaultDispFontSize);
    readInt("FukidashiFontSize", s.m_fukidashiFontSize, kDefaultFukidashiFontSize);
    readInt("FukidashiStringWidth", s.m_fukidashiStringWidth, kDefaultFukidashiStringWidth);
    readInt("HostCodeTblFileSize", s.m_hostCodeTblFileSize, kDefaultHostCodeTblFileSize);
    if (auto font = layered("EudcFontFile", any)) s.m_eudcFontFile = FromIniFolder(*font->file, font->text);
    s.m_keepBackup = layered("KeepBackup", any).value_or(Value{"1", nullptr}).text != "0";
    s.m_history = layered("History", any).value_or(Value{"1", nullptr}).text != "0";
    if (auto dictionary = layered("KanjidicFile", nonEmpty))
        s.m_kanjidicFile = FromIniFolder(*dictionary->file, dictionary->text);
    auto codePage = [](const std::string& text) { return ParseHostCodePage(text).has_value(); };
    const auto page = layered("HostCodePage", codePage);
    s.m_hostCodePageGiven = page.has_value();
    s.m_hostCodePage = page ? *ParseHostCodePage(page->text) : kDefaultHostCodePage;
    s.m_requireCodePage = layered("RequireCodePage", any).value_or(Value{"0", nullptr}).text == "1";
    auto backups = [](const std::string& text) {
        return !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (const auto keep = layered("KeepBackups", backups)) s.m_keepBackups = std::stoi(keep->text);
    return s;
}

bool SaveEudcFontFile(const std::string& iniPath, const std::string& path) {
    if (SettingsFileRefusal(iniPath) || path.find_first_of("\r\n") != std::string::npos) return false;
    return UpdateSettingsFile(iniPath,
                              [&path](IniFile& ini) { ini.SetString(kSettingsSection, "EudcFontFile", path); });
}

}  // namespace velmora
