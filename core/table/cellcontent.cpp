/*
 * Works out what a cell shows from its host code and its two PC code bytes, and words that for the
 * status bar. The DescribeCell overloads and DescribeHostCode find the bytes in the table and hand
 * them to DescribePcCode, which sets the kind, decodes the text and has ChooseGlyphs pick the
 * drawable characters; the comparison's verdict is added afterwards. The text functions further
 * down work from a finished CellContent and never go back to the table. Nothing here changes a
 * table, and a cell that does not exist is a default CellContent, of kind Outside.
 */
#include "core/table/cellcontent.h"

#include "core/codes/cp932.h"
#include "core/layout/tablegeometry.h"
#include "core/system/message.h"
#include "res/strings.h"

#include <cstdio>
#include <string_view>

namespace velmora {
namespace {

class EveryGlyph : public GlyphCoverage {
public:
    bool DisplayFaceHasGlyph(char32_t) const override { return true; }
    bool SystemHasGlyph(char32_t) const override { return true; }
    bool UserFontHasGlyph(char32_t) const override { return false; }
};

// Display stands for the system's fallback faces as well; only User changes how a cell is drawn,
// through useUserFont.
enum class Face { None, Display, User };

Face FaceFor(char32_t c, const GlyphCoverage& faces) {
    if (IsControlCharacter(c)) return Face::None;
    if (IsPrivateUseCharacter(c)) {
        if (faces.UserFontHasGlyph(c)) return Face::User;
        return faces.DisplayFaceHasGlyph(c) ? Face::Display : Face::None;
    }
    if (faces.SystemHasGlyph(c)) return Face::Display;
    return faces.UserFontHasGlyph(c) ? Face::User : Face::None;
}

// The host code of cell `index` of `table`; 0 where there is no such cell.
int HostCodeOfCell(const HostCodeTable& table, int index) {
    const int host = IndexToHostCode(index);
    return host != 0 && table.HasCell(index) ? host : 0;
}

// The one rule of CellHasReadings, on a defined or undefined cell's codes: a
// defined PC code whose string (PcCodeString) is not empty, outside the host's
// user-defined area.
bool HasReadings(int hostCode, std::uint8_t lead, std::uint8_t trail) {
    // The string ends at the first zero byte, so only a zero lead empties it: 41 00 still gives
    // "A" and passes.
    return IsPcCodeDefined(lead, trail) && lead != 0 && !IsUserDefinedHostCode(hostCode);
}

// Appends to `glyphs` and only ever turns useUserFont on, so both must be in their initial state
// on entry: DescribePcCode has a new cell, WithGlyphs resets them first. One character from the
// user font sets the flag for the whole cell.
void ChooseGlyphs(CellContent& c, const GlyphCoverage& faces) {
    for (std::string_view rest = c.text; !rest.empty();) {
        const auto ch = DecodeUtf8Char(rest);
        if (!ch) break;  // the codec gives well-formed UTF-8
        const Face face = FaceFor(ch->codePoint, faces);
        if (face != Face::None) c.glyphs.append(rest.substr(0, ch->length));
        if (face == Face::User) c.useUserFont = true;
        rest.remove_prefix(ch->length);
    }
}

}  // namespace

bool IsStringDefined(int hostCode, const std::string& text) {
    if (hostCode < kFirstHostCode || hostCode > kLastHostCode || text.size() != 2) return false;
    return IsPcCodeDefined(static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]));
}

CellContent WithGlyphs(CellContent cell, const GlyphCoverage& faces) {
    cell.glyphs.clear();
    cell.useUserFont = false;
    // Other kinds keep empty glyphs: the space cell has its two lines instead, and an undefined
    // cell has no text to draw.
    if (cell.kind == CellKind::Character) ChooseGlyphs(cell, faces);
    return cell;
}

// `sjis` stops at the first zero byte, so a code such as 41 00 arrives as one byte and fails the
// two-byte test.
bool CellContent::IsPrintedOnPaper() const { return IsStringDefined(hostCode, sjis); }

CellContent DescribeCell(const HostCodeTable& table, int index, const TableComparison* comparison) {
    static const EveryGlyph everyGlyph;
    return DescribeCell(table, index, everyGlyph, comparison);
}

CellContent DescribePcCode(int hostCode, std::uint8_t lead, std::uint8_t trail, const GlyphCoverage& faces) {
    CellContent c;
    c.hostCode = hostCode;
    c.lead = lead;
    c.trail = trail;
    c.userDefined = IsUserDefinedHostCode(hostCode);
    // The codes and userDefined are filled in before this return, so an undefined cell can still
    // be reported by its codes; its label, text and glyphs stay empty.
    if (!IsPcCodeDefined(lead, trail)) {
        c.kind = CellKind::Undefined;
        return c;
    }
    // The position decides, not the PC code: whatever defined code the first host code holds, the
    // cell is the space cell.
    c.kind = hostCode == kFirstHostCode ? CellKind::Space : CellKind::Character;
    if (c.kind == CellKind::Space) {
        c.spaceMark = LoadString(IDS_SPACE_MARK);
        c.spaceName = LoadString(IDS_SPACE_NAME);
    }
    c.pcLabel = PcCodeLabel(lead, trail);
    c.sjis = PcCodeString(lead, trail);
    // Bytes that do not decode leave `text` empty, and so the glyphs too; the cell stays defined
    // and keeps its label.
    if (!c.sjis.empty()) c.text = Cp932ToUtf8(c.sjis).value_or("");
    if (c.kind == CellKind::Character) ChooseGlyphs(c, faces);
    return c;
}

CellContent DescribeCell(const HostCodeTable& table, int index, const GlyphCoverage& faces,
                         const TableComparison* comparison) {
    const int host = HostCodeOfCell(table, index);
    if (host == 0) return {};
    CellContent c = DescribePcCode(host, table.LeadByte(index), table.TrailByte(index), faces);
    if (comparison) c.diff = comparison->Kind(index);
    return c;
}

bool CellHasReadings(const CellContent& cell) {
    return cell.kind != CellKind::Outside && HasReadings(cell.hostCode, cell.lead, cell.trail);
}

int ReadingPcCodeOfCell(const HostCodeTable& table, int index) {
    const int host = HostCodeOfCell(table, index);
    if (host == 0) return -1;
    const std::uint8_t lead = table.LeadByte(index), trail = table.TrailByte(index);
    // 0x88 and 0x9F give 0x889F. HasReadings refuses a zero lead, so a code returned here is at
    // least 0x100 and cannot be confused with -1.
    return HasReadings(host, lead, trail) ? lead << 8 | trail : -1;
}

std::string PcCodeText(const CellContent& cell) {
    // A cell that does not exist has zero bytes, which would otherwise read as code 0000. The
    // filler agrees with TableComparison, which counts a host code that a file lacks as holding
    // it.
    return cell.kind == CellKind::Outside ? HostCodeText(kFillerCode[0] << 8 | kFillerCode[1])
                                          : HostCodeText(cell.lead << 8 | cell.trail);
}

CellContent DescribeHostCode(const HostCodeTable& table, int code, const TableComparison* comparison) {
    if (!table.HasFileHostCode(code)) return {};
    // The grid's answer comes first, so a code that has a cell is described exactly as the grid
    // describes it.
    if (const int cell = GridCellOfFileHostCode(code); cell >= 0) return DescribeCell(table, cell, comparison);
    static const EveryGlyph everyGlyph;
    CellContent c = DescribePcCode(code, table.FileLeadByte(code), table.FileTrailByte(code), everyGlyph);
    c.beyondGrid = true;
    // Past the grid there is no cell index to ask by, so the comparison is asked by host code.
    if (comparison) c.diff = comparison->KindOfHostCode(code);
    if (c.kind == CellKind::Character) c.glyphs = c.text;
    return c;
}

std::vector<std::string> CodePointTexts(const std::string& text) {
    std::vector<std::string> out;
    std::string_view rest = text;
    // Stops at the first bytes that do not decode; the characters before them are still listed.
    while (const auto c = DecodeUtf8Char(rest)) {
        char name[16];
        // Short values are padded and long ones are not cut: 0x41 gives U+0041, 0x1F600 gives
        // U+1F600. Even eight digits with "U+" and the final zero take 11 of the 16 bytes.
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c->codePoint));
        out.emplace_back(name);
        rest.remove_prefix(c->length);
    }
    return out;
}

namespace {

// The cell's kind where it says more than its codes do; empty for a plain character.
std::string KindText(const CellContent& cell) {
    // The first rule that matches wins, so an undefined cell inside the user-defined area is
    // called undefined.
    if (!cell.IsDefined()) return LoadString(IDS_CELL_EDIT_UNDEFINED);
    if (cell.userDefined) return LoadString(IDS_DIFF_USER_DEFINED);
    std::string_view rest = cell.text;
    while (const auto c = DecodeUtf8Char(rest)) {
        if (IsControlCharacter(c->codePoint)) return LoadString(IDS_STATUS_CONTROL);
        if (IsPrivateUseCharacter(c->codePoint)) return LoadString(IDS_CHECK_KIND_USER_AREA);
        rest.remove_prefix(c->length);
    }
    return {};
}

}  // namespace

std::string ReferenceText(const CellContent& cell, const CellContent& reference) {
    int kind = 0;
    switch (cell.diff) {
        case DiffKind::Same: return {};
        case DiffKind::Changed: kind = IDS_DIFF_CHANGED; break;
        case DiffKind::Added: kind = IDS_DIFF_ADDED; break;
        case DiffKind::Removed: kind = IDS_DIFF_REMOVED; break;
    }
    // Must come before the test for an empty character: an undefined reference has no text either
    // and would be reported as a character without a glyph.
    if (!reference.IsDefined()) return FormatText(LoadString(IDS_STATUS_REFERENCE_UNDEFINED), {LoadString(kind)});
    // The reference's character as its answer draws it: not named where no face has it.
    const std::string& character = reference.kind == CellKind::Character ? reference.glyphs : reference.text;
    // The space cell is judged by its text because it never gets glyphs. A reference whose bytes
    // do not decode also ends here, named by its code alone.
    if (character.empty())
        return FormatText(LoadString(IDS_STATUS_REFERENCE_NO_GLYPH), {LoadString(kind), PcCodeText(reference)});
    return FormatText(LoadString(IDS_STATUS_REFERENCE), {LoadString(kind), PcCodeText(reference), character});
}

std::string CellStatusText(const CellContent& cell, const CellContent* reference) {
    if (cell.kind == CellKind::Outside) return {};
    std::string text = FormatText(LoadString(IDS_STATUS_CODES), {HostCodeText(cell.ShownHostCode()), PcCodeText(cell)});
    auto add = [&text](const std::string& part) {
        // Each part brings its own two-space gap, so an empty kind or an unchanged cell leaves no
        // stray blanks.
        if (!part.empty()) text += "  " + part;
    };
    if (cell.IsDefined())
        for (const std::string& point : CodePointTexts(cell.text)) add(point);
    add(KindText(cell));
    if (reference) add(ReferenceText(cell, *reference));
    return text;
}

}  // namespace velmora
