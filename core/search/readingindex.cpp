#include "core/search/readingindex.h"

#include "core/codes/cp932.h"
#include "core/table/cellcontent.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr char32_t kKatakanaToHiragana = 0x60;

bool IsHiragana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E; }
// Small a to small ke; then the long-vowel mark and the iteration marks.
bool IsKatakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE); }

// The katakana that have a hiragana twin: ァ..ヶ and the iteration marks ヽヾ.
bool HasHiraganaTwin(char32_t c) { return (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE; }

// `utf8` with its katakana as hiragana, added to `out`. Only the katakana that
// have a twin change, each three bytes E3 82|83 xx, and its twin is as long:
// every other byte, in a character or not, is copied as it is (no character of
// UTF-8 holds the byte E3 but as its first).
void AppendHiragana(std::string& out, std::string_view utf8) {
    const std::size_t from = out.size();
    out += utf8;
    char* const text = out.data() + from;
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i + 2 < size; ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        if (b0 != 0xE3 || (b1 != 0x82 && b1 != 0x83) || (b2 & 0xC0) != 0x80) continue;
        const char32_t c = 0x3000 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
        if (!HasHiraganaTwin(c)) continue;
        const char32_t h = c - kKatakanaToHiragana;
        text[i + 1] = static_cast<char>(0x80 | ((h >> 6) & 0x3F));
        text[i + 2] = static_cast<char>(0x80 | (h & 0x3F));
        i += 2;
    }
}

// Hands each form of `reading` (see ReadingKeys) to `take`, in the same order and
// without repeats, through the caller's buffers: nothing is allocated per reading.
template <class Take>
void ForEachKey(std::string_view reading, std::string& plain, std::string& whole, Take take) {
    plain.clear();
    whole.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= reading.size(); ++i)  // without the '-' marks
        if (i == reading.size() || reading[i] == '-') {
            AppendHiragana(plain, reading.substr(start, i - start));
            start = i + 1;
        }
    const auto dot = plain.find('.');
    if (dot == std::string::npos) {
        if (!plain.empty()) take(std::string_view(plain));
        return;
    }
    const std::string_view stem = std::string_view(plain).substr(0, dot);
    for (char c : plain)
        if (c != '.') whole += c;
    if (!stem.empty()) take(stem);
    if (!whole.empty() && whole != stem) take(std::string_view(whole));
}

}  // namespace

bool IsKanaText(std::string_view utf8) {
    if (utf8.empty()) return false;
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        if (!c || !(IsHiragana(c->codePoint) || IsKatakana(c->codePoint))) return false;
        utf8.remove_prefix(c->length);
    }
    return true;
}

std::string ToHiragana(std::string_view utf8) {
    std::string out;
    AppendHiragana(out, utf8);
    return out;
}

std::vector<std::string> ReadingKeys(std::string_view reading) {
    std::string plain, whole;
    std::vector<std::string> keys;
    ForEachKey(reading, plain, whole, [&keys](std::string_view key) { keys.emplace_back(key); });
    return keys;
}

ReadingIndex ReadingIndex::Build(const HostCodeTable& table, ReverseConverter& converter) {
    ReadingIndex index;
    if (!table.HasTable()) return index;
    const int cells = table.DispTableSize() / 2;
    // Each PC code with readings becomes a character, numbered in the order of
    // its first cell; its readings are asked for once, and the text of each of
    // their forms is put one after another.
    std::vector<int> characterOfCode(0x10000, -1);
    std::vector<int> characterOfCell(static_cast<std::size_t>(std::max(cells, 0)), -1);
    std::vector<int> cellCount;              // per character
    std::vector<std::uint32_t> formEnd;      // per form met: where its text ends in m_keyText
    std::vector<int> formCharacter;          // and its character
    std::string plain, whole;                // ForEachKey's buffers
    std::vector<std::string_view> readings;  // of one character, the converter's
    for (int i = 0; i < cells; ++i) {
        const int code = ReadingPcCodeOfCell(table, i);
        if (code < 0) continue;
        int& character = characterOfCode[static_cast<std::size_t>(code)];
        if (character < 0) {
            character = static_cast<int>(cellCount.size());
            cellCount.push_back(0);
            const int c = character;
            converter.ReadingsOfPcCode(code, readings);
            for (const std::string_view reading : readings)
                ForEachKey(reading, plain, whole, [&](std::string_view key) {
                    index.m_keyText += key;
                    formEnd.push_back(static_cast<std::uint32_t>(index.m_keyText.size()));
                    formCharacter.push_back(c);
                });
        }
        characterOfCell[static_cast<std::size_t>(i)] = character;
        ++cellCount[static_cast<std::size_t>(character)];
    }

    // The forms numbered, a repeat of a reading given the number of its first; the
    // table made once, large enough for every form.
    std::size_t slots = 1024;
    while (slots < 2 * formEnd.size()) slots *= 2;
    index.m_slots.assign(slots, Slot{});
    std::vector<int> lastCharacter;          // per reading: the last character it was given, against repeats
    std::vector<std::pair<int, int>> pairs;  // (reading, character), characters ascending
    pairs.reserve(formEnd.size());
    for (std::size_t f = 0; f < formEnd.size(); ++f) {
        const std::uint32_t from = f == 0 ? 0 : formEnd[f - 1];
        const std::string_view key = std::string_view(index.m_keyText).substr(from, formEnd[f] - from);
        const int k = index.AddKey(key, Hash(key), from);
        if (static_cast<std::size_t>(k) == lastCharacter.size()) lastCharacter.push_back(-1);
        int& last = lastCharacter[static_cast<std::size_t>(k)];
        if (last == formCharacter[f]) continue;
        last = formCharacter[f];
        pairs.emplace_back(k, last);
    }

    // Both lists by counting: the characters of each reading keep their ascending
    // order, and so do the cells of each character.
    index.m_characterStart.assign(lastCharacter.size() + 1, 0);
    for (const auto& [key, character] : pairs) ++index.m_characterStart[static_cast<std::size_t>(key) + 1];
    for (std::size_t k = 1; k < index.m_characterStart.size(); ++k)
        index.m_characterStart[k] += index.m_characterStart[k - 1];
    index.m_characters.resize(pairs.size());
    {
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

std::string_view ReadingIndex::KeyText(int k) const {
    const auto at = static_cast<std::size_t>(k);
    return std::string_view(m_keyText).substr(m_keyOffset[at], m_keyLength[at]);
}

std::uint32_t ReadingIndex::Hash(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

int ReadingIndex::KeyNumber(std::string_view key, std::uint32_t hash) const {
    if (m_slots.empty()) return -1;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.key < 0 || (slot.hash == hash && KeyText(slot.key) == key)) return slot.key;
    }
}

int ReadingIndex::AddKey(std::string_view key, std::uint32_t hash, std::uint32_t offset) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    for (; m_slots[at].key >= 0; at = (at + 1) & mask)
        if (m_slots[at].hash == hash && KeyText(m_slots[at].key) == key) return m_slots[at].key;
    const int k = static_cast<int>(m_keyOffset.size());
    m_slots[at] = {hash, k};
    m_keyOffset.push_back(offset);
    m_keyLength.push_back(static_cast<std::uint32_t>(key.size()));
    return k;
}

std::vector<int> ReadingIndex::Find(std::string_view kana, bool prefix) const {
    const std::string key = ToHiragana(kana);
    if (key.empty()) return {};
    std::vector<int> characters;
    auto take = [this, &characters](int k) {
        const auto from = m_characters.begin() + m_characterStart[static_cast<std::size_t>(k)];
        const auto to = m_characters.begin() + m_characterStart[static_cast<std::size_t>(k) + 1];
        characters.insert(characters.end(), from, to);
    };
    if (!prefix) {
        const int k = KeyNumber(key, Hash(key));
        if (k < 0) return {};
        take(k);
    } else {
        for (int k = 0; k < static_cast<int>(m_keyOffset.size()); ++k)
            if (KeyText(k).starts_with(key)) take(k);
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    }
    return CellsOf(characters);
}

}  // namespace velmora
