/*
 * Cuts a byte stream into fixed-length or RDW records, has the HostDataConverter convert their
 * data and ends each one with a line feed. Input may break off anywhere in a word or a record: the
 * byte counts and the in-record flag carry the place to the next Convert, and Finish settles what
 * the end leaves open. A bad word sets the flag that Stopped() reads, after which Convert and
 * Finish write nothing until StartPiece clears it.
 */
#include "core/hostdata/hostrecords.h"

#include "core/system/posixfile.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora {

// The offset must be where a record starts (at its RDW, if it has one), since a half-read word and
// a record under way are both forgotten.
void RecordConverter::StartPiece(unsigned long long offset, unsigned long long record) {
    m_converter.StartPiece(false, offset);
    m_records = {};
    m_position = offset;
    m_record = record;
    m_left = 0;
    m_wordBytes = 0;
    m_inRecord = false;
}

ConversionStats RecordConverter::Stats() const {
    ConversionStats stats = m_converter.Stats();
    stats.records = m_records.records;
    stats.shortRecords = m_records.shortRecords;
    stats.firstShortRecord = m_records.firstShortRecord;
    stats.firstShortRecordOffset = m_records.firstShortRecordOffset;
    stats.badRecordWord = m_records.badRecordWord;
    stats.badRecordWordOffset = m_records.badRecordWordOffset;
    return stats;
}

// EndRecord calls this before it raises m_record, so the number kept is that of the record ending.
void RecordConverter::NoteShortRecord(unsigned long long offsetInRecord) {
    if (m_records.shortRecords++ == 0) {
        m_records.firstShortRecord = m_record;
        m_records.firstShortRecordOffset = offsetInRecord;
    }
}

void RecordConverter::NoteBadWord(unsigned long long offset) {
    m_records.badRecordWord = true;
    m_records.badRecordWordOffset = offset;
}

// m_position is already past the record's data here. With data from offset 100 and a lone first
// byte at 103, m_position is 104 and the offset noted is 3; a record cut off after 30 bytes notes
// 30.
std::size_t RecordConverter::EndRecord(char* out, bool cutOff) {
    std::size_t written = 0;
    if (m_converter.HasWaitingFirstByte()) {
        written = m_converter.Finish(out);  // one substitute, counted
        NoteShortRecord(m_position - 1 - m_dataStart);
    } else if (cutOff || m_converter.InDoubleByteMode()) {
        NoteShortRecord(m_position - m_dataStart);
    }
    out[written++] = '\n';
    ++m_records.records;
    ++m_record;
    m_inRecord = false;
    m_converter.ResetShift();
    return written;
}

std::size_t RecordConverter::Convert(const unsigned char* in, std::size_t size, char* out) {
    const unsigned char* p = in;
    const unsigned char* const end = in + size;
    char* o = out;
    while (p < end && !Stopped()) {
        if (!m_inRecord) {
            if (m_layout.format == RecordFormat::Rdw) {
                // A word may arrive over several calls, so its bytes gather in m_word until all 4
                // are there.
                const std::size_t n = std::min<std::size_t>(kRecordWordSize - m_wordBytes, end - p);
                std::memcpy(m_word + m_wordBytes, p, n);
                m_wordBytes += n;
                p += n;
                m_position += n;
                m_converter.SkipBytes(n);
                if (m_wordBytes < kRecordWordSize) break;
                m_wordBytes = 0;
                const std::size_t length = RecordWordLength(m_word);
                if (length == 0) {
                    NoteBadWord(m_position - kRecordWordSize);
                    break;
                }
                // The length counts the word itself: 00 54 00 00 gives 84, so 80 bytes of data
                // follow.
                m_left = length - kRecordWordSize;
            } else {
                m_left = m_layout.length;
            }
            m_inRecord = true;
            m_dataStart = m_position;
            m_converter.ResetShift();
            // An RDW of 4 is an empty record, and an empty line. It ends at once: were the input
            // used up here, the record would stay open and Finish would take it for one cut off.
            if (m_left == 0) {
                o += EndRecord(o, false);
                continue;
            }
        }
        const std::size_t n = std::min<std::size_t>(m_left, end - p);
        o += m_converter.Convert(p, n, o);
        p += n;
        m_position += n;
        m_left -= n;
        if (m_left == 0) o += EndRecord(o, false);
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t RecordConverter::Finish(char* out) {
    if (Stopped()) return 0;
    if (m_layout.format == RecordFormat::Rdw) {
        if (m_wordBytes > 0) {
            NoteBadWord(m_position - m_wordBytes);
            return 0;
        }
        // The record the RDW promised ends early: a line as far as it goes, and the stop.
        if (m_inRecord) NoteBadWord(m_dataStart - kRecordWordSize);
    }
    return m_inRecord ? EndRecord(out, true) : 0;
}

StreamStatus ConvertRecordStream(RecordConverter& converter, int inFd, int outFd, int& error) {
    constexpr std::size_t kBufferSize = 65536;
    const auto in = std::make_unique<unsigned char[]>(kBufferSize);
    const auto out = std::make_unique<char[]>(RecordConverter::OutputCapacity(kBufferSize));
    for (;;) {
        // Once stopped, nothing more is read: a count of 0 takes the same way out as the end of
        // the file.
        const ssize_t n = converter.Stopped() ? 0 : ::read(inFd, in.get(), kBufferSize);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return StreamStatus::ReadFailed;
        }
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
