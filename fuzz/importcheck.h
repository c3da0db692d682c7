#pragma once

// Shared by the import readers' fuzz targets: every cell a reader gives is a
// host code of the file on a line of the text, and the table built from the
// cells, over a base or over nothing, has the base's size.

#include "core/codes/hostcode.h"
#include "core/exchange/tableimport.h"
#include "fuzz/fuzzutil.h"

namespace velmora::fuzz {

inline void CheckImport(std::string_view text, ImportFormat format) {
    const auto cells = ReadImportCells(text, format);
    if (const auto* bad = std::get_if<Message>(&cells)) {
        NullSink().ShowMessage(*bad);
        return;
    }
    for (const ImportedCell& cell : std::get<std::vector<ImportedCell>>(cells))
        if (!IsFileHostCode(cell.hostCode) || cell.line < 1) __builtin_trap();
    static const std::string base(24000, '\x88');
    for (const std::string* over : {&base, static_cast<const std::string*>(nullptr)}) {
        const auto made = BuildTableFile(std::get<std::vector<ImportedCell>>(cells), over, 24000);
        if (const auto* file = std::get_if<std::string>(&made); file && file->size() != 24000) __builtin_trap();
    }
}

}  // namespace velmora::fuzz
