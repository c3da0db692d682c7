/*
 * Converts host bytes by table lookup: the constructor prepares the output of each single byte and
 * each pair of bytes, substitutes included, so that converting is mostly copying. Convert
 * alternates between single-byte and double-byte runs and carries the mode, a waiting first byte
 * and the counts from one call to the next; Finish then settles a byte still waiting at the end.
 * ConvertStream drives both over file descriptors, and the summary functions turn the counts into
 * messages.
 */
#include "core/hostdata/hostdataconverter.h"

#include "core/codes/cp932.h"
#include "core/codes/hostsinglebyte.h"
#include "core/system/posixfile.h"
#include "core/table/cellcontent.h"
#include "res/strings.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora {
namespace {

constexpr const char* kUtf8Substitute = "\xEF\xBF\xBD";
// A bad character of one byte, as ICU's converters with a single-byte substitute read it: SUB.
constexpr const char* kUtf8SingleSubstitute = "\x1A";
constexpr const char* kCp932SingleSubstitute = "?";
constexpr const char* kCp932DoubleSubstitute = "\x81\xAC";  // 〓
constexpr std::size_t kBufferSize = 65536;

// The PC code as CP932 output: the two bytes when they are one CP932
// double-byte character, else nothing (it does not convert).
std::string Cp932DoubleByte(const std::string& sjis) {
    // Two bytes can also be two single-byte characters: 0x41 0x42 decodes to "AB", whose first
    // character is 1 byte long of 2, so it is refused. Such a code would break the two-byte width.
    if (sjis.size() != 2) return {};
    const std::optional<std::string> text = Cp932ToUtf8(sjis);
    if (!text) return {};
    const auto c = DecodeUtf8Char(*text);
    return c && c->length == text->size() ? sjis : std::string();
}

}  // namespace

void ConversionStats::Add(const ConversionStats& next) {
    // The firsts are settled before the counts are added, since a count still at zero is what
    // shows that no earlier piece had one. Offsets and record numbers are taken over unchanged, so
    // each piece must count them from the start of the whole input.
    if (substitutions == 0 && next.substitutions != 0) firstSubstitution = next.firstSubstitution;
    if (shortRecords == 0 && next.shortRecords != 0) {
        firstShortRecord = next.firstShortRecord;
        firstShortRecordOffset = next.firstShortRecordOffset;
    }
    if (!badRecordWord && next.badRecordWord) {
        badRecordWord = true;
        badRecordWordOffset = next.badRecordWordOffset;
    }
    bytesIn += next.bytesIn;
    characters += next.characters;
    substitutions += next.substitutions;
    records += next.records;
    shortRecords += next.shortRecords;
}

HostDataConverter::Piece HostDataConverter::MakePiece(const std::string& bytes, const char* substitute, int advance) {
    Piece piece;
    piece.advance = static_cast<std::uint8_t>(advance);
    // Empty text means "does not convert"; text longer than the 8 bytes of a piece is given the
    // substitute too.
    const bool usable = !bytes.empty() && bytes.size() <= sizeof piece.bytes;
    const std::string_view chosen = usable ? std::string_view(bytes) : std::string_view(substitute);
    std::memcpy(piece.bytes, chosen.data(), chosen.size());
    piece.length = static_cast<std::uint8_t>(chosen.size());
    piece.substituted = !usable;
    return piece;
}

HostDataConverter::HostDataConverter(const HostCodeTable& table, OutputEncoding encoding, HostCodePage page)
    : m_double(65536) {
    const bool utf8 = encoding == OutputEncoding::Utf8;
    const auto& singles = HostSingleBytes(page);
    for (int b = 0; b < 256; ++b) {
        const std::string& text = singles[b];
        // In CP932 a character can fail twice, having no text at all or text that CP932 lacks;
        // both arrive here as an empty string and become '?'.
        m_single[b] = utf8 ? MakePiece(text, kUtf8SingleSubstitute, 1)
                           : MakePiece(text.empty() ? text : Utf8ToCp932(text).value_or(""), kCp932SingleSubstitute, 1);
    }
    const char* doubleSubstitute = utf8 ? kUtf8Substitute : kCp932DoubleSubstitute;
    // In UTF-8 a first byte alone gets the one-byte SUB, while in CP932 it gets the same two-byte
    // mark as a whole pair.
    const char* oneByteSubstitute = utf8 ? kUtf8SingleSubstitute : kCp932DoubleSubstitute;
    const Piece pairSubstitute = MakePiece("", doubleSubstitute, 2),
                loneSubstitute = MakePiece("", oneByteSubstitute, 1);
    // Every pair starts as a substitute, with the input bytes it takes decided here; the table's
    // defined cells then overwrite theirs. The reverse order would wipe out the cells.
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = 0; trail < 256; ++trail)
            m_double[lead << 8 | trail] = DoubleByteLength(lead, trail) == 2 ? pairSubstitute : loneSubstitute;
    // Every host code of the file, past the grid too; only what conversion uses.
    const int codes = table.FileHostCodeCount();
    for (int ordinal = 0; ordinal < codes; ++ordinal) {
        const int code = FileHostCodeAt(ordinal);
        const std::uint8_t lead = table.FileLeadByte(code), trail = table.FileTrailByte(code);
        // An undefined cell keeps the substitute already in its place.
        if (!IsPcCodeDefined(lead, trail)) continue;
        const std::string sjis = PcCodeString(lead, trail);
        m_double[code] = MakePiece(utf8 ? Cp932ToUtf8(sjis).value_or("") : Cp932DoubleByte(sjis), doubleSubstitute, 2);
    }
    m_lone = MakePiece("", oneByteSubstitute, 1);
}

void HostDataConverter::NoteSubstitution(unsigned long long offset) {
    if (m_stats.substitutions++ == 0) m_stats.firstSubstitution = offset;
}

std::size_t HostDataConverter::Convert(const unsigned char* in, std::size_t size, char* out) {
    const unsigned char* p = in;
    const unsigned char* const end = in + size;
    char* o = out;
    unsigned long long characters = 0;
    // Input offsets: `base` + (position in `in`).
    const unsigned long long base = m_offset + m_stats.bytesIn;
    // Copies all 8 bytes of the piece but moves on by its length, so the next piece overwrites the
    // surplus. The last copy can run past the bytes returned, which is why `out` needs the spare
    // room of OutputCapacity.
    auto put = [&](const Piece& piece, unsigned long long offset) {
        std::memcpy(o, piece.bytes, sizeof piece.bytes);
        o += piece.length;
        ++characters;
        if (piece.substituted) [[unlikely]]
            NoteSubstitution(offset);
    };
    // The waiting byte was counted by the call before, hence offset base - 1 and advance - 1: a
    // pair takes *p as well, a substitute alone leaves *p to the loop, where it may be a shift.
    // Empty input leaves the byte waiting.
    if (m_pendingLead >= 0 && p < end) {
        const Piece& piece = m_double[m_pendingLead << 8 | *p];
        put(piece, base - 1);
        m_pendingLead = -1;
        p += piece.advance - 1;
    }
    while (p < end) {
        if (!m_doubleByte) {
            for (; p < end; ++p) {
                const unsigned char b = *p;
                if (b == kShiftOut || b == kShiftIn) [[unlikely]] {
                    // A shift into the mode already in force writes nothing and is not counted as
                    // a character.
                    if (b == kShiftIn) continue;
                    m_doubleByte = true;
                    ++p;
                    break;
                }
                put(m_single[b], base + static_cast<unsigned long long>(p - in));
            }
        } else {
            while (p < end) {
                const unsigned char b = *p;
                if (b == kShiftOut || b == kShiftIn) [[unlikely]] {
                    ++p;
                    if (b == kShiftOut) continue;
                    m_doubleByte = false;
                    break;
                }
                // What this byte becomes depends on the next one, so it waits for the next call or
                // Finish; it is in bytesIn already but not yet in characters.
                if (p + 1 == end) {
                    m_pendingLead = b;
                    ++p;
                    break;
                }
                // After 0x41, a 0x0F gives a substitute with advance 1, so the shift-in is still
                // seen on the next turn; a 0x20 gives one with advance 2, as it could not start a
                // character.
                const Piece& piece = m_double[b << 8 | p[1]];
                std::memcpy(o, piece.bytes, sizeof piece.bytes);
                o += piece.length;
                ++characters;
                // Only a substitute takes other than two bytes: inside this branch
                // the next pair's lookup need not wait for this one.
                if (piece.substituted) [[unlikely]] {
                    NoteSubstitution(base + static_cast<unsigned long long>(p - in));
                    p += piece.advance;
                } else {
                    p += 2;
                }
            }
        }
    }
    // Added only at the end, because `base` and the offsets noted above rest on the count before
    // this call.
    m_stats.bytesIn += size;
    m_stats.characters += characters;
    return static_cast<std::size_t>(o - out);
}

// The waiting byte is the last one counted, so after 10 bytes from offset 0 its substitute is
// noted at 9. The mode is left as it was: another stream needs Restart or StartPiece first.
std::size_t HostDataConverter::Finish(char* out) {
    if (m_pendingLead < 0) return 0;
    m_pendingLead = -1;
    std::memcpy(out, m_lone.bytes, m_lone.length);
    ++m_stats.characters;
    NoteSubstitution(m_offset + m_stats.bytesIn - 1);
    return m_lone.length;
}

std::size_t HostDataConverter::FinishBefore(unsigned char next, char* out, bool& tookNext) {
    tookNext = m_pendingLead >= 0 && DoubleByteLength(m_pendingLead, next) == 2;
    if (!tookNext) return Finish(out);
    // The waiting first byte makes Convert finish the pair, which also counts `next` in bytesIn;
    // the caller must not feed that byte again.
    return Convert(&next, 1, out);
}

Message ConvertSourceSummary(const ReportFacts& facts) {
    const FileFacts& table = facts.table;
    return Message(IDS_CONVERT_SOURCE,
                   {table.path.empty() ? std::string(LoadString(IDS_UNTITLED)) : table.path,
                    static_cast<long long>(CodePageNumber(facts.codePage)), ShortSha256(table.sha256)},
                   MsgIcon::Information);
}

Message ConvertFileSummary(const std::string& name, const ConversionStats& stats) {
    const auto number = [](unsigned long long n) { return MsgArg(static_cast<long long>(n)); };
    std::optional<unsigned long long> offset;
    if (stats.substitutions != 0) offset = stats.firstSubstitution;
    // The earlier of the two input offsets wins: a substitute at 120 and a bad word at 80 report
    // 80. A short record's offset is relative to its record and cannot be compared with them, so
    // it is named only when neither exists.
    if (stats.badRecordWord && (!offset || stats.badRecordWordOffset < *offset)) offset = stats.badRecordWordOffset;
    const Message fault = offset ? Message(IDS_CONVERT_FAULT_AT, {number(*offset)})
                          : stats.shortRecords != 0
                              ? Message(IDS_CONVERT_FAULT_IN_RECORD,
                                        {number(stats.firstShortRecord), number(stats.firstShortRecordOffset)})
                              : Message(IDS_CONVERT_FAULT_NONE);
    return Message(IDS_CONVERT_FILE_SUMMARY,
                   {name, number(stats.bytesIn), number(stats.characters), number(stats.substitutions),
                    number(stats.shortRecords), FormatMessageText(fault)},
                   MsgIcon::Information);
}

Message ConvertPieceSummary(const std::string& input, unsigned long long start, unsigned long long length) {
    return Message(IDS_CONVERT_PIECE, {input, static_cast<long long>(start), static_cast<long long>(length)},
                   MsgIcon::Information);
}

std::optional<Message> RecordSummary(const ConversionStats& stats) {
    const auto number = [](unsigned long long n) { return MsgArg(static_cast<long long>(n)); };
    const std::vector<MsgArg> shortRecords = {number(stats.records), number(stats.shortRecords),
                                              number(stats.firstShortRecord), number(stats.firstShortRecordOffset)};
    // Tested first, as either single case below would hide the other; the word's offset follows
    // the four record arguments.
    if (stats.badRecordWord && stats.shortRecords != 0) {
        std::vector<MsgArg> both = shortRecords;
        both.push_back(number(stats.badRecordWordOffset));
        return Message(IDS_CONVERT_RDW_BAD_RECORDS, std::move(both));
    }
    if (stats.badRecordWord) return Message(IDS_CONVERT_RDW_BAD, {number(stats.badRecordWordOffset)});
    if (stats.shortRecords != 0) return Message(IDS_CONVERT_RECORDS_IRREGULAR, shortRecords);
    return std::nullopt;
}

// Goes on from the converter's present state and counts, so a new stream needs a Restart
// beforehand. `error` is set only on failure.
StreamStatus ConvertStream(HostDataConverter& converter, int inFd, int outFd, int& error) {
    const auto in = std::make_unique<unsigned char[]>(kBufferSize);
    const auto out = std::make_unique<char[]>(HostDataConverter::OutputCapacity(kBufferSize));
    for (;;) {
        const ssize_t n = ::read(inFd, in.get(), kBufferSize);
        if (n < 0) {
            // A signal interrupted the read before it took any data, so it is simply tried again.
            if (errno == EINTR) continue;
            error = errno;
            return StreamStatus::ReadFailed;
        }
        // End of input still makes one write, for the substitute Finish may give; returning Ok
        // before it would lose that output.
        const std::size_t written =
            n == 0 ? converter.Finish(out.get()) : converter.Convert(in.get(), static_cast<std::size_t>(n), out.get());
        if (!WriteFull(outFd, out.get(), written)) {
            error = errno;
            return StreamStatus::WriteFailed;
        }
        if (n == 0) return StreamStatus::Ok;
    }
}

}  // namespace velmora
