#include "core/search/kanjidic.h"

#include "core/codes/cp932.h"
#include "core/codes/hostcode.h"
#include "core/system/iconvconverter.h"
#include "core/system/posixfile.h"

namespace velmora {
namespace {

constexpr std::size_t kMaxDictionarySize = 16u << 20;  // fourteen times the dictionary Debian ships
// KANJIDIC is EUC-JP throughout. A few stray bytes are dropped; a file with more
// than this many is not the dictionary (and would cost one iconv call each).
constexpr std::size_t kMaxBadSequences = 1u << 16;

bool IsKatakana(char32_t c) { return c >= 0x30A1 && c <= 0x30FA; }
bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x3096; }

std::optional<std::string> EucJpToUtf8(const std::string& bytes) {
    IconvConverter converter("UTF-8", "EUC-JP");
    return converter.Convert(bytes, "", nullptr, kMaxBadSequences);  // a byte that is not EUC-JP is dropped
}

// The kanji of dictionary line `line` (see ParseKanjidicLine) in `kanji`, and
// its readings, on then kun, each handed to `take`; `kun` holds the kun
// readings meanwhile. False, with nothing taken, for a line that is no entry.
template <class Take>
bool ParseLine(std::string_view line, std::string_view& kanji, std::vector<std::string_view>& kun, Take take) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos || space == 0 || line[0] == '#') return false;
    kanji = line.substr(0, space);
    kun.clear();
    std::size_t pos = space + 1;
    while (pos < line.size()) {
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view token = line.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty()) continue;
        if (token == "T1" || token == "T2") break;  // name readings follow
        if (token.front() == '{') break;            // meanings follow
        const std::string_view body = token.substr(
            token.find_first_not_of('-') == std::string_view::npos ? token.size() : token.find_first_not_of('-'));
        const auto decoded = DecodeUtf8Char(body);
        const char32_t first = decoded ? decoded->codePoint : 0;
        if (IsKatakana(first))
            take(token);
        else if (IsHiragana(first))
            kun.push_back(token);
    }
    for (const std::string_view reading : kun) take(reading);
    return true;
}

}  // namespace

std::optional<KanjidicEntry> ParseKanjidicLine(std::string_view line) {
    std::string_view kanji;
    std::vector<std::string_view> kun;
    KanjidicEntry entry;
    if (!ParseLine(line, kanji, kun, [&entry](std::string_view reading) { entry.readings.emplace_back(reading); }))
        return std::nullopt;
    entry.kanji = std::string(kanji);
    return entry;
}

void KanjidicConverter::Load() {
    if (m_loaded) return;
    m_loaded = true;
    std::string raw;
    if (ReadWholeFile(m_path, kMaxDictionarySize, raw) != ReadResult::Ok) return;
    const auto text = EucJpToUtf8(raw);
    if (!text) return;
    std::string_view rest = *text;
    std::vector<std::string_view> kun;
    m_readingText.reserve(text->size() / 8);
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        const auto first = static_cast<std::uint32_t>(m_readingEnd.size());
        std::string_view kanji;
        if (!ParseLine(line, kanji, kun, [this](std::string_view reading) {
                m_readingText += reading;
                m_readingEnd.push_back(static_cast<std::uint32_t>(m_readingText.size()));
            }))
            continue;
        if (m_entryOfKey.try_emplace(std::string(kanji), static_cast<std::int32_t>(m_firstReading.size())).second) {
            m_firstReading.push_back(first);
        } else {  // a kanji met before keeps its first line
            m_readingText.resize(first == 0 ? 0 : m_readingEnd[first - 1]);
            m_readingEnd.resize(first);
        }
    }
    m_firstReading.push_back(static_cast<std::uint32_t>(m_readingEnd.size()));

    // Each PC code of one lead and one trail byte answered at once; the rest by their string.
    const Cp932DoubleByteCharacters characters = DecodeCp932DoubleByteCodes();
    m_entryOfCode.assign(0x10000, kAskByString);
    for (std::size_t k = 0; k < characters.codes.size(); ++k) {
        const std::uint32_t from = k == 0 ? 0 : characters.ends[k - 1];
        const auto it = m_entryOfKey.find(std::string_view(characters.text).substr(from, characters.ends[k] - from));
        m_entryOfCode[characters.codes[k]] = it == m_entryOfKey.end() ? kNoEntry : it->second;
    }
}

std::int32_t KanjidicConverter::EntryOf(std::string_view cellString) const {
    const auto kanji = Cp932ToUtf8(cellString);
    if (!kanji) return kNoEntry;
    const auto it = m_entryOfKey.find(*kanji);
    return it == m_entryOfKey.end() ? kNoEntry : it->second;
}

std::string_view KanjidicConverter::Reading(std::uint32_t r) const {
    const std::uint32_t from = r == 0 ? 0 : m_readingEnd[r - 1];
    return std::string_view(m_readingText).substr(from, m_readingEnd[r] - from);
}

void KanjidicConverter::PutReadings(std::int32_t entry, std::vector<std::string_view>& out) const {
    out.clear();
    if (entry < 0) return;
    const auto e = static_cast<std::size_t>(entry);
    for (std::uint32_t r = m_firstReading[e]; r < m_firstReading[e + 1]; ++r) out.push_back(Reading(r));
}

std::vector<std::string> KanjidicConverter::ReverseConvert(std::string_view cellString) {
    Load();
    std::vector<std::string_view> readings;
    PutReadings(EntryOf(cellString), readings);
    return {readings.begin(), readings.end()};
}

void KanjidicConverter::ReadingsOfPcCode(int pcCode, std::vector<std::string_view>& out) {
    Load();
    if (m_entryOfCode.empty()) {  // no dictionary
        out.clear();
        return;
    }
    std::int32_t entry = m_entryOfCode[static_cast<std::size_t>(pcCode & 0xFFFF)];
    if (entry == kAskByString)
        entry = EntryOf(PcCodeString(static_cast<std::uint8_t>(pcCode >> 8), static_cast<std::uint8_t>(pcCode)));
    PutReadings(entry, out);
}

}  // namespace velmora
