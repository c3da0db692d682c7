/*
 * Turns an EUC-JP dictionary file into an in-memory map from a UTF-8 kanji to its readings, and
 * looks up cells given in CP932. Both lookups go through Find, which loads the file on first use,
 * so a caller need not call Load beforehand. Load decodes the whole text, cuts it into lines and
 * keeps what ParseKanjidicLine accepts.
 */
#include "core/kanjidic.h"

#include "core/cp932.h"
#include "core/iconvconverter.h"
#include "core/posixfile.h"

namespace velmora {
namespace {

constexpr std::size_t kMaxDictionarySize = 16u << 20;  // fourteen times the dictionary Debian ships
// KANJIDIC is EUC-JP throughout. A few stray bytes are dropped; a file with more
// than this many is not the dictionary (and would cost one iconv call each).
constexpr std::size_t kMaxBadSequences = 1u << 16;

// The range ends before the middle dot U+30FB and the long vowel mark U+30FC, so a token starting
// with either is not taken for a reading.
bool IsKatakana(char32_t c) { return c >= 0x30A1 && c <= 0x30FA; }
bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x3096; }

std::optional<std::string> EucJpToUtf8(const std::string& bytes) {
    IconvConverter converter("UTF-8", "EUC-JP");
    return converter.Convert(bytes, "", nullptr, kMaxBadSequences);  // a byte that is not EUC-JP is dropped
}

}  // namespace

std::optional<KanjidicEntry> ParseKanjidicLine(std::string_view line) {
    const auto space = line.find(' ');
    // The npos test comes first and also catches an empty line, so line[0] is there to be read.
    if (space == std::string_view::npos || space == 0 || line[0] == '#') return std::nullopt;
    KanjidicEntry entry;
    entry.kanji = std::string(line.substr(0, space));
    std::vector<std::string> kun;
    std::size_t pos = space + 1;
    while (pos < line.size()) {
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view token = line.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty()) continue;
        if (token == "T1" || token == "T2") break;  // name readings follow
        if (token.front() == '{') break;            // meanings follow
        // Leading hyphens are skipped just to classify the token; the stored reading keeps them.
        const std::string_view body = token.substr(
            token.find_first_not_of('-') == std::string_view::npos ? token.size() : token.find_first_not_of('-'));
        const auto decoded = DecodeUtf8Char(body);
        const char32_t first = decoded ? decoded->codePoint : 0;
        if (IsKatakana(first))
            entry.readings.emplace_back(token);
        else if (IsHiragana(first))
            kun.emplace_back(token);
    }
    // Kun readings wait in their own list until here, so on readings come first even where a line
    // mixes the two.
    entry.readings.insert(entry.readings.end(), kun.begin(), kun.end());
    return entry;
}

void KanjidicConverter::Load() {
    if (loaded_) return;
    // Set before the read, so a failed load is not repeated at the next lookup.
    loaded_ = true;
    std::string raw;
    if (ReadWholeFile(path_, kMaxDictionarySize, raw) != ReadResult::Ok) return;
    const auto text = EucJpToUtf8(raw);
    if (!text) return;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        // A last line without a newline is still parsed: substr(0, npos) took the whole rest,
        // which is then emptied to end the loop.
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        // When a kanji appears twice, emplace keeps the first entry.
        if (auto entry = ParseKanjidicLine(line))
            readings_.emplace(std::move(entry->kanji), std::move(entry->readings));
    }
}

// The pointer leads into readings_, which is filled during the first Load and left alone after it,
// so later lookups do not invalidate it.
const std::vector<std::string>* KanjidicConverter::Find(std::string_view cellString) {
    Load();
    const auto kanji = Cp932ToUtf8(cellString);
    if (!kanji) return nullptr;
    const auto it = readings_.find(*kanji);
    return it == readings_.end() ? nullptr : &it->second;
}

std::vector<std::string> KanjidicConverter::ReverseConvert(std::string_view cellString) {
    const auto* readings = Find(cellString);
    return readings ? *readings : std::vector<std::string>{};
}

void KanjidicConverter::VisitReadings(std::string_view cellString, const std::function<void(std::string_view)>& visit) {
    if (const auto* readings = Find(cellString))
        for (const std::string& reading : *readings) visit(reading);
}

}  // namespace velmora
