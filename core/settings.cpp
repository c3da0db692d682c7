#include "core/settings.h"

#include "core/inifile.h"

#include <climits>
#include <unistd.h>
#include <vector>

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
    // A relative path is taken from the INI file's folder, not from wherever the program was started.
    s.m_strEudcFontFile = ini.GetString(kSettingsSection, "EudcFontFile").value_or("");
    if (!s.m_strEudcFontFile.empty() && s.m_strEudcFontFile[0] != '/' && iniPath.find('/') != std::string::npos)
        s.m_strEudcFontFile = iniPath.substr(0, iniPath.rfind('/') + 1) + s.m_strEudcFontFile;

    // A settings file that cannot be written is not an error: the defaults hold for this run.
    ini.Save();
    return s;
}

bool SaveEudcFontFile(const std::string& iniPath, const std::string& path) {
    IniFile ini = IniFile::Load(iniPath);
    ini.SetString(kSettingsSection, "EudcFontFile", path);
    return ini.Save();
}

std::string GetProgramDir() {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

}  // namespace velmora
