#pragma once

// A Windows-style profile file (sections of key=value lines) that is read
// and rewritten without losing anything: every line that is not written to
// stays byte for byte, comments, unknown keys and line endings included.
// CR LF, LF and a lone CR each end a line. Values may be stored in UTF-8 or in
// Shift-JIS (as Windows programs wrote them); a file that starts with a UTF-16
// byte order mark (little or big endian, as Windows writes "Unicode" profiles)
// is read and written in UTF-16.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class IniFile {
public:
    // Reads the file at `path`. A missing file is an empty profile that Save()
    // may create. A file that exists but cannot be read whole (not a regular
    // file, unreadable, larger than kMaxFileSize, UTF-16 that does not decode,
    // or one that changed while it was read, again and again) reads as empty
    // and Save() never writes it, so nothing in it can be lost.
    // (What a killed Save() may have left beside the file is removed by the
    // next rewrite of the settings, under its lock: UpdateSettingsFile.)
    static IniFile Load(const std::string& path);

    // An in-memory profile from `text`, never saved anywhere.
    static IniFile FromText(std::string_view text);

    static constexpr std::size_t kMaxFileSize = 1 << 20;
    static constexpr std::size_t kMaxStringValue = 4095;  // bytes, as stored

    // The value (UTF-8) of the first `key` of `section`, names compared without
    // regard to ASCII case, surrounding blanks and one pair of quotes removed,
    // cut to kMaxStringValue bytes; nullopt when the key is absent.
    std::optional<std::string> GetString(std::string_view section, std::string_view key) const;

    // The value as a decimal integer; 0 when the key is absent or does not start
    // with a number. Out-of-range values saturate at INT_MIN / INT_MAX.
    int GetInt(std::string_view section, std::string_view key) const;

    // Replaces the key's value, or adds the key at the end of its section (and
    // the section at the end of the file). Other lines are not touched. A
    // value with a line break is refused (false): it would end its line and
    // start lines of its own.
    bool SetString(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, int value);

    // Writes the profile back if it changed, through WriteFileContents: a file
    // the user may not write is left alone, and so is one with further hard
    // links or whose owner could not be kept; a failed write leaves the old file
    // whole; mode and owner stay. Never writes more than
    // kMaxFileSize bytes, so that every later Load() reads what it wrote.
    // A file that another writer changed since the load is not written
    // either (ChangedOnDisk). Returns false when it could not be written.
    bool Save() const;

    // Whether the file at the path is no longer the one the load read (another
    // file renamed over it, or its contents rewritten since).
    bool ChangedOnDisk() const;

    // Whether anything was set since the load: what Save() would write.
    bool Changed() const { return m_changed; }

private:
    enum class Encoding { Bytes, Utf16Le, Utf16Be };
    struct Line {
        std::string text;  // without its line ending (UTF-8 in a UTF-16 file)
        std::string eol;   // "\n", "\r\n", "\r" or "" for a last line without one
    };
    struct KeyRef {
        int line = -1;        // line of the key, -1 when absent
        int sectionEnd = -1;  // line after the section's last non-blank line, -1 without section
    };

    KeyRef Find(std::string_view section, std::string_view key) const;
    // The profile's bytes as Save() would write them; nullopt when they cannot be
    // written in the file's encoding.
    std::optional<std::string> Encoded() const;
    std::optional<std::string> RawValue(std::string_view section, std::string_view key) const;

    // What identifies the contents of the file the load read: none when it was missing.
    struct Stamp {
        unsigned long long device = 0, inode = 0, size = 0;
        long long modified = 0, changed = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> StampOf(const std::string& path);

    std::string m_path;
    std::optional<Stamp> m_stamp;
    std::vector<Line> m_lines;
    std::string m_eol = "\n";  // ending for new lines: the file's own, if it has one
    Encoding m_encoding = Encoding::Bytes;
    bool m_decoded = true;  // false for UTF-16 that does not decode: never written
    bool m_writable = false;
    bool m_changed = false;
};

}  // namespace velmora
