#pragma once

// From text back to a table file: the cells of an export (CSV, TSV, JSON, or
// an ICU converter source) read with the line each came from, and the table
// file they make over a base (or over undefined cells).

#include "core/system/message.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

enum class ImportFormat { Csv, Tsv, Json, Ucm };

// "csv", "tsv", "json", "ucm"; nullopt for anything else.
std::optional<ImportFormat> ParseImportFormat(std::string_view name);

// One cell the text names: its host code and PC code, the line it is on.
// `unicode`: for the converter source, the character the host code maps to
// (the PC code is CP932's for it, -1 where CP932 has none); 0 otherwise.
struct ImportedCell {
    int hostCode = 0;
    int pc = 0;
    int line = 0;
    char32_t unicode = 0;
};

// The cells of `text` in `format`. CSV/TSV/JSON: the `host` and `pc` columns
// (keys) count; where a `char` column is present it must be the character of
// `pc` as the export writes it. ucm: the double-byte |0 and |3 lines. The
// message names the line of the first fault.
std::variant<std::vector<ImportedCell>, Message> ReadImportCells(std::string_view text, ImportFormat format);

// The table file the cells make: `base` (a table file's bytes) or, without
// one, `fileSize` bytes of FCFC, with each cell's PC code put in. A host code
// given twice, one the file has no room for, a PC code that is no CP932
// double-byte code (unless `base` holds just that code there): the message
// naming the line. A ucm cell keeps `base`'s PC code where that code is the
// same character.
std::variant<std::string, Message> BuildTableFile(const std::vector<ImportedCell>& cells, const std::string* base,
                                                  int fileSize);

// ReadImportCells, then BuildTableFile: the table file `text` makes.
std::variant<std::string, Message> ImportTable(std::string_view text, ImportFormat format, const std::string* base,
                                               int fileSize);

}  // namespace velmora
