#pragma once

// The table as a spreadsheet (xlsx) that keeps its codes: every cell a text
// cell, so that 41E3 stays 41E3 and 0041 keeps its zeros, where a spreadsheet
// opening the CSV export makes numbers of them.

#include "core/table/comparison.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The grid's colours (qtsupport/gridpalette.h) as 0xRRGGBB, for the core,
// which has no Qt.
namespace GridRgb {
inline constexpr std::uint32_t kHeaderFill = 0xE0E0FF;        // 224, 224, 255
inline constexpr std::uint32_t kUndefinedFill = 0xE4E4F0;     // 228, 228, 240
inline constexpr std::uint32_t kUserDefinedLabel = 0xFF0000;  // 255, 0, 0
inline constexpr std::uint32_t kChangedTint = 0xFFEABE;       // 255, 234, 190
inline constexpr std::uint32_t kAddedTint = 0xCEF0E2;         // 206, 240, 226
inline constexpr std::uint32_t kRemovedTint = 0xF8D8EC;       // 248, 216, 236
}  // namespace GridRgb

// How a row of the sheet looks, as the grid shows its cell: red where the
// cell is user-defined (as the grid labels those), shaded where it is
// undefined, and with the grid's tint of its kind of difference.
struct XlsxRowLook {
    bool userDefined = false;
    bool undefined = false;
    DiffKind difference = DiffKind::Same;
};

// One row of the sheet: its fields, in the header's columns, and its look.
struct XlsxRow {
    std::vector<std::string> fields;
    XlsxRowLook look;
};

// The export's rows as an xlsx workbook of one sheet: `header` (the CSV
// export's column names), then one row per cell. Every field is written as a
// text cell (an empty one as no cell), a carriage return in it as "\r" and a
// backslash as "\\", as the TSV export writes them. The header row is bold on the grid's
// header colour and frozen; each column is as wide as its widest text (a
// full-width character counting two), at most 60; each row looks as its look says.
// The workbook is made in an unnamed temporary file (in $TMPDIR, else /tmp),
// which a kill leaves nothing of, and returned as bytes, for the safe writer;
// the folders earlier versions made there and a kill left are removed. Nullopt, with `error`
// (the reason, in English from the library or the system) when given, if it
// could not be made.
std::optional<std::string> XlsxWorkbook(const std::vector<std::string>& header, const std::vector<XlsxRow>& rows,
                                        std::string* error = nullptr);
// The same with an autofilter on the header row and a second sheet, 情報
// (About), of `about`'s rows (a label and its value, AboutRows), each
// column as wide as its widest text, at most 60.
std::optional<std::string> XlsxWorkbook(const std::vector<std::string>& header, const std::vector<XlsxRow>& rows,
                                        const std::vector<std::vector<std::string>>& about,
                                        std::string* error = nullptr);
// A workbook of one sheet named `sheetName` and no header row: `rows` as the
// export writes its fields, the first plain, each after it looking as its
// look says; each column as wide as its widest text, at most 60.
std::optional<std::string> XlsxSheetWorkbook(const std::string& sheetName, const std::vector<XlsxRow>& rows,
                                             std::string* error = nullptr);

}  // namespace velmora
