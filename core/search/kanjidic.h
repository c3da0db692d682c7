#pragma once

// Readings from KANJIDIC, the kanji dictionary of the Electronic Dictionary
// Research and Development Group (Debian package kanjidic, EUC-JP text).

#include "core/search/reading.h"
#include "core/settings/settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

struct KanjidicEntry {
    std::string kanji;                  // UTF-8
    std::vector<std::string> readings;  // on readings, then kun readings
};

// One dictionary line (UTF-8): the kanji, then its on readings (katakana) and
// kun readings (hiragana, with their '.' and '-' marks) in the line's order.
// Name readings (after T1/T2) and every other field are left out. Nothing for
// comment lines and lines that do not start with a character and a space.
std::optional<KanjidicEntry> ParseKanjidicLine(std::string_view line);

// Reads the dictionary at its first lookup, in time linear in its size; a missing
// or unreadable file gives no readings, and so does one over 16 MiB or one with
// more than 65536 byte sequences that are not EUC-JP (a few are dropped).
class KanjidicConverter : public ReverseConverter {
public:
    explicit KanjidicConverter(std::string path = kKanjidicPath) : m_path(std::move(path)) {}

    std::vector<std::string> ReverseConvert(std::string_view cellString) override;
    // By the table of PC codes made when the dictionary is read: no conversion, no copy.
    void ReadingsOfPcCode(int pcCode, std::vector<std::string_view>& out) override;

    // Reads the dictionary now, if it was not read yet.
    void Load();

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    static constexpr std::int32_t kNoEntry = -1;
    static constexpr std::int32_t kAskByString = -2;  // a code the table does not answer for

    // The entry of the character in a cell; kNoEntry when none is known.
    std::int32_t EntryOf(std::string_view cellString) const;
    std::string_view Reading(std::uint32_t r) const;
    void PutReadings(std::int32_t entry, std::vector<std::string_view>& out) const;

    std::string m_path;
    bool m_loaded = false;
    // Every entry's readings, one after another: reading r is
    // m_readingText[m_readingEnd[r - 1] (0 for the first), m_readingEnd[r]); entry e
    // has readings m_firstReading[e] up to m_firstReading[e + 1].
    std::string m_readingText;
    std::vector<std::uint32_t> m_readingEnd;
    std::vector<std::uint32_t> m_firstReading;
    std::unordered_map<std::string, std::int32_t, KeyHash, std::equal_to<>> m_entryOfKey;  // the first line of a kanji
    // By PC code: its entry, kNoEntry, or kAskByString (codes that are not one
    // lead and one trail byte: asked through their string and m_entryOfKey).
    std::vector<std::int32_t> m_entryOfCode;
};

}  // namespace velmora
