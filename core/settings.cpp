#include "core/settings.h"

#include "core/inifile.h"

namespace velmora {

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

    const std::string dictionary = ini.GetString(kSettingsSection, "KanjidicFile").value_or("");
    if (!dictionary.empty()) {
        const auto slash = iniPath.rfind('/');
        s.m_strKanjidicFile = dictionary.front() == '/' || slash == std::string::npos
                                  ? dictionary
                                  : iniPath.substr(0, slash + 1) + dictionary;
    }

    // A settings file that cannot be written is not an error: the defaults hold for this run.
    ini.Save();
    return s;
}

}  // namespace velmora
