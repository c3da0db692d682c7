#include "core/review/tablecheck.h"

#include "core/codes/cp932.h"
#include "core/codes/pccode.h"
#include "core/codes/textescape.h"
#include "core/table/cellcontent.h"
#include "core/table/glyphcoverage.h"
#include "res/strings.h"

#include <algorithm>
#include <array>
#include <memory>

namespace velmora {
namespace {

constexpr int kFirstPcUserCode = 0xF040;
constexpr int kLastPcUserCode = 0xF9FC;

constexpr bool IsUserDefinedPcCode(int pc) { return pc >= kFirstPcUserCode && pc <= kLastPcUserCode; }

std::string HostCodeList(const std::vector<int>& codes, int except) {
    std::string list;
    for (const int code : codes) {
        if (code == except) continue;
        if (!list.empty()) list += ' ';
        list += HostCodeText(code);
    }
    return list;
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

std::string FindingKindText(FindingKind kind) {
    static constexpr int kIds[] = {IDS_CHECK_KIND_DUPLICATE, IDS_CHECK_KIND_UNDECODABLE, IDS_CHECK_KIND_USER_AREA,
                                   IDS_CHECK_KIND_NO_GLYPH};
    return LoadString(kIds[static_cast<int>(kind)]);
}

std::vector<Finding> CheckTable(const HostCodeTable& table, const FontGlyphs* userFont) {
    return CheckHostCodeBytes(table.FileHostCodeBytes().data(), table.FileHostCodeCount(), userFont);
}

std::vector<Finding> CheckHostCodeBytes(const std::uint8_t* bytes, int count, const FontGlyphs* userFont) {
    std::vector<Finding> findings;
    // How many host codes share each PC code, then the host codes of those shared.
    const auto uses = std::make_unique<std::uint16_t[]>(0x10000);
    for (int i = 0; i < count; ++i) {
        if (IsPcCodeDefined(bytes[2 * i], bytes[2 * i + 1])) ++uses[bytes[2 * i] << 8 | bytes[2 * i + 1]];
    }
    std::vector<std::vector<int>> sharers;
    std::vector<int> sharerSlot;  // by PC code, into `sharers`, for the shared ones
    for (int i = 0; i < count; ++i) {
        const int pc = bytes[2 * i] << 8 | bytes[2 * i + 1];
        if (!IsPcCodeDefined(bytes[2 * i], bytes[2 * i + 1]) || uses[pc] < 2) continue;
        if (sharerSlot.empty()) sharerSlot.assign(0x10000, -1);
        if (sharerSlot[pc] < 0) {
            sharerSlot[pc] = static_cast<int>(sharers.size());
            sharers.emplace_back();
        }
        sharers[sharerSlot[pc]].push_back(FileHostCodeAt(i));
    }
    for (int i = 0; i < count; ++i) {
        const std::uint8_t lead = bytes[2 * i], trail = bytes[2 * i + 1];
        if (!IsPcCodeDefined(lead, trail)) continue;
        const int code = FileHostCodeAt(i);
        const int pc = lead << 8 | trail;
        if (uses[pc] > 1) findings.push_back({code, FindingKind::Duplicate, pc, sharers[sharerSlot[pc]], 0});
        const char sjis[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const bool decodable = pc == kUndefinedPcCode || IsCp932DoubleByteCode(lead, trail);
        if (!decodable) findings.push_back({code, FindingKind::Undecodable, pc, {}, 0});
        if (IsUserDefinedHostCode(code) != IsUserDefinedPcCode(pc))
            findings.push_back({code, FindingKind::UserArea, pc, {}, 0});
        if (userFont && decodable) {
            const auto text = Cp932ToUtf8({sjis, 2});
            const auto ch = text ? DecodeUtf8Char(*text) : std::nullopt;
            if (ch && IsPrivateUseCharacter(ch->codePoint) && !userFont->Has(ch->codePoint))
                findings.push_back({code, FindingKind::NoGlyph, pc, {}, ch->codePoint});
        }
    }
    return findings;
}

std::vector<Finding> NewFindings(const std::vector<Finding>& before, const std::vector<Finding>& after) {
    std::vector<Finding> found;
    for (const Finding& f : after) {
        const bool known = std::any_of(before.begin(), before.end(), [&f](const Finding& b) { return b.SameAs(f); });
        if (!known) found.push_back(f);
    }
    return found;
}

std::string FindingDetail(const Finding& finding) {
    switch (finding.kind) {
        case FindingKind::Duplicate:
            return FormatText(LoadString(IDS_CHECK_DUPLICATE_DETAIL),
                              {HostCodeList(finding.sharers, finding.hostCode),
                               HostCodeText(finding.sharers.empty() ? 0 : finding.sharers.front())});
        case FindingKind::Undecodable: {
            const auto problem = PcCodeProblem(finding.pc);
            return problem ? problem->detail : std::string();
        }
        case FindingKind::UserArea:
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
