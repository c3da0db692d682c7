/*
 * Reads lines of --diff output and applies them to another table as a three-way comparison.
 * ReadDiffFile and ReadDiffLines split the text, and ReadLine rejects a row whose fields do not
 * agree with each other. PlanDiff then sorts each line by what the base holds: already in place,
 * in conflict, or to be put in. ApplyDiff writes only after the whole plan is made, so without
 * force a single conflict leaves the table as it was.
 */
#include "core/review/diffapply.h"

#include "core/codes/hexdigits.h"
#include "core/codes/pccode.h"
#include "core/codes/textescape.h"
#include "core/system/textfile.h"
#include "core/table/cellcontent.h"
#include "res/strings.h"

#include <new>
#include <optional>

namespace velmora {
namespace {

constexpr std::size_t kDiffFields = 6;  // HOST KIND PC CHAR REFPC REFCHAR

std::optional<int> FourHex(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    const long value = ParseHexDigits(text);
    return value < 0 ? std::nullopt : std::optional<int>(static_cast<int>(value));
}

// Splits each code into lead and trail byte: 0x8140 is passed as 0x81 and 0x40.
DiffKind KindOf(int pc, int refPc) {
    return ClassifyCell(static_cast<std::uint8_t>(pc >> 8), static_cast<std::uint8_t>(pc),
                        static_cast<std::uint8_t>(refPc >> 8), static_cast<std::uint8_t>(refPc));
}

// ClassifyCell decides, not a comparison of the numbers, so that PlanDiff and the check of KIND in
// ReadLine follow one rule.
bool SameCode(int a, int b) { return KindOf(a, b) == DiffKind::Same; }

// Same is not among the names tried, so a line of that kind is refused.
std::optional<DiffKind> KindNamed(std::string_view name) {
    for (const DiffKind kind : {DiffKind::Changed, DiffKind::Added, DiffKind::Removed})
        if (name == DiffKindName(kind)) return kind;
    return std::nullopt;
}

// What a cell's glyphs are drawn with does not matter to its text.
class NoFaces : public GlyphCoverage {
public:
    bool DisplayFaceHasGlyph(char32_t) const override { return false; }
    bool SystemHasGlyph(char32_t) const override { return false; }
    bool UserFontHasGlyph(char32_t) const override { return false; }
};

// The character field --diff writes for host code `host` holding `pc`.
std::string CharacterField(int host, int pc) {
    static const NoFaces noFaces;
    return EscapeField(
        DescribePcCode(host, static_cast<std::uint8_t>(pc >> 8), static_cast<std::uint8_t>(pc), noFaces).text);
}

// Whether `field` is as --diff writes a field: escaped, so that nothing in it
// reaches a terminal as a control when a conflict prints the line again.
bool IsEscapedField(std::string_view field) {
    // Backslashes are dropped and the rest is escaped again: if that changes anything, the field
    // held a character that EscapeField would not have left bare.
    std::string bare;
    for (char c : field)
        if (c != '\\') bare += c;
    return EscapeField(bare) == bare;
}

Message LineBad(int line, int id, std::vector<MsgArg> args = {}) {
    Message m(IDS_IMPORT_LINE_BAD, {static_cast<long long>(line)});
    m.detail = FormatText(LoadString(id), args);
    return m;
}

// One line that is not blank, checked field by field.
std::variant<DiffLine, Message> ReadLine(std::string_view row, int number) {
    std::string_view fields[kDiffFields];
    std::size_t count = 0;
    // At the break, count is the index of the last field, so the number of fields is count + 1:
    // six fields end with count at 5. A seventh is refused before it could be written past the
    // array.
    for (std::size_t from = 0;; ++count) {
        const std::size_t tab = row.find('\t', from);
        if (count == kDiffFields) return LineBad(number, IDS_APPLY_LINE_BAD);  // more fields
        fields[count] = row.substr(from, tab == row.npos ? row.npos : tab - from);
        if (tab == row.npos) break;
        from = tab + 1;
    }
    // Fields that were not in the row are empty views and simply fail to parse here.
    const auto host = FourHex(fields[0]);
    const auto kind = KindNamed(fields[1]);
    const auto pc = FourHex(fields[2]);
    const auto refPc = FourHex(fields[4]);
    if (count + 1 != kDiffFields || !host || !kind || !pc || !refPc) return LineBad(number, IDS_APPLY_LINE_BAD);
    if (!IsFileHostCode(*host)) return LineBad(number, IDS_IMPORT_HOST_BAD, {std::string(fields[0])});
    // Only reached once all the values have parsed, as they are dereferenced. It catches a row in
    // which a code or the kind was edited without the other.
    if (KindOf(*pc, *refPc) != *kind)
        return LineBad(number, IDS_APPLY_KIND_MISMATCH,
                       {std::string(fields[1]), std::string(fields[2]), std::string(fields[4])});
    // A removed line puts no PC code in, so its PC need not be one that can be set.
    if (*kind != DiffKind::Removed) {
        if (auto problem = PcCodeProblem(*pc)) {
            Message m = LineBad(number, IDS_PC_CODE_BAD, {std::string(fields[2])});
            m.detail += "\r\n" + problem->detail;
            return m;
        }
    }
    // The character of the PC code put in; the reference's only as --diff escapes a field, so
    // that a conflict prints nothing a terminal would take as a control.
    if (fields[3] != CharacterField(*host, *pc))
        return LineBad(number, IDS_IMPORT_CHAR_MISMATCH, {EscapeField(fields[3]), std::string(fields[2])});
    if (!IsEscapedField(fields[5])) return LineBad(number, IDS_APPLY_LINE_BAD);
    DiffLine line;
    line.line = number;
    line.hostCode = *host;
    line.kind = *kind;
    // With one fixed undefined code for removed lines, PlanDiff can compare and put line.pc
    // without looking at the kind.
    line.pc = *kind == DiffKind::Removed ? kUndefinedPcCode : *pc;
    line.refPc = *refPc;
    // The row comes without its line break, so ConflictLine can append further fields to it.
    line.text = std::string(row);
    return line;
}

}  // namespace

std::variant<std::vector<DiffLine>, Message> ReadDiffLines(std::string_view text) {
    if (text.size() > kMaxDiffSize) return Message(IDS_APPLY_TOO_LARGE, {static_cast<long long>(kMaxDiffSize)});
    std::vector<DiffLine> lines;
    std::vector<int> lineOf(kFileHostCodeCount, 0);  // by file ordinal: the line that named it
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (row.size() > kMaxDiffLineLength)
            return LineBad(number, IDS_APPLY_LINE_TOO_LONG, {static_cast<long long>(kMaxDiffLineLength)});
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        // Only an empty row is skipped; one holding just spaces goes to ReadLine and is refused.
        if (row.empty()) continue;
        auto read = ReadLine(row, number);
        if (auto* bad = std::get_if<Message>(&read)) return std::move(*bad);
        DiffLine& line = std::get<DiffLine>(read);
        // ReadLine has already accepted the host code as one of the file, which the index relies
        // on. Line numbers start at 1, so 0 means not seen yet.
        int& first = lineOf[static_cast<std::size_t>(FileOrdinalOfHostCode(line.hostCode))];
        if (first != 0)
            return LineBad(number, IDS_IMPORT_HOST_TWICE, {HostCodeText(line.hostCode), static_cast<long long>(first)});
        first = number;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::variant<std::vector<DiffLine>, Message> ReadDiffFile(const std::string& path) {
    try {
        auto text = ReadTextFile(path, kMaxDiffSize, IDS_APPLY_TOO_LARGE);
        if (auto* bad = std::get_if<Message>(&text)) return std::move(*bad);
        auto lines = ReadDiffLines(std::get<std::string>(text));
        // Only errors in the lines get the path put before their detail here; a message from
        // ReadTextFile is passed on unchanged.
        if (auto* bad = std::get_if<Message>(&lines)) bad->detail = path + ": " + bad->detail;
        return lines;
    } catch (const std::bad_alloc&) {
        return Message(IDS_APPLY_NO_MEMORY, {path});
    }
}

ApplyOutcome PlanDiff(const HostCodeTable& base, const std::vector<DiffLine>& lines, bool force) {
    ApplyOutcome outcome;
    std::vector<const DiffLine*> toApply;
    for (const DiffLine& line : lines) {
        // There is no cell to write to, so the line is left out even with force.
        if (!base.HasFileHostCode(line.hostCode)) {
            outcome.conflicts.push_back({line, kUndefinedPcCode, std::string()});
            continue;
        }
        const int held = base.FileLeadByte(line.hostCode) << 8 | base.FileTrailByte(line.hostCode);
        // Tested before the conflict check, so a line whose result is already there is fine
        // whatever its REFPC: with 8140 held, PC 8140 and REFPC 8141 count as in place. Applying
        // the same lines again therefore does not turn the earlier puts into conflicts.
        if (SameCode(held, line.pc)) {
            ++outcome.inPlace;
            continue;
        }
        // The base has moved away from what the line was made against. With force the line is both
        // recorded as a conflict and put in.
        if (!SameCode(held, line.refPc)) {
            outcome.conflicts.push_back({line, held, DescribeHostCode(base, line.hostCode).text});
            if (!force) continue;
        }
        // Points into the caller's vector, which stays unchanged while the plan is made.
        toApply.push_back(&line);
    }
    // All or nothing: puts and applied stay empty, while inPlace and the complete list of
    // conflicts are still returned.
    if (!outcome.conflicts.empty() && !force) return outcome;
    for (const DiffLine* line : toApply) outcome.puts.push_back({line->hostCode, line->pc});
    outcome.applied = static_cast<int>(outcome.puts.size());
    return outcome;
}

ApplyOutcome ApplyDiff(HostCodeTable& base, const std::vector<DiffLine>& lines, bool force) {
    ApplyOutcome outcome = PlanDiff(base, lines, force);
    // The conflicts were copied into the plan before this loop, so they keep the base's old values
    // even where a forced put overwrites them.
    for (const DiffPut& put : outcome.puts)
        base.SetFilePcCode(put.hostCode, static_cast<std::uint8_t>(put.pc >> 8), static_cast<std::uint8_t>(put.pc));
    return outcome;
}

std::string ConflictLine(const ApplyConflict& conflict) {
    // Gives eight fields: the six of the diff line and two from the base. The base's text is
    // escaped here because it comes from the table as shown, whereas the diff line's fields were
    // checked on reading.
    return conflict.diff.text + '\t' + HostCodeText(conflict.basePc) + '\t' + EscapeField(conflict.baseText) + '\n';
}

}  // namespace velmora
