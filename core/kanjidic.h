#pragma once

// Readings from KANJIDIC, the kanji dictionary of the Electronic Dictionary
// Research and Development Group (Debian package kanjidic, EUC-JP text).

#include "core/reading.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

inline constexpr const char* kKanjidicPath = "/usr/share/edict/kanjidic";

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
    explicit KanjidicConverter(std::string path = kKanjidicPath) : path_(std::move(path)) {}

    std::vector<std::string> ReverseConvert(std::string_view cellString) override;
    void VisitReadings(std::string_view cellString, const std::function<void(std::string_view)>& visit) override;

    // Reads the dictionary now, if it was not read yet.
    void Load();

private:
    // The readings of the character in a cell; nullptr when none are known.
    const std::vector<std::string>* Find(std::string_view cellString);

    std::string path_;
    bool loaded_ = false;
    std::unordered_map<std::string, std::vector<std::string>> readings_;
};

}  // namespace velmora
