// Host data conversion on random bytes: cut into pieces of any size it gives
// what it gives in one piece, stays inside the room it asks for, and its
// UTF-8 is always well formed.

#include "core/codes/cp932.h"
#include "core/hostdata/hostdataconverter.h"
#include "fuzz/fuzzutil.h"

#include <cstring>

using namespace velmora;

namespace {

// A table with a character, the space, two characters in one cell, a
// user-defined one, and cells that do not decode or hold no character.
const HostCodeTable& Table() {
    static const HostCodeTable table = [] {
        std::string file(24000, '\xFC');
        for (std::size_t i = 1; i < file.size(); i += 2) file[i] = '\xFB';
        auto set = [&file](int host, int pc) {
            const std::size_t at = host == 0x4040 ? 0 : 2 + 380 * ((host >> 8) - 0x41) + 2 * ((host & 0xFF) - 0x41);
            file[at] = static_cast<char>(pc >> 8);
            file[at + 1] = static_cast<char>(pc & 0xFF);
        };
        set(0x4040, 0x8140);
        set(0x4F58, 0x8ABF);
        set(0x4145, 0x4142);
        set(0x6941, 0xF040);
        set(0x4144, 0x85A0);
        set(0x4142, 0x0041);
        fuzz::WriteScratch("T.TBL", file);
        HostCodeTable t;
        fuzz::NullSink sink;
        t.LoadTblFile(fuzz::ScratchPath("T.TBL"), 24000, fuzz::ScratchPath("temp.tbl"), sink);
        return t;
    }();
    return table;
}

// Built once, restarted for each stream.
HostDataConverter& Converter(OutputEncoding encoding) {
    static HostDataConverter utf8(Table(), OutputEncoding::Utf8);
    static HostDataConverter cp932(Table(), OutputEncoding::Cp932);
    return encoding == OutputEncoding::Utf8 ? utf8 : cp932;
}

std::string Convert(OutputEncoding encoding, const unsigned char* data, std::size_t size, std::size_t piece,
                    ConversionStats& stats) {
    HostDataConverter& converter = Converter(encoding);
    converter.Restart();
    std::string out;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(piece, size - at);
        const std::size_t room = HostDataConverter::OutputCapacity(n);
        std::string buffer(room, '\0');
        const std::size_t written = converter.Convert(data + at, n, buffer.data());
        if (written > room) __builtin_trap();
        out.append(buffer.data(), written);
        at += n;
    } while (at < size);
    std::string tail(HostDataConverter::OutputCapacity(0), '\0');
    out.append(tail.data(), converter.Finish(tail.data()));
    stats = converter.Stats();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const auto* host = reinterpret_cast<const unsigned char*>(data) + 1;
    const std::size_t n = size - 1;
    for (OutputEncoding encoding : {OutputEncoding::Utf8, OutputEncoding::Cp932}) {
        ConversionStats whole, cut;
        const std::string once = Convert(encoding, host, n, n == 0 ? 1 : n, whole);
        const std::string pieces = Convert(encoding, host, n, piece, cut);
        if (once != pieces || whole.characters != cut.characters || whole.substitutions != cut.substitutions ||
            whole.firstSubstitution != cut.firstSubstitution || whole.bytesIn != n)
            __builtin_trap();
        if (whole.substitutions > whole.characters || whole.characters > n) __builtin_trap();
        if (encoding == OutputEncoding::Utf8 && !IsValidUtf8(once)) __builtin_trap();
    }
    return 0;
}
