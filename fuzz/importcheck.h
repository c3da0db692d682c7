#pragma once

// Shared by the import readers' fuzz targets: every cell a reader gives is a
// host code of the file on a line of the text, the table built from the
// cells, over a base or over nothing, has the base's size, and no reader
// holds memory far beyond its input (a crash, as a leak or a crash would be).

#include "core/codes/hostcode.h"
#include "core/exchange/tableimport.h"
#include "fuzz/fuzzutil.h"

#include <sanitizer/allocator_interface.h>

namespace velmora::fuzz {

// The heap's bytes now and at most, through the sanitizer's hooks.
struct HeapWatch {
    static inline long long live = 0, peak = 0;
    static void OnMalloc(const volatile void*, std::size_t size) {
        live += static_cast<long long>(size);
        if (live > peak) peak = live;
    }
    static void OnFree(const volatile void* p) {
        live -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
    }
};

// What a reader may hold beyond its input: a few times the text (its cells
// and their lines), and the table file and the converters.
inline long long AllowedHeap(std::size_t textSize) { return (1LL << 20) + 16LL * static_cast<long long>(textSize); }

inline void CheckImport(std::string_view text, ImportFormat format) {
    static const bool watching = [] {
        ReadImportCells("host,pc\n4141,889F\n", ImportFormat::Csv);  // the formats module and ICU, opened once
        ReadImportCells("<code_set_name> \"x\"\n<uconv_class> \"DBCS\"\nCHARMAP\n<U4E9C> \\x41\\x41 |0\nEND CHARMAP\n",
                        ImportFormat::Ucm);
        return __sanitizer_install_malloc_and_free_hooks(HeapWatch::OnMalloc, HeapWatch::OnFree) != 0;
    }();
    const long long before = HeapWatch::peak = HeapWatch::live;
    const auto cells = ReadImportCells(text, format);
    if (watching && HeapWatch::peak - before > AllowedHeap(text.size())) __builtin_trap();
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
