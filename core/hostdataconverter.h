#pragma once

// Host data to PC text through a site's table: single-byte characters by the
// system's IBM-939 mapping, double-byte characters (between shift-out 0x0E
// and shift-in 0x0F) by the table's cells. Streams in constant memory.

#include "core/hostcodetable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

enum class OutputEncoding {
    Utf8,   // the characters; U+FFFD for what does not convert
    Cp932,  // the table's PC codes (what the terminal shows); "〓" (0x81AC) for a double-byte and '?' for a
            // single-byte character that does not convert, so the text keeps its width
};

struct ConversionStats {
    unsigned long long bytesIn = 0;
    unsigned long long characters = 0;         // host characters converted, the shifts not counted
    unsigned long long substitutions = 0;      // of them, those given the substitute
    unsigned long long firstSubstitution = 0;  // input offset of the first, when there is one
};

class HostDataConverter {
public:
    HostDataConverter(const HostCodeTable& table, OutputEncoding encoding);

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

    const ConversionStats& Stats() const { return m_stats; }

    // Starts another stream with the same table: single-byte mode, counts at zero.
    void Restart() {
        m_doubleByte = false;
        m_pendingLead = -1;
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
    std::vector<Piece> m_double;  // by the two bytes, 65536 entries
    Piece m_lone;                 // a first byte at the end of the stream
    bool m_doubleByte = false;    // after shift-out
    int m_pendingLead = -1;       // a first byte that ended the last input
    ConversionStats m_stats;
};

enum class StreamStatus { Ok, ReadFailed, WriteFailed };

// Reads `inFd` to its end in 64 KiB pieces and writes the conversion to
// `outFd`. On failure `error` holds the errno value.
StreamStatus ConvertStream(HostDataConverter& converter, int inFd, int outFd, int& error);

}  // namespace velmora
