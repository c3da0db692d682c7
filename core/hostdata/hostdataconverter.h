#pragma once

// Host data to PC text through a site's table: single-byte characters by the
// system's mapping of the host code page (IBM-939 unless told), double-byte
// characters (between shift-out 0x0E and shift-in 0x0F) by the table's cells.
// Streams in constant memory.

#include "core/codes/hostcodepage.h"
#include "core/system/message.h"
#include "core/table/hostcodetable.h"
#include "core/table/reportfacts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

enum class OutputEncoding {
    Utf8,   // the characters; U+FFFD for what does not convert
    Cp932,  // the table's PC codes (what the terminal shows); "〓" (0x81AC) for a double-byte and '?' for a
            // single-byte character that does not convert, so the text keeps its width; a PC code that
            // is no CP932 double-byte code is one that does not convert
};

struct ConversionStats {
    unsigned long long bytesIn = 0;
    unsigned long long characters = 0;         // host characters converted, the shifts not counted
    unsigned long long substitutions = 0;      // of them, those given the substitute
    unsigned long long firstSubstitution = 0;  // input offset of the first, when there is one
    // In records (see hostrecords.h): the records, those that end short (inside a
    // double-byte pair, in double-byte mode, or the last one cut off), the first
    // of those (numbered from 1) and the offset within it where it goes wrong.
    unsigned long long records = 0;
    unsigned long long shortRecords = 0;
    unsigned long long firstShortRecord = 0;
    unsigned long long firstShortRecordOffset = 0;
    // A record descriptor word that is no such word (or a record cut off by the
    // end of the file) stops the conversion: its input offset.
    bool badRecordWord = false;
    unsigned long long badRecordWordOffset = 0;

    // Adds the counts of the stream's next piece; the firsts stay those of the earlier pieces.
    void Add(const ConversionStats& next);
};

class HostDataConverter {
public:
    HostDataConverter(const HostCodeTable& table, OutputEncoding encoding, HostCodePage page = kDefaultHostCodePage);

    // Room `out` must have for `inputSize` bytes of input.
    static constexpr std::size_t OutputCapacity(std::size_t inputSize) { return 4 * inputSize + 16; }

    // Converts the next `size` bytes of the stream into `out`; returns the
    // bytes written. A double-byte code may straddle two calls. In double-byte
    // mode, as ICU's EBCDIC_STATEFUL converters read it: 0x4040 and pairs of
    // bytes 0x41..0xFE are codes (one substitute when no defined cell has
    // one); any other pair is one substitute for its first byte, and for its
    // second too unless that could start a character (a shift, 0x40..0xFE).
    std::size_t Convert(const unsigned char* in, std::size_t size, char* out);

    // Ends the stream: a first byte left alone at the end is one substitute.
    std::size_t Finish(char* out);

    // Ends a piece that the byte `next` follows: a first byte left waiting
    // takes `next` when the two make a pair (`tookNext`: the next piece starts
    // after it), else it is one substitute alone, as in the whole stream.
    std::size_t FinishBefore(unsigned char next, char* out, bool& tookNext);

    // Starts a piece of a stream at input offset `offset`, where a character
    // starts in double-byte mode or not: counts at zero, offsets from there.
    void StartPiece(bool doubleByte, unsigned long long offset) {
        Restart();
        m_doubleByte = doubleByte;
        m_offset = offset;
    }

    // Back to single-byte mode, a first byte waiting forgotten (a record's start).
    void ResetShift() {
        m_doubleByte = false;
        m_pendingLead = -1;
    }
    // Passes over `n` input bytes that are no host characters (a record descriptor word).
    void SkipBytes(unsigned long long n) { m_stats.bytesIn += n; }
    bool InDoubleByteMode() const { return m_doubleByte; }
    bool HasWaitingFirstByte() const { return m_pendingLead >= 0; }

    const ConversionStats& Stats() const { return m_stats; }

    // Starts another stream with the same table: single-byte mode, counts at zero.
    void Restart() {
        m_doubleByte = false;
        m_pendingLead = -1;
        m_offset = 0;
        m_stats = {};
    }

private:
    struct alignas(16) Piece {
        char bytes[8];
        std::uint8_t length = 0;
        bool substituted = false;
        std::uint8_t advance = 1;  // input bytes taken
    };
    static Piece MakePiece(const std::string& bytes, const char* substitute, int advance);
    void NoteSubstitution(unsigned long long offset);

    std::array<Piece, 256> m_single;
    std::vector<Piece> m_double;      // by the two bytes, 65536 entries
    Piece m_lone;                     // a first byte at the end of the stream
    bool m_doubleByte = false;        // after shift-out
    int m_pendingLead = -1;           // a first byte that ended the last input
    unsigned long long m_offset = 0;  // the input offset of the piece's first byte
    ConversionStats m_stats;
};

// How many bytes a character of double-byte mode takes that starts with `lead`
// (no shift) followed by `next`: 2 for a pair, 1 for a first byte that is
// one substitute alone because `next` could start a character. Any table.
constexpr int DoubleByteLength(int lead, int next) {
    const bool code = lead == 0x40 ? next == 0x40 : lead >= 0x41 && lead <= 0xFE && next >= 0x41 && next <= 0xFE;
    const bool couldStart = next == 0x0E || next == 0x0F || (next >= 0x40 && next <= 0xFE);
    return code || !couldStart ? 2 : 1;
}

// What the counts of a conversion in records say about them, for the summary:
// the records that end short, the record descriptor word that stopped the
// conversion, or both in one message (as the pieces of the file, converted
// alone, report them); nothing when neither happened.
std::optional<Message> RecordSummary(const ConversionStats& stats);

// The line of a conversion's summary that names what it converted with: the
// table file, the host code page and the first 16 hex digits of the table's
// SHA-256 as it was read (no file: 無題 and no digest).
Message ConvertSourceSummary(const ReportFacts& facts);

// The line --convert --output-dir gives a file it converted (`name`): its
// bytes, characters, substitutes, records that end short and the first fault
// (the first substitute's or bad record descriptor word's input offset, else
// the first short record's place; none without a fault).
Message ConvertFileSummary(const std::string& name, const ConversionStats& stats);

// The line that names the part of the file `input` a conversion took: its
// first byte `start` and the `length` bytes asked for.
Message ConvertPieceSummary(const std::string& input, unsigned long long start, unsigned long long length);

// InputChanged: a regular file read in pieces grew short while it was read
// (another program truncated or rewrote it): what was written is not its conversion.
enum class StreamStatus { Ok, ReadFailed, WriteFailed, InputChanged };

// Reads `inFd` to its end in 64 KiB pieces and writes the conversion to
// `outFd`. On failure `error` holds the errno value.
StreamStatus ConvertStream(HostDataConverter& converter, int inFd, int outFd, int& error);

}  // namespace velmora
