#pragma once

// The settings of Velmora.INI, read and repaired once at start-up, and
// the optional places of the kanji dictionary and the site's user font.

#include "core/codes/hostcodepage.h"
#include "core/system/message.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class IniFile;

inline constexpr const char* kKanjidicPath = "/usr/share/edict/kanjidic";
inline constexpr const char* kSettingsFileName = "Velmora.INI";
inline constexpr const char* kSettingsSection = "Settings";

class Settings {
public:
    static constexpr const char* kDefaultShowFontName = "IBM MINCHO";
    static constexpr int kDefaultHostCodeTblFileSize = 24000;
    static constexpr int kDefaultDispFontSize = 360;          // tenths of a point
    static constexpr int kDefaultFukidashiFontSize = 1400;    // tenths of a point
    static constexpr int kDefaultFukidashiStringWidth = 180;  // pixels

    // The settings step: reads the section from the INI file at `iniPath`,
    // puts the default in place of an empty string or an integer below 1, and
    // writes back only the keys it repaired (in the order of the members
    // below), keeping every other line of the file. A file that cannot be
    // written is not reported: the defaults hold for this run. A file another
    // user could have put there (see SettingsFileRefusal) is not written
    // either, and that is told: NotRepaired().
    // `KanjidicFile` is read, never written: where it is absent or empty the
    // dictionary is kKanjidicPath; a relative path starts in the INI's folder.
    // `sitePath`, when given, is the site's settings file: a key the user's
    // file lacks (or holds a bad value of) comes from it, and a key its
    // [Locked] Keys=KEY,KEY,... names comes from it alone (the user's value is
    // ignored). The site file is read, never written, and the repair never
    // copies its values into the user's file: a key the site gives is not
    // repaired there.
    static Settings Load(const std::string& iniPath, const std::string& sitePath = "");

    const std::string& GetShowFontName() const { return m_showFontName; }
    int GetHostCodeTblFileSize() const { return m_hostCodeTblFileSize; }
    int GetDispFontSize() const { return m_dispFontSize; }
    int GetFukidashiFontSize() const { return m_fukidashiFontSize; }
    int GetFukidashiStringWidth() const { return m_fukidashiStringWidth; }
    const std::string& GetKanjidicFile() const { return m_kanjidicFile; }
    // `HostCodePage` (930, 939, 1390 or 1399): the host code page of host
    // data; read, never written; absent or any other value: 939.
    HostCodePage GetHostCodePage() const { return m_hostCodePage; }
    // The site's font of user-defined characters: empty when not set; a
    // relative path is made relative to the INI file's folder. Never written
    // by the settings step.
    const std::string& GetEudcFontFile() const { return m_eudcFontFile; }
    // Whether saving over a table file keeps the old file as NAME~ first
    // (KeepBackup, read and never written: 0 turns it off; on by default).
    bool GetKeepBackup() const { return m_keepBackup; }
    // Whether a write of a table file appends an entry to its history,
    // NAME.history (History, read and never written: 0 turns it off; on by default).
    bool GetHistory() const { return m_history; }
    // Whether a conversion needs its host code page named, by --code-page or
    // HostCodePage (RequireCodePage=1, normally in the site file; off by default).
    bool GetRequireCodePage() const { return m_requireCodePage; }
    // Whether HostCodePage names a host code page (in either file).
    bool HostCodePageGiven() const { return m_hostCodePageGiven; }
    // The site's settings file read under the user's; empty when there is none.
    const std::string& SiteFile() const { return m_siteFile; }
    // Whether the site file locks `key` (a key of Velmora.INI, any case).
    bool IsLocked(std::string_view key) const;
    // Why a repair was not written to the file (SettingsFileRefusal), for the
    // caller to show; nothing when there was none or it was written.
    const std::optional<Message>& NotRepaired() const { return m_notRepaired; }
    // How many copies of a table file saving over it keeps (KeepBackups, read and
    // never written; 1 by default, as NAME~; more as NAME.~1~, the newest, NAME.~2~, ...;
    // 0 keeps none).
    int GetKeepBackups() const { return m_keepBackups; }

private:
    // The settings `ini` holds, with its bad keys repaired in `ini`.
    // `site`: the site's file, or nullptr.
    static Settings Read(IniFile& ini, const std::string& iniPath, const IniFile* site, const std::string& sitePath);

    std::string m_showFontName = kDefaultShowFontName;
    int m_hostCodeTblFileSize = kDefaultHostCodeTblFileSize;
    int m_dispFontSize = kDefaultDispFontSize;
    int m_fukidashiFontSize = kDefaultFukidashiFontSize;
    int m_fukidashiStringWidth = kDefaultFukidashiStringWidth;
    std::string m_kanjidicFile = kKanjidicPath;
    std::string m_eudcFontFile;
    bool m_keepBackup = true;
    bool m_history = true;
    bool m_requireCodePage = false;
    bool m_hostCodePageGiven = false;
    std::string m_siteFile;
    std::vector<std::string> m_locked;  // the keys the site locks
    HostCodePage m_hostCodePage = kDefaultHostCodePage;
    std::optional<Message> m_notRepaired;
    int m_keepBackups = 1;
};

// Why the settings file at `iniPath` must not be written by this user, or
// nothing when it may be: the file, or the folder it is in, belongs to another
// user; others may write that folder (they could have put any file or link
// there); the file is a symbolic link another user made; or it has further hard
// links (which the safe file writer refuses). Someone else's
// link could point at any file the user may write, and the repair would add
// its lines there.
std::optional<Message> SettingsFileRefusal(const std::string& iniPath);

// Writes `path` as the EudcFontFile setting of the INI file at `iniPath`,
// keeping every other line; false when the file could not be written, may not
// be (SettingsFileRefusal), or `path` holds a line break, which no INI value can.
bool SaveEudcFontFile(const std::string& iniPath, const std::string& path);

// Rewrites the settings file at `iniPath` with `edit`, as every run does:
// under a lock the runs share (flock on the file's folder), on the file read
// anew, and never over a file another writer changed since that read (read
// and edited again then). The caller checks SettingsFileRefusal first. True
// when the edit changed nothing or was written.
bool UpdateSettingsFile(const std::string& iniPath, const std::function<void(IniFile&)>& edit);

}  // namespace velmora
