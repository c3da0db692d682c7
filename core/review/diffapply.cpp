#include "core/review/diffapply.h"

#include "core/codes/hexdigits.h"
#include "core/codes/pccode.h"
#include "core/codes/textescape.h"
#include "core/table/cellcontent.h"
#include "res/strings.h"

#include <algorithm>

namespace velmora {
namespace {

std::optional<int> FourHex(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    const long value = ParseHexDigits(text);
    return value < 0 ? std::nullopt : std::optional<int>(static_cast<int>(value));
}

bool SameCode(int a, int b) {
    return ClassifyCell(static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a),
                        static_cast<std::uint8_t>(b >> 8), static_cast<std::uint8_t>(b)) == DiffKind::Same;
}

// Whether `field` is as --diff writes a field: escaped, so that nothing in it
// reaches a terminal as a control when a conflict prints the line again.
bool IsEscapedField(std::string_view field) {
    std::string bare;
    for (char c : field)
        if (c != '\\') bare += c;
    return EscapeField(bare) == bare;
}

}  // namespace

std::variant<std::vector<DiffLine>, Message> ReadDiffLines(std::string_view text) {
    std::vector<DiffLine> lines;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty()) continue;
        std::vector<std::string_view> fields;
        for (std::size_t from = 0;;) {
            const std::size_t tab = row.find('\t', from);
            fields.push_back(row.substr(from, tab == row.npos ? row.npos : tab - from));
            if (tab == row.npos) break;
            from = tab + 1;
        }
        DiffLine line;
        line.line = number;
        line.text = std::string(row);
        const auto host = fields.size() >= 5 ? FourHex(fields[0]) : std::nullopt;
        const auto pc = fields.size() >= 5 ? FourHex(fields[2]) : std::nullopt;
        const auto refPc = fields.size() >= 5 ? FourHex(fields[4]) : std::nullopt;
        const std::string_view kind = fields.size() >= 5 ? fields[1] : std::string_view();
        if (!host || !pc || !refPc || !IsFileHostCode(*host) ||
            (kind != "changed" && kind != "added" && kind != "removed") ||
            !std::all_of(fields.begin(), fields.end(), IsEscapedField)) {
            Message m(IDS_IMPORT_LINE_BAD, {static_cast<long long>(number)});
            m.detail = LoadString(IDS_APPLY_LINE_BAD);
            return m;
        }
        line.hostCode = *host;
        line.kind = kind == "changed" ? DiffKind::Changed : kind == "added" ? DiffKind::Added : DiffKind::Removed;
        line.pc = line.kind == DiffKind::Removed ? kUndefinedPcCode : *pc;
        line.refPc = *refPc;
        lines.push_back(std::move(line));
    }
    return lines;
}

ApplyOutcome PlanDiff(const HostCodeTable& base, const std::vector<DiffLine>& lines, bool force) {
    ApplyOutcome outcome;
    std::vector<const DiffLine*> toApply;
    for (const DiffLine& line : lines) {
        if (!base.HasFileHostCode(line.hostCode)) {
            outcome.conflicts.push_back({line, kUndefinedPcCode, std::string()});
            continue;
        }
        const int held = base.FileLeadByte(line.hostCode) << 8 | base.FileTrailByte(line.hostCode);
        if (SameCode(held, line.pc)) {
            ++outcome.inPlace;
            continue;
        }
        if (!SameCode(held, line.refPc)) {
            outcome.conflicts.push_back({line, held, DescribeHostCode(base, line.hostCode).text});
            if (!force) continue;
        }
        toApply.push_back(&line);
    }
    if (!outcome.conflicts.empty() && !force) return outcome;
    for (const DiffLine* line : toApply) outcome.puts.push_back({line->hostCode, line->pc});
    outcome.applied = static_cast<int>(outcome.puts.size());
    return outcome;
}

ApplyOutcome ApplyDiff(HostCodeTable& base, const std::vector<DiffLine>& lines, bool force) {
    ApplyOutcome outcome = PlanDiff(base, lines, force);
    for (const DiffPut& put : outcome.puts)
        base.SetFilePcCode(put.hostCode, static_cast<std::uint8_t>(put.pc >> 8), static_cast<std::uint8_t>(put.pc));
    return outcome;
}

std::string ConflictLine(const ApplyConflict& conflict) {
    return conflict.diff.text + '\t' + HostCodeText(conflict.basePc) + '\t' + EscapeField(conflict.baseText) + '\n';
}

}  // namespace velmora
