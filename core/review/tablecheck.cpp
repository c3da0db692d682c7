/*
 * Checks the host code bytes of a table for mappings worth a look and words what it finds.
 * CheckHostCodeBytes goes over the bytes twice, first to count the users of each PC code and then
 * to judge each host code against those counts. NewFindings subtracts one list of findings from
 * another, and FindingLine writes a finding as text by way of FieldsOf and FindingDetail.
 */
#include "core/review/tablecheck.h"

#include "core/codes/cp932.h"
#include "core/codes/pccode.h"
#include "core/codes/textescape.h"
#include "core/table/cellcontent.h"
#include "core/table/glyphcoverage.h"
#include "res/strings.h"

#include <memory>
#include <unordered_set>

namespace velmora {
namespace {

constexpr int kFirstPcUserCode = 0xF040;
constexpr int kLastPcUserCode = 0xF9FC;

constexpr bool IsUserDefinedPcCode(int pc) { return pc >= kFirstPcUserCode && pc <= kLastPcUserCode; }

// A finding as one number: its host code, kind and PC code (SameAs).
constexpr std::uint64_t KeyOf(const Finding& f) {
    // The PC code takes the low 16 bits, the kind the next 8 and the host code the bits above, so
    // no two findings that differ in these share a key: 6941, UserArea (2) and 88A0 give
    // 0x69410288A0. A field added to SameAs has to be added here too.
    return static_cast<std::uint64_t>(f.hostCode) << 24 | static_cast<std::uint64_t>(f.kind) << 16 |
           static_cast<std::uint64_t>(f.pc & 0xFFFF);
}

}  // namespace

const char* FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::Duplicate: return "duplicate";
        case FindingKind::Undecodable: return "undecodable";
        case FindingKind::UserArea: return "user-area";
        case FindingKind::NoGlyph: return "no-glyph";
    }
    return "";
}

std::optional<FindingKind> FindingKindNamed(std::string_view name) {
    // Matches against FindingKindName, so each spelling is kept in one place. A new kind has to
    // join this list, or its name is not recognised.
    for (const FindingKind kind :
         {FindingKind::Duplicate, FindingKind::Undecodable, FindingKind::UserArea, FindingKind::NoGlyph})
        if (name == FindingKindName(kind)) return kind;
    return std::nullopt;
}

std::string FindingKindText(FindingKind kind) {
    // Indexed by the value of the kind, so the order must be that of FindingKind, and a kind
    // without an entry would read past the end.
    static constexpr int kIds[] = {IDS_CHECK_KIND_DUPLICATE, IDS_CHECK_KIND_UNDECODABLE, IDS_CHECK_KIND_USER_AREA,
                                   IDS_CHECK_KIND_NO_GLYPH};
    return LoadString(kIds[static_cast<int>(kind)]);
}

std::vector<Finding> CheckTable(const HostCodeTable& table, const FontGlyphs* userFont) {
    return CheckHostCodeBytes(table.FileHostCodeBytes().data(), table.FileHostCodeCount(), userFont);
}

std::vector<Finding> CheckHostCodeBytes(const std::uint8_t* bytes, int count, const FontGlyphs* userFont) {
    std::vector<Finding> findings;
    // How many host codes map to each PC code, and the first of them in host
    // code order (file order), the one the PC code converts back to.
    const auto uses = std::make_unique<std::uint16_t[]>(0x10000);
    const auto first = std::make_unique<std::uint16_t[]>(0x10000);
    for (int i = 0; i < count; ++i) {
        const int pc = bytes[2 * i] << 8 | bytes[2 * i + 1];
        // Undefined codes are left out first, so filler shared by many cells is no duplicate. The
        // count is zero just at the first host code met, which is the one recorded.
        if (IsPcCodeDefined(bytes[2 * i], bytes[2 * i + 1]) && uses[pc]++ == 0)
            first[pc] = static_cast<std::uint16_t>(FileHostCodeAt(i));
    }
    // A second pass, because the first host code of a shared PC code can be judged only when the
    // later ones are counted. The tests below run in the order of FindingKind, which gives the
    // promised order within a host code.
    for (int i = 0; i < count; ++i) {
        const std::uint8_t lead = bytes[2 * i], trail = bytes[2 * i + 1];
        if (!IsPcCodeDefined(lead, trail)) continue;
        const int code = FileHostCodeAt(i);
        const int pc = lead << 8 | trail;
        // With three host codes on one PC code, each of the three gets a finding with
        // othersSharing 3 - 1 = 2, and the first names itself in convertsBack.
        if (uses[pc] > 1) findings.push_back({code, FindingKind::Duplicate, pc, first[pc], uses[pc] - 1, 0});
        const char sjis[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        // Kept for the glyph test below as well: a code that cannot be decoded has no character to
        // look up.
        const bool decodable = pc == kUndefinedPcCode || IsCp932DoubleByteCode(lead, trail);
        if (!decodable) findings.push_back({code, FindingKind::Undecodable, pc, 0, 0, 0});
        // True when exactly one side lies in its user-defined area: 6941 with 88A0 is reported,
        // 6941 with F040 is not.
        if (IsUserDefinedHostCode(code) != IsUserDefinedPcCode(pc))
            findings.push_back({code, FindingKind::UserArea, pc, 0, 0, 0});
        if (userFont && decodable && IsUserDefinedHostCode(code) && IsUserDefinedPcCode(pc)) {
            // The font is asked by Unicode character, so the PC code is converted first: F040
            // becomes U+E000. A code that does not convert, or converts to something outside
            // private use, gives no finding.
            const auto text = Cp932ToUtf8({sjis, 2});
            const auto ch = text ? DecodeUtf8Char(*text) : std::nullopt;
            if (ch && IsPrivateUseCharacter(ch->codePoint) && !userFont->Has(ch->codePoint))
                findings.push_back({code, FindingKind::NoGlyph, pc, 0, 0, ch->codePoint});
        }
    }
    return findings;
}

std::vector<Finding> NewFindings(const std::vector<Finding>& before, const std::vector<Finding>& after) {
    std::unordered_set<std::uint64_t> known;
    known.reserve(before.size());
    // Keys leave out convertsBack and othersSharing, so a duplicate whose number of sharers alone
    // has changed is not new.
    for (const Finding& f : before) known.insert(KeyOf(f));
    std::vector<Finding> found;
    for (const Finding& f : after)
        if (!known.count(KeyOf(f))) found.push_back(f);
    return found;
}

std::string FindingDetail(const Finding& finding) {
    switch (finding.kind) {
        case FindingKind::Duplicate:
            return FormatText(LoadString(IDS_CHECK_DUPLICATE_SHARED_DETAIL),
                              {HostCodeText(finding.convertsBack), static_cast<long long>(finding.othersSharing)});
        case FindingKind::Undecodable: {
            const auto problem = PcCodeProblem(finding.pc);
            return problem ? problem->detail : std::string();
        }
        case FindingKind::UserArea:
            // One kind covers both directions. Since exactly one side is in its area, the host
            // code alone tells which text applies.
            return LoadString(IsUserDefinedHostCode(finding.hostCode) ? IDS_CHECK_HOST_USER_AREA_DETAIL
                                                                      : IDS_CHECK_PC_USER_AREA_DETAIL);
        case FindingKind::NoGlyph:
            return FormatText(LoadString(IDS_CHECK_NO_GLYPH_DETAIL), {static_cast<long long>(finding.character)});
    }
    return {};
}

FindingFields FieldsOf(const HostCodeTable& table, const Finding& finding) {
    const CellContent cell = DescribeHostCode(table, finding.hostCode);
    return {HostCodeText(finding.hostCode), FindingKindName(finding.kind), HostCodeText(finding.pc),
            EscapeField(cell.text), EscapeField(FindingDetail(finding))};
}

std::string FindingLine(const HostCodeTable& table, const Finding& finding) {
    const FindingFields f = FieldsOf(table, finding);
    return f.host + '\t' + f.kind + '\t' + f.pc + '\t' + f.character + '\t' + f.detail + '\n';
}

}  // namespace velmora
