// The settings step on random INI files: every line it does not repair stays
// byte for byte, in order, and a second run changes nothing (no growth). A
// UTF-16 file is compared as text, and stays UTF-16.

#include "core/settings/inifile.h"
#include "core/settings/settings.h"
#include "core/system/iconvconverter.h"
#include "fuzz/fuzzutil.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

using namespace velmora;

namespace {

// Lines with their endings (CR LF, LF or a lone CR); the last may lack one.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find_first_of("\r\n");
        end = end == std::string_view::npos ? text.size() : end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

bool IsUtf16(std::string_view bytes) { return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF"; }

// The text of a file with a UTF-16 byte order mark, in UTF-8; the bytes of any other.
std::optional<std::string> Text(const std::string& bytes) {
    if (!IsUtf16(bytes)) return bytes;
    return IconvConverter("UTF-8", bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE").Convert(bytes.substr(2), nullptr);
}

std::string_view KeyOf(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\r";
    std::string_view key = line.substr(0, line.find('='));
    key.remove_prefix(std::min(key.size(), key.find_first_not_of(kBlanks)));
    while (!key.empty() && kBlanks.find(key.back()) != std::string_view::npos) key.remove_suffix(1);
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    fuzz::WriteScratch("Velmora.INI", before);
    const Settings s = Settings::Load(fuzz::ScratchPath("Velmora.INI"));
    if (s.GetShowFontName().empty() || s.GetDispFontSize() < 1 || s.GetFukidashiFontSize() < 1 ||
        s.GetFukidashiStringWidth() < 1 || s.GetHostCodeTblFileSize() < 1)
        __builtin_trap();
    const std::string afterBytes = fuzz::ReadScratch("Velmora.INI");

    // UTF-16 stays UTF-16 with its byte order mark; UTF-16 that does not decode is never written.
    const auto beforeText = Text(before);
    if (!beforeText) {
        if (afterBytes != before) __builtin_trap();
        return 0;
    }
    if (IsUtf16(before) && afterBytes.substr(0, 2) != before.substr(0, 2)) __builtin_trap();
    const auto afterText = Text(afterBytes);
    if (!afterText) __builtin_trap();
    const std::string& after = *afterText;

    // Every old line is still there, in order, unless it was a key line rewritten
    // (which then differs only after its '='), or the last line, given an ending.
    const auto oldLines = Lines(*beforeText), newLines = Lines(after);
    std::size_t j = 0;
    for (std::string_view line : oldLines) {
        while (j < newLines.size() && newLines[j] != line) {
            // A repaired key line keeps its key (blanks around it aside); its value is new.
            const bool rewritten = line.find('=') != std::string_view::npos &&
                                   newLines[j].find('=') != std::string_view::npos && KeyOf(newLines[j]) == KeyOf(line);
            const bool endingAdded = line.back() != '\n' && newLines[j].substr(0, line.size()) == line;
            if (rewritten || endingAdded) break;
            ++j;
        }
        if (j == newLines.size()) __builtin_trap();
        ++j;
    }
    // At most the section header and the five keys are added.
    if (after.size() > beforeText->size() + 200) __builtin_trap();

    // Repaired once, stable from then on.
    Settings::Load(fuzz::ScratchPath("Velmora.INI"));
    if (fuzz::ReadScratch("Velmora.INI") != afterBytes) __builtin_trap();

    // The same bytes as the site's file under an empty user's file: the site
    // file is never written, the values stay sane, the user's file gets at
    // most the header and the keys the site does not give.
    fuzz::WriteScratch("Site.INI", before);
    fuzz::WriteScratch("User.INI", "");
    const Settings layered = Settings::Load(fuzz::ScratchPath("User.INI"), fuzz::ScratchPath("Site.INI"));
    if (layered.GetShowFontName().empty() || layered.GetDispFontSize() < 1 || layered.GetFukidashiFontSize() < 1 ||
        layered.GetFukidashiStringWidth() < 1 || layered.GetHostCodeTblFileSize() < 1)
        __builtin_trap();
    if (fuzz::ReadScratch("Site.INI") != before || fuzz::ReadScratch("User.INI").size() > 200) __builtin_trap();
    return 0;
}
