#pragma once

// From text back to a table file: the cells of an export (CSV, TSV, JSON, or
// an ICU converter source) read with the line each came from, and the table
// file they make over a base (or over undefined cells).

#include "core/system/message.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

enum class ImportFormat { Csv, Tsv, Json, Ucm };

// What an import reads at most: the text (a table's export is about 2 MiB
// with readings and a comparison), the fields of a row or the members of a JSON
// object, the bytes of one field or JSON string, the levels of JSON nesting.
// Past any of them the text is refused with a message, never read on.
inline constexpr std::size_t kMaxImportBytes = 16u << 20;
inline constexpr int kMaxImportFields = 64;
inline constexpr int kMaxImportFieldBytes = 64 << 10;
inline constexpr int kMaxImportDepth = 16;

// "csv", "tsv", "json", "ucm"; nullopt for anything else.
std::optional<ImportFormat> ParseImportFormat(std::string_view name);

// One cell the text names: its host code and PC code, the line it is on.
// `unicode`: for the converter source, the character the host code maps to
// (the PC code is the standard mapping's for it, -1 where it has none); 0
// otherwise. `stated`: the text says what the PC code shows (a char column
// that matched, or the converter source's characters), so a PC code that is
// no CP932 double-byte code (a malformed cell the export wrote) comes in as it is.
struct ImportedCell {
    int hostCode = 0;
    int pc = 0;
    int line = 0;
    char32_t unicode = 0;
    bool stated = false;
};

// The cells of `text` in `format`. CSV/TSV/JSON: the `host` and `pc` columns
// (keys) count, each once; where a `char` column is present it must be the
// character of `pc` as the export writes it. ucm: a converter source (the
// header's <code_set_name> and <uconv_class>, CHARMAP ... END CHARMAP); its
// double-byte |0 and |3 lines, each character turned into a PC code by the
// standard mapping's rule. Lines end at LF, CR LF or CR. The message names the
// line of the first fault; a text past the limits above is refused.
std::variant<std::vector<ImportedCell>, Message> ReadImportCells(std::string_view text, ImportFormat format);

// The table file the cells make: `base` (a table file's bytes) or, without
// one, `fileSize` bytes of FCFC, with each cell's PC code put in. A host code
// given twice, one the file has no room for, a PC code that is no CP932
// double-byte code (unless `base` holds just that code there, or the cell is
// `stated`): the message
// naming the line. A ucm cell keeps `base`'s PC code where that code is the
// same character.
std::variant<std::string, Message> BuildTableFile(const std::vector<ImportedCell>& cells, const std::string* base,
                                                  int fileSize);

// ReadImportCells, then BuildTableFile: the table file `text` makes. A text
// over kMaxImportBytes, or memory running out, is the message
// IDS_NO_INPUT_BUFFER (with the reason as its detail), never an exception.
std::variant<std::string, Message> ImportTable(std::string_view text, ImportFormat format, const std::string* base,
                                               int fileSize);

}  // namespace velmora
