#include "core/readingindex.h"

#include "core/cellcontent.h"
#include "core/cp932.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr char32_t kKatakanaToHiragana = 0x60;

bool IsHiragana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E; }
// Small a to small ke; then the long-vowel mark and the iteration marks.
bool IsKatakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE); }

// The katakana that have a hiragana twin: ァ..ヶ and the iteration marks ヽヾ.
bool HasHiraganaTwin(char32_t c) { return (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE; }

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

void AddKey(std::vector<std::string>& keys, std::string key) {
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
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
    // The readings of each PC code, as places in m_cells, asked for once
    // however many cells hold the code.
    std::vector<int> slotOfCode(0x10000, -1);
    std::vector<std::vector<int>> keysOfSlot;
    const int cells = table.DispTableSize() / 2;
    for (int i = 0; i < cells; ++i) {
        const CellContent cell = DescribeCell(table, i);
        if (!CellHasReadings(cell)) continue;
        int& slot = slotOfCode[cell.lead << 8 | cell.trail];
        if (slot < 0) {
            slot = static_cast<int>(keysOfSlot.size());
            std::vector<int>& keys = keysOfSlot.emplace_back();
            for (const std::string& reading : converter.ReverseConvert(cell.sjis))
                for (std::string& key : ReadingKeys(reading)) {
                    const auto [it, fresh] =
                        index.m_keys.try_emplace(std::move(key), static_cast<int>(index.m_cells.size()));
                    if (fresh) index.m_cells.emplace_back();
                    if (std::find(keys.begin(), keys.end(), it->second) == keys.end()) keys.push_back(it->second);
                }
        }
        for (int key : keysOfSlot[static_cast<std::size_t>(slot)])
            index.m_cells[static_cast<std::size_t>(key)].push_back(i);  // i ascends
    }
    return index;
}

std::vector<int> ReadingIndex::Find(std::string_view kana, bool prefix) const {
    const std::string key = ToHiragana(kana);
    if (key.empty()) return {};
    if (!prefix) {
        const auto it = m_keys.find(key);
        return it == m_keys.end() ? std::vector<int>{} : m_cells[static_cast<std::size_t>(it->second)];
    }
    std::vector<int> found;
    for (const auto& [reading, place] : m_keys)
        if (reading.starts_with(key)) {
            const std::vector<int>& more = m_cells[static_cast<std::size_t>(place)];
            found.insert(found.end(), more.begin(), more.end());
        }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace velmora
