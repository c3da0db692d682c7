#pragma once

// What a site should look at in its table: a PC code reachable from more
// than one host code, a PC code that is no CP932 double-byte code, a
// user-defined area mapped outside the other side's, a user-defined
// character the site's font has no glyph for. Over every host code of the file.

#include "core/review/fontglyphs.h"
#include "core/table/hostcodetable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class FindingKind : std::uint8_t {
    Duplicate,    // another host code maps to the same PC code
    Undecodable,  // the PC code is no CP932 double-byte code (FCFC aside)
    UserArea,     // the host's user-defined area (6941 on) and the PC's (F040..F9FC) do not meet
    NoGlyph,      // a user-defined character the site's font has no glyph for
};
inline constexpr std::size_t kFindingKindCount = 4;

// The kind FindingKindName names `name`; none for any other text.
std::optional<FindingKind> FindingKindNamed(std::string_view name);

// The kind as the command line writes it: "duplicate", "undecodable", "user-area", "no-glyph".
const char* FindingKindName(FindingKind kind);
// The kind as the window names it.
std::string FindingKindText(FindingKind kind);

struct Finding {
    int hostCode = 0;
    FindingKind kind = FindingKind::Duplicate;
    int pc = 0;
    // Duplicate: the host code a converter built from the table converts the
    // PC code back to (the first of them in host code order), and how many
    // other host codes map to the PC code.
    int convertsBack = 0;
    int othersSharing = 0;
    char32_t character = 0;  // NoGlyph: the character without a glyph

    // The same finding: the same host code, kind and PC code.
    bool SameAs(const Finding& other) const {
        return hostCode == other.hostCode && kind == other.kind && pc == other.pc;
    }
};

// Every finding of `table`, in host code order (at one host code, in the
// order of FindingKind). NoGlyph only with `userFont`, and only where a
// host code of the host's user-defined area holds a PC code of the PC's
// (F040..F9FC): a standard code is not the site font's job.
std::vector<Finding> CheckTable(const HostCodeTable& table, const FontGlyphs* userFont = nullptr);
// The same over `count` host codes' bytes in file order (FileHostCodeAt).
std::vector<Finding> CheckHostCodeBytes(const std::uint8_t* bytes, int count, const FontGlyphs* userFont = nullptr);

// The findings of `after` that `before` does not have (SameAs), in the order
// of `after`; time linear in both lists.
std::vector<Finding> NewFindings(const std::vector<Finding>& before, const std::vector<Finding>& after);

// What the finding says, as the last field of its line and the window's list show it.
std::string FindingDetail(const Finding& finding);

// The fields of a finding's line, each as the line writes it (escaped as
// --dump escapes): the host code, the kind's name (FindingKindName), the PC
// code, the character as --dump writes it, what the finding says.
struct FindingFields {
    std::string host;
    std::string kind;
    std::string pc;
    std::string character;
    std::string detail;
};
FindingFields FieldsOf(const HostCodeTable& table, const Finding& finding);

// HOST<TAB>KIND<TAB>PC<TAB>CHAR<TAB>DETAIL and a line break: FieldsOf's fields.
std::string FindingLine(const HostCodeTable& table, const Finding& finding);

}  // namespace velmora
