/*
 * Reads, edits and writes back an INI file as a list of lines, each with its own line ending, so
 * that lines not edited come back byte for byte. The getters and SetString look a key up through
 * Find, which scans the lines anew each time. Setting changes only the lines in memory; Save
 * writes them out, and only after a change.
 */
#include "core/inifile.h"

#include "core/cp932.h"
#include "core/posixfile.h"

#include <algorithm>
#include <climits>

namespace velmora {
namespace {

// Blanks around names and values. A carriage return without its line feed
// (at the very end of a file, or an old line break) counts as one too.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
    const auto notBlank = s.find_first_not_of(kBlanks);
    if (notBlank == std::string_view::npos) return {};
    return s.substr(notBlank, s.find_last_not_of(kBlanks) - notBlank + 1);
}

// Folds only A to Z; other bytes, those of non-ASCII names included, must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    // Text after the bracket is ignored: "[ Main ] x" gives "Main".
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

std::string_view KeyOf(std::string_view line) {
    const auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, eq));
}

}  // namespace

IniFile IniFile::FromText(std::string_view text) {
    IniFile ini;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        // Keep a byte order mark as a line of its own with no ending, so it is written back.
        ini.lines_.push_back({std::string(text.substr(0, 3)), ""});
        text.remove_prefix(3);
    }
    // Lines added later take the ending of the first line that has one. A last line without a line
    // feed keeps an empty ending.
    std::size_t pos = 0;
    bool sawEol = false;
    while (pos < text.size()) {
        const auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            ini.lines_.push_back({std::string(text.substr(pos)), ""});
            break;
        }
        std::size_t end = nl;
        std::string eol = "\n";
        if (end > pos && text[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        if (!sawEol) ini.eol_ = eol;
        sawEol = true;
        ini.lines_.push_back({std::string(text.substr(pos, end - pos)), eol});
        pos = nl + 1;
    }
    return ini;
}

// A missing file gives an empty one that Save may create. After a failed read Save refuses, so
// that contents which could not be read are not replaced.
IniFile IniFile::Load(const std::string& path) {
    IniFile ini;
    std::string text;
    switch (ReadWholeFile(path, kMaxFileSize, text)) {
        case ReadResult::Ok:
            ini = FromText(text);
            ini.writable_ = true;
            break;
        case ReadResult::Missing:
            ini.writable_ = true;
            break;
        case ReadResult::Failed:
            break;
    }
    // Set last, because the assignment from FromText replaces the whole object.
    ini.path_ = path;
    return ini;
}

// Finds the first line with the key in the first section of that name; line stays below 0 when
// there is none. sectionEnd is the index just past the section's last line that is not blank: for
// "[A]", "x=1", "", "[B]" it is 2, so a key added to A goes above the blank line.
IniFile::KeyRef IniFile::Find(std::string_view section, std::string_view key) const {
    KeyRef ref;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const std::string_view text = lines_[i].text;
        if (const auto name = SectionName(text)) {
            if (inSection) break;  // only the first section of that name counts
            inSection = EqualsNoCase(*name, section);
            if (inSection) ref.sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (!Trim(text).empty()) ref.sectionEnd = i + 1;
        // KeyOf is empty for a line without '=', so the test for '=' keeps such lines from
        // matching an empty key.
        if (ref.line < 0 && text.find('=') != std::string_view::npos && EqualsNoCase(KeyOf(text), key))
            ref.line = i;
    }
    return ref;
}

std::optional<std::string> IniFile::RawValue(std::string_view section, std::string_view key) const {
    const KeyRef ref = Find(section, key);
    if (ref.line < 0) return std::nullopt;
    const std::string_view text = lines_[ref.line].text;
    std::string_view value = Trim(text.substr(text.find('=') + 1));
    // One pair of matching quotes comes off, and blanks inside it stay. The size test keeps a lone
    // quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxStringValue));
}

std::optional<std::string> IniFile::GetString(std::string_view section, std::string_view key) const {
    auto raw = RawValue(section, key);
    if (!raw || IsValidUtf8(*raw)) return raw;
    // Not UTF-8: a value written by the Windows program, in Shift-JIS.
    return Cp932ToUtf8Lenient(*raw);
}

// Reads an optional sign and the digits up to the first other character: "12px" gives 12, "abc"
// and a missing key give 0. Values out of range become INT_MAX or INT_MIN.
int IniFile::GetInt(std::string_view section, std::string_view key) const {
    const auto raw = RawValue(section, key);
    if (!raw) return 0;
    std::string_view s = *raw;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // Capped at 2^32 on each digit, so the next multiplication by 10 cannot overflow, while
        // the result is still beyond the int range and is clamped below.
        value = std::min<long long>(value * 10 + (c - '0'), 1LL << 32);
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Rewrites the key's line if there is one, else adds the key at the end of its section, else adds
// the section at the end of the file. The value is stored as given, with no quotes put around it.
void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    changed_ = true;
    const KeyRef ref = Find(section, key);
    if (ref.line >= 0) {
        Line& line = lines_[ref.line];
        const std::string_view text = line.text;
        // Keep the key as it was spelt, indentation included.
        line.text = std::string(text.substr(0, text.find_first_not_of(kBlanks))) +
                    std::string(KeyOf(text)) + "=" + std::string(value);
        return;
    }
    Line added{std::string(key) + "=" + std::string(value), eol_};
    if (ref.sectionEnd >= 0) {
        // The section may end on the file's last line with no line ending; without one the new key
        // would run on from it.
        if (lines_[ref.sectionEnd - 1].eol.empty()) lines_[ref.sectionEnd - 1].eol = eol_;
        lines_.insert(lines_.begin() + ref.sectionEnd, std::move(added));
        return;
    }
    if (!lines_.empty() && lines_.back().eol.empty() && !lines_.back().text.empty())
        lines_.back().eol = eol_;
    lines_.push_back({"[" + std::string(section) + "]", eol_});
    lines_.push_back(std::move(added));
}

void IniFile::SetInt(std::string_view section, std::string_view key, int value) {
    SetString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.eol;
    }
    return text;
}

// With nothing changed this succeeds even for a file that may not be written.
bool IniFile::Save() const {
    if (!changed_) return true;
    if (!writable_ || path_.empty()) return false;
    return ReplaceFileContents(path_, Text());
}

}  // namespace velmora
