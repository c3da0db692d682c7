#include "core/settings.h"

#include "core/inifile.h"

namespace velmora {
namespace {

// A relative path is taken from the INI file's folder, not from wherever the program was started.
std::string FromIniFolder(const std::string& iniPath, const std::string& path) {
    const auto slash = iniPath.rfind('/');
    if (path.empty() || path.front() == '/' || slash == std::string::npos) return path;
    return iniPath.substr(0, slash + 1) + path;
}

}  // namespace

Settings Settings::Load(const std::string& iniPath) {
    IniFile ini = IniFile::Load(iniPath);
    Settings s;

    s.m_strShowFontName = ini.GetString(kSettingsSection, "ShowFontName").value_or("");
    if (s.m_strShowFontName.empty()) {
        s.m_strShowFontName = kDefaultShowFontName;
        ini.SetString(kSettingsSection, "ShowFontName", s.m_strShowFontName);
    }

    auto readInt = [&ini](const char* key, int& member, int fallback) {
        member = ini.GetInt(kSettingsSection, key);
        if (member < 1) {
            member = fallback;
            ini.SetInt(kSettingsSection, key, member);
        }
    };
    readInt("DispFontSize", s.m_nDispFontSize, kDefaultDispFontSize);
    readInt("FukidashiFontSize", s.m_nFukidashiFontSize, kDefaultFukidashiFontSize);
    readInt("FukidashiStringWidth", s.m_nFukidashiStringWidth, kDefaultFukidashiStringWidth);
    readInt("HostCodeTblFileSize", s.m_nHostCodeTblFileSize, kDefaultHostCodeTblFileSize);
    s.m_strEudcFontFile = FromIniFolder(iniPath, ini.GetString(kSettingsSection, "EudcFontFile").value_or(""));
    const std::string dictionary = ini.GetString(kSettingsSection, "KanjidicFile").value_or("");
    if (!dictionary.empty()) s.m_strKanjidicFile = FromIniFolder(iniPath, dictionary);

    // A settings file that cannot be written is not an error: the defaults hold for this run.
    ini.Save();
    return s;
}

bool SaveEudcFontFile(const std::string& iniPath, const std::string& path) {
    IniFile ini = IniFile::Load(iniPath);
    return ini.SetString(kSettingsSection, "EudcFontFile", path) && ini.Save();
}

}  // namespace velmora
