#include "core/settings/inifile.h"

#include "core/codes/cp932.h"
#include "core/system/iconvconverter.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"

#include <sys/stat.h>
#include <algorithm>
#include <climits>

namespace velmora {
namespace {

// Blanks around names and values. A carriage return that ends a file of LF or
// CR LF lines (a CR LF cut short) counts as one too.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
    const auto notBlank = s.find_first_not_of(kBlanks);
    if (notBlank == std::string_view::npos) return {};
    return s.substr(notBlank, s.find_last_not_of(kBlanks) - notBlank + 1);
}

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

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF", kUtf16LeBom = "\xFF\xFE", kUtf16BeBom = "\xFE\xFF";

}  // namespace

IniFile IniFile::FromText(std::string_view text) {
    IniFile ini;
    std::string decoded;
    if (text.substr(0, 2) == kUtf16LeBom || text.substr(0, 2) == kUtf16BeBom) {
        ini.m_encoding = text.substr(0, 2) == kUtf16LeBom ? Encoding::Utf16Le : Encoding::Utf16Be;
        auto utf8 = IconvConverter("UTF-8", ini.m_encoding == Encoding::Utf16Le ? "UTF-16LE" : "UTF-16BE")
                        .Convert(text.substr(2), nullptr);
        if (!utf8) {
            ini.m_decoded = false;
            return ini;
        }
        decoded = std::move(*utf8);
        text = decoded;
    } else if (text.substr(0, 3) == kUtf8Bom) {
        // Keep a byte order mark as a line of its own with no ending, so it is written back.
        ini.m_lines.push_back({std::string(kUtf8Bom), ""});
        text.remove_prefix(3);
    }
    std::size_t pos = 0;
    bool sawEol = false;
    while (pos < text.size()) {
        const auto end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            ini.m_lines.push_back({std::string(text.substr(pos)), ""});
            break;
        }
        const std::string eol = text.substr(end, 2) == "\r\n" ? "\r\n" : std::string(1, text[end]);
        if (!sawEol) ini.m_eol = eol;
        sawEol = true;
        ini.m_lines.push_back({std::string(text.substr(pos, end - pos)), eol});
        pos = end + eol.size();
    }
    // A CR that ends a file of LF or CR LF lines is a CR LF cut short: it stays with the
    // last line, where it is a blank, and that line gets the file's ending when one is needed.
    if (!ini.m_lines.empty() && ini.m_lines.back().eol == "\r" && ini.m_eol != "\r") {
        Line& last = ini.m_lines.back();
        last.text += '\r';
        last.eol.clear();
    }
    return ini;
}

std::optional<IniFile::Stamp> IniFile::StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Stamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                 static_cast<unsigned long long>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                 st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

IniFile IniFile::Load(const std::string& path) {
    IniFile ini;
    std::string text;
    // A read is whole when the file is the same before and after it, and as
    // long as what was read: another writer rewriting the file in place could
    // otherwise hand over half of it, which a repair would write back.
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        ini = IniFile();
        const auto before = StampOf(path);
        const ReadResult read = ReadWholeFile(path, kMaxFileSize, text);
        const auto after = StampOf(path);
        const bool whole = before == after && (!after || after->size == text.size() || read != ReadResult::Ok);
        switch (read) {
            case ReadResult::Ok:
                ini = FromText(text);
                ini.m_writable = ini.m_decoded && whole;
                break;
            case ReadResult::Missing: ini.m_writable = whole; break;
            case ReadResult::Failed:
            case ReadResult::NotRegular:
            case ReadResult::TooLarge: break;
        }
        ini.m_stamp = after;
        if (whole) break;
    }
    ini.m_path = path;
    return ini;
}

IniFile::KeyRef IniFile::Find(std::string_view section, std::string_view key) const {
    KeyRef ref;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const std::string_view text = m_lines[i].text;
        if (const auto name = SectionName(text)) {
            if (inSection) break;  // only the first section of that name counts
            inSection = EqualsNoCase(*name, section);
            if (inSection) ref.sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (!Trim(text).empty()) ref.sectionEnd = i + 1;
        if (ref.line < 0 && text.find('=') != std::string_view::npos && EqualsNoCase(KeyOf(text), key)) ref.line = i;
    }
    return ref;
}

std::optional<std::string> IniFile::RawValue(std::string_view section, std::string_view key) const {
    const KeyRef ref = Find(section, key);
    if (ref.line < 0) return std::nullopt;
    const std::string_view text = m_lines[ref.line].text;
    std::string_view value = Trim(text.substr(text.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxStringValue));
}

std::optional<std::string> IniFile::GetString(std::string_view section, std::string_view key) const {
    auto raw = RawValue(section, key);
    if (!raw || IsValidUtf8(*raw)) return raw;
    // Not UTF-8: a value written by the Windows program, in Shift-JIS.
    return Cp932ToUtf8Lenient(*raw);
}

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
        value = std::min<long long>(value * 10 + (c - '0'), 1LL << 32);
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) return false;
    m_changed = true;
    const KeyRef ref = Find(section, key);
    if (ref.line >= 0) {
        Line& line = m_lines[ref.line];
        const std::string_view text = line.text;
        // Keep the key as it was spelt, indentation included.
        line.text = std::string(text.substr(0, text.find_first_not_of(kBlanks))) + std::string(KeyOf(text)) + "=" +
                    std::string(value);
        return true;
    }
    Line added{std::string(key) + "=" + std::string(value), m_eol};
    if (ref.sectionEnd >= 0) {
        // The new line ends as the line it follows does: the file's own ending could be a
        // lone CR, which would join a blank LF line after it into one CR LF.
        std::string& before = m_lines[ref.sectionEnd - 1].eol;
        if (before.empty()) before = m_eol;
        added.eol = before;
        m_lines.insert(m_lines.begin() + ref.sectionEnd, std::move(added));
        return true;
    }
    if (!m_lines.empty() && m_lines.back().eol.empty() && !m_lines.back().text.empty()) m_lines.back().eol = m_eol;
    m_lines.push_back({"[" + std::string(section) + "]", m_eol});
    m_lines.push_back(std::move(added));
    return true;
}

void IniFile::SetInt(std::string_view section, std::string_view key, int value) {
    SetString(section, key, std::to_string(value));
}

std::optional<std::string> IniFile::Encoded() const {
    std::string text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += line.eol;
    }
    if (m_encoding == Encoding::Bytes) return text;
    const bool le = m_encoding == Encoding::Utf16Le;
    auto utf16 = IconvConverter(le ? "UTF-16LE" : "UTF-16BE", "UTF-8").Convert(text, nullptr);
    if (!utf16) return std::nullopt;
    return std::string(le ? kUtf16LeBom : kUtf16BeBom) + *utf16;
}

bool IniFile::Save() const {
    if (!m_changed) return true;
    if (!m_writable || m_path.empty()) return false;
    const auto bytes = Encoded();
    // Larger than Load() reads, it would be lost to every later start: keep the old file.
    if (!bytes || bytes->size() > kMaxFileSize) return false;
    // Another writer's contents are never replaced by a profile read before them.
    if (ChangedOnDisk()) return false;
    return WriteFileContents(m_path, *bytes);
}

bool IniFile::ChangedOnDisk() const { return StampOf(m_path) != m_stamp; }

}  // namespace velmora
