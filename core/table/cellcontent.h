#pragma once

// What a cell of the loaded table shows: the one answer the grid, the printed
// page, the balloon, the reading command and the command line all ask for.
// Painters draw what it says; they decide nothing about the cell themselves.

#include "core/table/comparison.h"
#include "core/table/glyphcoverage.h"
#include "core/table/hostcodetable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

enum class CellKind {
    Outside,    // no such cell: past the table, or no table loaded
    Undefined,  // the PC code is the filler (shaded on screen, blank on paper)
    Space,      // the 0x4140 cell, shown as the host space "(4040)" / "空白"
    Character,  // a defined PC code
};

struct CellContent {
    CellKind kind = CellKind::Outside;
    int hostCode = 0;       // the cell's own host code (0x4140 for the space cell); 0 outside
    std::uint8_t lead = 0;  // the PC code's bytes
    std::uint8_t trail = 0;
    std::string pcLabel;    // the PC code as the cells label it ("%4X")
    std::string sjis;       // the PC code's bytes up to the first zero byte
    std::string text;       // `sjis` decoded to UTF-8; empty when it does not decode
    std::string spaceMark;  // the space cell's two lines, "(4040)" and "空白"; empty elsewhere
    std::string spaceName;
    bool userDefined = false;        // in the host's user-defined area: the label is red
    DiffKind diff = DiffKind::Same;  // against the reference while a comparison is active: marked unless Same
    // What the character area draws: the characters of `text` that a face has
    // a glyph for (see DescribeCell), in order; nothing at all when empty.
    std::string glyphs;
    bool useUserFont = false;  // `glyphs` are drawn with the site's font of user-defined characters first
    bool beyondGrid = false;   // a host code of the file past the grid's last cell (0x72EA..0x7FFE)

    bool HasGlyph() const { return !glyphs.empty(); }
    bool IsDefined() const { return kind == CellKind::Space || kind == CellKind::Character; }
    // The code the cell is shown and reported under (0x4040 for the space cell).
    int ShownHostCode() const { return velmora::ShownHostCode(hostCode); }
    // Paper shows only whole two-byte codes; a code with a zero byte stays blank there.
    bool IsPrintedOnPaper() const;
};

// Whether `text`, the bytes of host code `hostCode`'s cell, is a defined PC
// code: false outside 0x4140..0x72E9 or unless exactly two bytes.
bool IsStringDefined(int hostCode, const std::string& text);

// The content of cell `index` of `table`, with its kind in `comparison` when
// one is given, its glyphs decided with `faces`: control characters are
// dropped; a private-use character is drawn from the user font if it has the
// glyph, else from the display face itself (a face the system falls back to
// does not count there: without the site's font its characters stay blank);
// any other character from the display face or its fallbacks, else from the
// user font. A character no face has is dropped.
CellContent DescribeCell(const HostCodeTable& table, int index, const GlyphCoverage& faces,
                         const TableComparison* comparison = nullptr);

// What a cell of host code `hostCode` (0x4140 for the space cell) shows
// holding the PC code `lead` `trail`, its glyphs decided with `faces` as
// DescribeCell decides them: the cell editor's preview, and DescribeCell's answer.
CellContent DescribePcCode(int hostCode, std::uint8_t lead, std::uint8_t trail, const GlyphCoverage& faces);

// `cell` with its glyphs decided anew with `faces`, as DescribeCell decides
// them: for a cell described without faces, or one beyond the grid.
CellContent WithGlyphs(CellContent cell, const GlyphCoverage& faces);

// The same, as if every face had every glyph and there were no user font
// (for what a cell holds, not how it looks).
CellContent DescribeCell(const HostCodeTable& table, int index, const TableComparison* comparison = nullptr);

// Whether a cell's character is looked up for readings: a defined cell with a
// character, outside the host's user-defined area.
bool CellHasReadings(const CellContent& cell);

// The PC code (lead << 8 | trail) under which cell `index` of `table` is looked
// up for readings, by the rule of CellHasReadings, without describing the
// cell; -1 where CellHasReadings(DescribeCell(table, index)) is false.
int ReadingPcCodeOfCell(const HostCodeTable& table, int index);

// The cell's PC code as 4 hex digits, the filler FCFB where there is no cell
// (a host code the file does not hold).
std::string PcCodeText(const CellContent& cell);

// What file host code `code` (see core/codes/hostcode.h) holds, as DescribeCell
// says it: the grid's own answer for a code the grid shows, else the same
// answer from the file's bytes with `beyondGrid` set. Outside for a code the
// file does not hold.
CellContent DescribeHostCode(const HostCodeTable& table, int code, const TableComparison* comparison = nullptr);

// "U+XXXX" (at least 4 hex digits) of each character of the UTF-8 `text`, in order.
std::vector<std::string> CodePointTexts(const std::string& text);

// What the status bar says of `cell`: its host code and PC code, U+XXXX of
// each character and, where known, its kind (the host's user-defined area, a
// PC user character, a control character, undefined); while comparing, with
// `reference` the reference's cell of the same host code, what differs. Empty
// for a cell that does not exist.
std::string CellStatusText(const CellContent& cell, const CellContent* reference = nullptr);

// What the reference holds where `cell` differs from it: the kind of
// difference with the reference's PC code and character ("削除（比較先 PCｺｰﾄﾞ
// 8150 ＿）"), the character as `reference`'s glyphs draw it (none where no
// face has it); empty where the cell is the same.
std::string ReferenceText(const CellContent& cell, const CellContent& reference);

}  // namespace velmora
