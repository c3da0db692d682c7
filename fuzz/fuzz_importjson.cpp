// The JSON reader of an import on random bytes.

#include "fuzz/importcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    velmora::fuzz::CheckImport(text, velmora::ImportFormat::Json);
    return 0;
}
