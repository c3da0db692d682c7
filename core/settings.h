#pragma once

// The five settings of Velmora.INI, read and repaired once at start-up, and
// the optional place of the kanji dictionary.

#include "core/kanjidic.h"

#include <string>

namespace velmora {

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
    // written is not reported: the defaults hold for this run.
    // `KanjidicFile` is read, never written: where it is absent or empty the
    // dictionary is kKanjidicPath; a relative path starts in the INI's folder.
    static Settings Load(const std::string& iniPath);

    const std::string& GetShowFontName() const { return m_strShowFontName; }
    int GetHostCodeTblFileSize() const { return m_nHostCodeTblFileSize; }
    int GetDispFontSize() const { return m_nDispFontSize; }
    int GetFukidashiFontSize() const { return m_nFukidashiFontSize; }
    int GetFukidashiStringWidth() const { return m_nFukidashiStringWidth; }
    const std::string& GetKanjidicFile() const { return m_strKanjidicFile; }

private:
    std::string m_strShowFontName = kDefaultShowFontName;
    int m_nHostCodeTblFileSize = kDefaultHostCodeTblFileSize;
    int m_nDispFontSize = kDefaultDispFontSize;
    int m_nFukidashiFontSize = kDefaultFukidashiFontSize;
    int m_nFukidashiStringWidth = kDefaultFukidashiStringWidth;
    std::string m_strKanjidicFile = kKanjidicPath;
};

}  // namespace velmora
