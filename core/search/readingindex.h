#pragma once

// The kanji of a table by reading: every on and kun reading the reverse
// converter gives for the table's characters, kana folded to hiragana and
// the dictionary's marks taken off, pointing at the cells that read so.
//
// A dictionary reading is found under these forms:
//   - katakana and hiragana alike ("コウ" under こう);
//   - '-' marks dropped: "-だか" under だか, "こ-" under こ;
//   - a reading with okurigana after '.' under its stem and under its whole
//     word: "たか.い" under たか and たかい.

#include "core/search/reading.h"
#include "core/table/hostcodetable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Whether `utf8` is one or more full-width kana: hiragana, katakana, the
// long-vowel mark and the kana iteration marks, nothing else.
bool IsKanaText(std::string_view utf8);

// `utf8` with its katakana as hiragana; every other character as it is.
std::string ToHiragana(std::string_view utf8);

// The forms under which dictionary reading `reading` is found (see above),
// without repeats; none for an empty reading.
std::vector<std::string> ReadingKeys(std::string_view reading);

// Built in time linear in the table and in the readings of its characters,
// whatever they hold: each distinct character is asked once, each of its
// readings is taken once, and a reading points at characters, not at cells (a
// character held by many cells costs its readings once, not once per cell).
class ReadingIndex {
public:
    // Reads every cell of `table` the reading command reads (ReadingPcCodeOfCell),
    // asking `converter` once per distinct character. Empty without a table.
    static ReadingIndex Build(const HostCodeTable& table, ReverseConverter& converter);

    // The cells, ascending, with a reading equal to `kana` (katakana or
    // hiragana), or starting with it when `prefix`. None for an empty text.
    std::vector<int> Find(std::string_view kana, bool prefix) const;

private:
    // The cells of `characters` (without repeats), ascending.
    std::vector<int> CellsOf(const std::vector<int>& characters) const;
    // The number of reading `key` (its hash `hash`), or -1; AddKey adds it when new,
    // its text at m_keyText[offset, offset + key.size()).
    int KeyNumber(std::string_view key, std::uint32_t hash) const;
    int AddKey(std::string_view key, std::uint32_t hash, std::uint32_t offset);
    std::string_view KeyText(int k) const;
    static std::uint32_t Hash(std::string_view key);

    // The text of every form of every reading, as met (repeats too): reading k is
    // m_keyText[m_keyOffset[k], m_keyOffset[k] + m_keyLength[k]). No allocation per reading.
    std::string m_keyText;
    std::vector<std::uint32_t> m_keyOffset;
    std::vector<std::uint32_t> m_keyLength;
    // Open addressing over the readings, at most half full, a power of two long.
    struct Slot {
        std::uint32_t hash = 0;
        int key = -1;  // -1: empty
    };
    std::vector<Slot> m_slots;
    // The characters of reading k: m_characters[m_characterStart[k], m_characterStart[k + 1]).
    std::vector<int> m_characterStart;
    std::vector<int> m_characters;
    // The cells of character c, ascending: m_cells[m_cellStart[c], m_cellStart[c + 1]).
    std::vector<int> m_cellStart;
    std::vector<int> m_cells;
};

}  // namespace velmora
