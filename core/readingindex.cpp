/*
 * Builds and searches an index from kana readings to the cells of a host code table. Build numbers
 * each distinct PC code that has readings as a character, collects (reading, character) pairs,
 * then packs them into two lists, each with a table of start offsets. Find goes the other way:
 * reading to key number, key number to characters, characters to cells. Stored keys and queries
 * both pass through ToHiragana, so a change to that folding changes both sides of every match.
 */
#include "core/readingindex.h"

#include "core/cellcontent.h"
#include "core/cp932.h"

#include <algorithm>

namespace velmora {
namespace {

// The two blocks run in parallel: ア U+30A2 minus 0x60 is あ U+3042.
constexpr char32_t kKatakanaToHiragana = 0x60;

// The iteration marks ゝ and ゞ stand apart from the letters; the voicing marks between the two
// groups do not count.
bool IsHiragana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E; }
// Small a to small ke; then the long-vowel mark and the iteration marks.
bool IsKatakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE); }

// The katakana that have a hiragana twin: ァ..ヶ and the iteration marks ヽヾ.
bool HasHiraganaTwin(char32_t c) { return (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE; }

// Encodes one code point by its size. U+3042 takes the three-byte branch: 0xE0 | 3, 0x80 | 1, 0x80
// | 2, which gives E3 81 82.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Keeps the keys of one reading distinct and non-empty. The linear search is enough, as
// ReadingKeys adds two at most.
void AddKey(std::vector<std::string>& keys, std::string key) {
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
}

}  // namespace

// One character that is not kana, or one byte that does not decode, fails the whole text; so does
// an empty text.
bool IsKanaText(std::string_view utf8) {
    if (utf8.empty()) return false;
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        if (!c || !(IsHiragana(c->codePoint) || IsKatakana(c->codePoint))) return false;
        utf8.remove_prefix(c->length);
    }
    return true;
}

// Katakana without a twin, such as ー, stay as they are. A twin takes three bytes in UTF-8 like the
// katakana it replaces, so the reserved size fits.
std::string ToHiragana(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        if (!c) {  // not UTF-8: the byte as it is
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        AppendUtf8(out, HasHiraganaTwin(c->codePoint) ? c->codePoint - kKatakanaToHiragana : c->codePoint);
        utf8.remove_prefix(c->length);
    }
    return out;
}

// A dot splits a reading into a stem and its ending, and both the stem and the whole become keys:
// "タ.ベル" gives "た" and "たべる". With nothing before the dot only the whole is kept, and with nothing
// after it the two are equal and AddKey drops the second. Marks can be removed byte by byte
// because ASCII bytes never occur inside a longer UTF-8 sequence.
std::vector<std::string> ReadingKeys(std::string_view reading) {
    std::string plain;  // without the '-' marks
    for (char c : reading)
        if (c != '-') plain += c;
    plain = ToHiragana(plain);
    std::vector<std::string> keys;
    const auto dot = plain.find('.');
    if (dot == std::string::npos) {
        AddKey(keys, std::move(plain));
    } else {
        AddKey(keys, plain.substr(0, dot));
        std::string whole;
        for (char c : plain)
            if (c != '.') whole += c;
        AddKey(keys, std::move(whole));
    }
    return keys;
}

ReadingIndex ReadingIndex::Build(const HostCodeTable& table, ReverseConverter& converter) {
    ReadingIndex index;
    if (!table.HasTable()) return index;
    const int cells = table.DispTableSize() / 2;
    // Each PC code with readings becomes a character, numbered in the order of
    // its first cell; its readings are asked for once.
    std::vector<int> characterOfCode(0x10000, -1);
    // The clamp keeps a negative cell count from becoming a huge unsigned size.
    std::vector<int> characterOfCell(static_cast<std::size_t>(std::max(cells, 0)), -1);
    std::vector<int> cellCount;              // per character
    std::vector<int> lastCharacter;          // per reading: the last character it was given, against repeats
    std::vector<std::pair<int, int>> pairs;  // (reading, character), characters ascending
    for (int i = 0; i < cells; ++i) {
        const CellContent cell = DescribeCell(table, i);
        if (!CellHasReadings(cell)) continue;
        // A reference, so that the first cell with this code stores the new number and later cells
        // find it and skip the converter.
        int& character = characterOfCode[cell.lead << 8 | cell.trail];
        if (character < 0) {
            character = static_cast<int>(cellCount.size());
            cellCount.push_back(0);
            for (const std::string& reading : converter.ReverseConvert(cell.sjis))
                for (std::string& key : ReadingKeys(reading)) {
                    // Key numbers are dense: a new key gets the current size of lastCharacter,
                    // which then grows by one. A known key keeps its old number.
                    const auto [it, fresh] =
                        index.m_keys.try_emplace(std::move(key), static_cast<int>(lastCharacter.size()));
                    if (fresh) lastCharacter.push_back(-1);
                    // Taken only after the push_back above, which may move the vector's storage.
                    int& last = lastCharacter[static_cast<std::size_t>(it->second)];
                    // Two readings of a character can fold to the same key, as カ and か do.
                    // Comparing with the last character is enough, since all readings of one
                    // character are handled before the next begins.
                    if (last == character) continue;
                    last = character;
                    pairs.emplace_back(it->second, character);
                }
        }
        characterOfCell[static_cast<std::size_t>(i)] = character;
        ++cellCount[static_cast<std::size_t>(character)];
    }

    // Both lists by counting: the characters of each reading keep their ascending
    // order, and so do the cells of each character.
    index.m_characterStart.assign(lastCharacter.size() + 1, 0);
    // Counts go one slot up so that the running sum turns them into starts: counts 2, 0, 3 become
    // 0, 2, 2, 5, and reading k owns the range from entry k up to entry k + 1.
    for (const auto& [key, character] : pairs) ++index.m_characterStart[static_cast<std::size_t>(key) + 1];
    for (std::size_t k = 1; k < index.m_characterStart.size(); ++k)
        index.m_characterStart[k] += index.m_characterStart[k - 1];
    index.m_characters.resize(pairs.size());
    {
        // A moving write position per reading; the starts themselves must stay unchanged for Find.
        std::vector<int> next(index.m_characterStart.begin(), index.m_characterStart.end() - 1);
        for (const auto& [key, character] : pairs)
            index.m_characters[static_cast<std::size_t>(next[static_cast<std::size_t>(key)]++)] = character;
    }
    index.m_cellStart.assign(cellCount.size() + 1, 0);
    for (std::size_t c = 0; c < cellCount.size(); ++c) index.m_cellStart[c + 1] = index.m_cellStart[c] + cellCount[c];
    index.m_cells.resize(static_cast<std::size_t>(index.m_cellStart.back()));
    {
        std::vector<int> next(index.m_cellStart.begin(), index.m_cellStart.end() - 1);
        for (int i = 0; i < cells; ++i)
            if (const int character = characterOfCell[static_cast<std::size_t>(i)]; character >= 0)
                index.m_cells[static_cast<std::size_t>(next[static_cast<std::size_t>(character)]++)] = i;
    }
    return index;
}

// The characters must be distinct, or their cells would come back twice; Find sees to that.
std::vector<int> ReadingIndex::CellsOf(const std::vector<int>& characters) const {
    std::vector<int> found;
    for (int c : characters) {
        const auto from = m_cells.begin() + m_cellStart[static_cast<std::size_t>(c)];
        const auto to = m_cells.begin() + m_cellStart[static_cast<std::size_t>(c) + 1];
        found.insert(found.end(), from, to);
    }
    // The characters' cells never overlap: only their order is to be made.
    std::sort(found.begin(), found.end());
    return found;
}

// Returns cell indexes in ascending order. Keys hold no '-' or '.', so a query containing one
// matches nothing.
std::vector<int> ReadingIndex::Find(std::string_view kana, bool prefix) const {
    const std::string key = ToHiragana(kana);
    // Without this an empty prefix would match every reading.
    if (key.empty()) return {};
    std::vector<int> characters;
    auto take = [this, &characters](int k) {
        const auto from = m_characters.begin() + m_characterStart[static_cast<std::size_t>(k)];
        const auto to = m_characters.begin() + m_characterStart[static_cast<std::size_t>(k) + 1];
        characters.insert(characters.end(), from, to);
    };
    if (!prefix) {
        const auto it = m_keys.find(key);
        if (it == m_keys.end()) return {};
        take(it->second);
    } else {
        for (const auto& [reading, k] : m_keys)
            if (reading.starts_with(key)) take(k);
        // One character can come in through several keys, as with "た" and "たべる" for the prefix
        // "た", so repeats are removed before the cells are gathered.
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    }
    return CellsOf(characters);
}

}  // namespace velmora
