// The record readers and the file's pieces on random bytes: records converted
// in pieces of any size give what they give in one piece, within the room
// asked for, with counts that agree; a file converted as two byte ranges cut
// anywhere, or on threads in small pieces, gives the whole file's output.

#include "core/codes/cp932.h"
#include "core/hostdata/hostdatapieces.h"
#include "core/hostdata/hostrecords.h"
#include "core/system/posixfile.h"
#include "fuzz/fuzzutil.h"

#include <fcntl.h>
#include <unistd.h>

using namespace velmora;

namespace {

// Feeds the same host bytes through several routes and traps as soon as two of them differ. When
// the first input byte picks a record layout, the bytes go straight through a RecordConverter,
// once whole and once in pieces. In every case they are then written to a scratch file and
// converted by ConvertFile serially, as two ranges and with two jobs. The serial result is the
// reference for the later routes, and must itself equal the in-memory one. All routes share one
// static converter and table, and the file routes reuse one output file, so they must run one
// after another.
const HostCodeTable& Table() {
    static const HostCodeTable table = [] {
        std::string file(24000, '\xFC');
        for (std::size_t i = 1; i < file.size(); i += 2) file[i] = '\xFB';
        file[0] = '\x81';
        file[1] = '\x40';
        // A row holds 190 trail bytes from 0x41, two bytes each, after the two bytes of the space.
        // Host code 4F58 gives 2 + 380 * 14 + 2 * 23 = 5368.
        const std::size_t kan = 2 + 380 * (0x4F - 0x41) + 2 * (0x58 - 0x41);
        file[kan] = '\x8A';
        file[kan + 1] = '\xBF';
        fuzz::WriteScratch("T.TBL", file);
        HostCodeTable t;
        fuzz::NullSink sink;
        t.LoadTblFile(fuzz::ScratchPath("T.TBL"), 24000, fuzz::ScratchPath("temp.tbl"), sink);
        return t;
    }();
    return table;
}

HostDataConverter& Converter() {
    static HostDataConverter converter(Table(), OutputEncoding::Utf8);
    return converter;
}

// Needs a piece of at least 1, or the loop would never advance through data that is not empty.
std::string ConvertRecords(RecordLayout layout, const unsigned char* data, std::size_t size, std::size_t piece,
                           ConversionStats& stats) {
    RecordConverter records(Converter(), layout);
    records.StartPiece(0, 1);
    std::string out;
    std::size_t at = 0;
    // Runs once even for no bytes, so an empty Convert call is tried as well.
    do {
        const std::size_t n = std::min(piece, size - at);
        const std::size_t room = RecordConverter::OutputCapacity(n);
        std::string buffer(room, '\0');
        const std::size_t written = records.Convert(data + at, n, buffer.data());
        if (written > room) __builtin_trap();
        out.append(buffer.data(), written);
        at += n;
    } while (at < size);
    std::string tail(RecordConverter::OutputCapacity(0), '\0');
    // Finish may still write output held back at the end, and has only the room asked for zero
    // bytes.
    const std::size_t written = records.Finish(tail.data());
    if (written > tail.size()) __builtin_trap();
    out.append(tail.data(), written);
    stats = records.Stats();
    return out;
}

std::string ConvertPart(const FileConversion& how, ConversionStats& stats) {
    const UniqueFd in(::open(fuzz::ScratchPath("data").c_str(), O_RDONLY));
    // Truncated on each call, so nothing of a longer earlier result is left behind the new one.
    const UniqueFd out(::open(fuzz::ScratchPath("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    int error = 0;
    if (ConvertFile(Converter(), how, in.get(), out.get(), stats, error) != StreamStatus::Ok) __builtin_trap();
    std::string text;
    char buffer[4096];
    // Opened again because the first descriptor is write-only.
    const UniqueFd back(::open(fuzz::ScratchPath("out").c_str(), O_RDONLY));
    for (ssize_t n; (n = ::read(back.get(), buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The first bytes choose the records, the pieces and a cut.
    RecordLayout layout;
    // Lengths run from 1 to 16: a first byte of 100 leaves remainder 1, and 100 / 3 % 16 = 1 gives
    // records of 2 bytes. Remainder 0 keeps the default layout.
    if (data[0] % 3 == 1) layout = {RecordFormat::Fixed, 1u + data[0] / 3 % 16};
    if (data[0] % 3 == 2) layout = {RecordFormat::Rdw, 0};
    const std::size_t piece = 1 + data[1] % 64;
    const auto* host = reinterpret_cast<const unsigned char*>(data) + 3;
    const std::size_t n = size - 3;
    // Scales the third byte to the data: 128 with 10 bytes cuts at 5. The cut stays below n unless
    // both are 0, so n - cut cannot wrap.
    const std::size_t cut = n == 0 ? 0 : data[2] * n / 256;

    ConversionStats whole{}, cutStats{};
    std::string once;
    if (layout.InRecords()) {
        once = ConvertRecords(layout, host, n, n == 0 ? 1 : n, whole);
        const std::string pieces = ConvertRecords(layout, host, n, piece, cutStats);
        if (once != pieces || whole.characters != cutStats.characters ||
            whole.substitutions != cutStats.substitutions || whole.records != cutStats.records ||
            whole.shortRecords != cutStats.shortRecords || whole.firstShortRecord != cutStats.firstShortRecord ||
            whole.firstShortRecordOffset != cutStats.firstShortRecordOffset ||
            whole.badRecordWord != cutStats.badRecordWord || whole.badRecordWordOffset != cutStats.badRecordWordOffset)
            __builtin_trap();
        if (whole.shortRecords > whole.records || !IsValidUtf8(once)) __builtin_trap();
    }

    // The same bytes as a file: the serial conversion, two ranges, threads.
    fuzz::WriteScratch("data", std::string(reinterpret_cast<const char*>(host), n));
    FileConversion how;
    how.layout = layout;
    ConversionStats serial{};
    const std::string expected = ConvertPart(how, serial);
    if (layout.InRecords() && expected != once) __builtin_trap();
    std::string joined;
    ConversionStats sum{};
    // The ranges meet at the cut and are taken in file order, since their outputs are simply
    // appended.
    for (const auto& [start, length] : {std::pair<std::size_t, std::size_t>{0, cut}, {cut, n - cut}}) {
        FileConversion part = how;
        part.start = start;
        part.length = length;
        part.pieceSize = piece;
        ConversionStats stats{};
        joined += ConvertPart(part, stats);
        sum.Add(stats);
    }
    if (joined != expected || sum.characters != serial.characters || sum.substitutions != serial.substitutions ||
        sum.firstSubstitution != serial.firstSubstitution || sum.records != serial.records)
        __builtin_trap();
    how.jobs = 2;
    // Pieces of at most 64 bytes let even a small input be split between the jobs.
    how.pieceSize = piece;
    ConversionStats threaded{};
    if (ConvertPart(how, threaded) != expected || threaded.substitutions != serial.substitutions) __builtin_trap();
    return 0;
}
