#pragma once

// Host data in records, as host extracts come: fixed-length records, or
// variable-length ones each preceded by a record descriptor word (RDW: a
// 2-byte big-endian length that counts the RDW too, then two zero bytes).
// Every record starts in single-byte mode and becomes one line of output.

#include "core/hostdata/hostdataconverter.h"

#include <cstddef>

namespace velmora {

enum class RecordFormat { Stream, Fixed, Rdw };

struct RecordLayout {
    RecordFormat format = RecordFormat::Stream;
    std::size_t length = 0;  // of a fixed-length record

    bool InRecords() const { return format != RecordFormat::Stream; }
};

inline constexpr std::size_t kMaxRecordLength = 1 << 20;  // of a fixed-length record
inline constexpr std::size_t kRecordWordSize = 4;

// The record length an RDW gives (RDW included), or 0 when `word` is no RDW
// (a length below 4, or the two bytes after it not zero).
constexpr std::size_t RecordWordLength(const unsigned char* word) {
    const std::size_t length = static_cast<std::size_t>(word[0]) << 8 | word[1];
    return length < kRecordWordSize || word[2] != 0 || word[3] != 0 ? 0 : length;
}

// Converts a stream of records with a HostDataConverter (which keeps the
// counts, the record counts too). A record that ends inside a double-byte
// pair (the first byte becomes one substitute), in double-byte mode, or the
// last fixed-length record cut off by the end of the data, is converted and
// counted with the offset within it where it goes wrong. An RDW that is no
// RDW, or a record cut off by the end, stops the conversion: what follows is
// passed over.
class RecordConverter {
public:
    RecordConverter(HostDataConverter& converter, RecordLayout layout) : m_converter(converter), m_layout(layout) {}

    // Room `out` must have for `size` bytes of input (a line break a record, a substitute at its end).
    static constexpr std::size_t OutputCapacity(std::size_t size) { return 6 * size + 16; }

    // Starts a piece of the stream at input offset `offset`, where record
    // number `record` (from 1) starts: the converter restarted, counts at zero.
    void StartPiece(unsigned long long offset, unsigned long long record);

    // Converts the next `size` bytes; a record may straddle calls.
    std::size_t Convert(const unsigned char* in, std::size_t size, char* out);

    // Ends the stream, or the piece (which ends where a record does).
    std::size_t Finish(char* out);

    // The converter's counts with those of the records.
    ConversionStats Stats() const;
    bool Stopped() const { return m_records.badRecordWord; }

private:
    std::size_t EndRecord(char* out, bool cutOff);
    void NoteShortRecord(unsigned long long offsetInRecord);
    void NoteBadWord(unsigned long long offset);

    HostDataConverter& m_converter;
    RecordLayout m_layout;
    ConversionStats m_records;           // the record counts only
    unsigned long long m_position = 0;   // the input offset of the next byte
    unsigned long long m_record = 1;     // the number of the record under way, or the next
    unsigned long long m_dataStart = 0;  // the input offset of its data (past its RDW)
    std::size_t m_left = 0;              // its bytes still to come
    unsigned char m_word[kRecordWordSize] = {};
    std::size_t m_wordBytes = 0;  // of an RDW not complete yet
    bool m_inRecord = false;
};

// Reads `inFd` to its end and writes the conversion of its records to `outFd`.
StreamStatus ConvertRecordStream(RecordConverter& converter, int inFd, int outFd, int& error);

}  // namespace velmora
