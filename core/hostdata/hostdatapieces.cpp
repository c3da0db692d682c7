#include "core/hostdata/hostdatapieces.h"

#include "core/codes/hostsinglebyte.h"
#include "core/system/posixfile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {
namespace {

constexpr std::size_t kBlock = 65536;
// What the pieces in flight may hold, input and output together.
constexpr std::size_t kMemoryBudget = 32u << 20;
constexpr std::size_t kMaxPiece = 256u << 10;
constexpr std::size_t kMinPiece = 64u << 10;
// Each thread has its own converter (1 MiB of double-byte pieces).
constexpr unsigned kMaxThreads = 16;

// pread to the end of the request or the file; the bytes read, or -1.
long long ReadAt(int fd, unsigned char* buffer, std::size_t count, unsigned long long offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

// The last shift-out or shift-in of `data`, or nullptr.
const unsigned char* LastShift(const unsigned char* data, std::size_t size) {
    const auto* out = static_cast<const unsigned char*>(::memrchr(data, kShiftOut, size));
    const auto* in = static_cast<const unsigned char*>(::memrchr(data, kShiftIn, size));
    return std::max(out, in, std::less<>());
}

// One piece: where it starts, how it starts, its bytes and what they become.
struct Piece {
    unsigned long long offset = 0;
    bool doubleByte = false;
    unsigned long long record = 1;  // the number of its first record
    std::vector<unsigned char> in;
    std::size_t inSize = 0;
    std::vector<char> out;
    std::size_t outSize = 0;
    ConversionStats stats;
    bool ready = false;  // filled, to convert
    bool done = false;   // converted, to write
};

// Cuts the file into pieces, in order.
class PieceCutter {
public:
    PieceCutter(int fd, unsigned long long size, const RecordLayout& layout, std::size_t pieceSize)
        : m_fd(fd), m_size(size), m_layout(layout), m_pieceSize(pieceSize) {}

    // The bytes a piece's input may need.
    std::size_t InputCapacity() const {
        switch (m_layout.format) {
            case RecordFormat::Stream: return m_pieceSize + 1;
            case RecordFormat::Fixed: return std::max(m_pieceSize / m_layout.length, std::size_t{1}) * m_layout.length;
            case RecordFormat::Rdw: break;
        }
        return m_pieceSize + kBlock;
    }

    // Finds the first piece's start and the end of the pieces for the range
    // [start, end); false when the file cannot be read.
    bool Begin(unsigned long long start, unsigned long long end, ConversionStats& stats);

    bool Finished() const { return m_next >= m_end || m_finished; }

    // Fills `piece` with the next piece; false when the file cannot be read.
    bool Next(Piece& piece);

private:
    int m_fd;
    unsigned long long m_size;
    RecordLayout m_layout;
    std::size_t m_pieceSize;
    unsigned long long m_next = 0;  // the next piece's start
    unsigned long long m_end = 0;   // where the pieces end (a character or record start), or
                                    // for RDW records the range's end, past which no record starts
    bool m_doubleByte = false;      // at m_next
    unsigned long long m_record = 1;
    bool m_finished = false;
};

bool PieceCutter::Begin(unsigned long long start, unsigned long long end, ConversionStats& stats) {
    start = std::min(start, m_size);
    end = std::min(end, m_size);
    switch (m_layout.format) {
        case RecordFormat::Stream: {
            const auto first = CharacterStartInFile(m_fd, m_size, start);
            const auto last = CharacterStartInFile(m_fd, m_size, end);
            if (!first || !last) return false;
            m_next = first->offset;
            m_doubleByte = first->doubleByte;
            m_end = std::max(last->offset, m_next);
            return true;
        }
        case RecordFormat::Fixed: {
            const unsigned long long n = m_layout.length;
            m_record = (start + n - 1) / n;
            m_next = std::min(m_record * n, m_size);
            m_end = std::max(std::min((end + n - 1) / n * n, m_size), m_next);
            ++m_record;
            return true;
        }
        case RecordFormat::Rdw: break;
    }
    // The records before `start`, hopped over by their RDWs, read a block at a time.
    std::vector<unsigned char> block(kBlock);
    unsigned long long at = 0, blockStart = 0;
    std::size_t blockSize = 0;
    while (at < start) {
        if (at + kRecordWordSize > blockStart + blockSize) {
            blockStart = at;
            const long long got = ReadAt(m_fd, block.data(), block.size(), at);
            if (got < 0) return false;
            blockSize = static_cast<std::size_t>(got);
        }
        const std::size_t inBlock = static_cast<std::size_t>(at - blockStart);
        const std::size_t length = inBlock + kRecordWordSize <= blockSize ? RecordWordLength(&block[inBlock]) : 0;
        if (length == 0 || at + length > m_size) {
            // The conversion stops at this RDW: a piece after it has nothing.
            stats.badRecordWord = true;
            stats.badRecordWordOffset = at;
            m_finished = true;
            return true;
        }
        at += length;
        ++m_record;
    }
    m_next = at;
    m_end = end;
    return true;
}

bool PieceCutter::Next(Piece& piece) {
    piece.offset = m_next;
    piece.doubleByte = m_doubleByte;
    piece.record = m_record;
    const std::size_t capacity = InputCapacity();
    if (piece.in.size() < capacity) piece.in.resize(capacity);
    switch (m_layout.format) {
        case RecordFormat::Stream: {
            const unsigned long long want = m_next + m_pieceSize;
            if (want >= m_end) {
                // The last piece: to the character start found at the range's end.
                piece.inSize = static_cast<std::size_t>(m_end - m_next);
                if (ReadAt(m_fd, piece.in.data(), piece.inSize, m_next) != static_cast<long long>(piece.inSize))
                    return false;
                m_next = m_end;
                return true;
            }
            const std::size_t wanted = static_cast<std::size_t>(want - m_next);
            const long long got = ReadAt(m_fd, piece.in.data(), wanted + 1, m_next);
            if (got < static_cast<long long>(wanted) + 1) return false;
            // From the last shift before the cut, or from the piece's start.
            const unsigned char* shift = LastShift(piece.in.data(), wanted);
            const CharacterStart cut =
                shift ? NextCharacterStart(piece.in.data(), wanted + 1, shift - piece.in.data(), false, wanted)
                      : NextCharacterStart(piece.in.data(), wanted + 1, 0, m_doubleByte, wanted);
            piece.inSize = static_cast<std::size_t>(cut.offset);
            m_next += cut.offset;
            m_doubleByte = cut.doubleByte;
            return true;
        }
        case RecordFormat::Fixed: {
            piece.inSize = static_cast<std::size_t>(std::min<unsigned long long>(capacity, m_end - m_next));
            if (ReadAt(m_fd, piece.in.data(), piece.inSize, m_next) != static_cast<long long>(piece.inSize))
                return false;
            m_next += piece.inSize;
            m_record += (piece.inSize + m_layout.length - 1) / m_layout.length;
            return true;
        }
        case RecordFormat::Rdw: break;
    }
    const long long got = ReadAt(m_fd, piece.in.data(), capacity, m_next);
    if (got < 0) return false;
    const auto length = static_cast<std::size_t>(got);
    // Fewer bytes than asked before the file's end: it is shorter now.
    if (length < capacity && m_next + length < m_size) return false;
    const bool toTheEnd = m_next + length == m_size;
    std::size_t at = 0;
    for (;;) {
        if (m_next + at >= m_end) {  // no record of the range starts here
            m_finished = true;
            break;
        }
        const std::size_t record = at + kRecordWordSize <= length ? RecordWordLength(&piece.in[at]) : 0;
        if (at + kRecordWordSize <= length && record == 0) {
            // No RDW: the piece's converter stops there.
            at = length;
            m_finished = true;
            break;
        }
        if (record == 0 || at + record > length) {
            // A record that goes on past the bytes read: in the next piece, or cut off by the end.
            if (toTheEnd) {
                at = length;
                m_finished = true;
            }
            break;
        }
        at += record;
        ++m_record;
        if (at >= m_pieceSize) break;
    }
    piece.inSize = at;
    m_next += at;
    return true;
}

void ConvertPiece(HostDataConverter& converter, const RecordLayout& layout, Piece& piece) {
    const std::size_t room = RecordConverter::OutputCapacity(piece.inSize);
    if (piece.out.size() < room) piece.out.resize(room);
    char* out = piece.out.data();
    if (layout.InRecords()) {
        RecordConverter records(converter, layout);
        records.StartPiece(piece.offset, piece.record);
        std::size_t written = records.Convert(piece.in.data(), piece.inSize, out);
        written += records.Finish(out + written);
        piece.outSize = written;
        piece.stats = records.Stats();
        return;
    }
    converter.StartPiece(piece.doubleByte, piece.offset);
    std::size_t written = converter.Convert(piece.in.data(), piece.inSize, out);
    // A first byte left waiting at a character start is a substitute alone.
    written += converter.Finish(out + written);
    piece.outSize = written;
    piece.stats = converter.Stats();
}

}  // namespace

void ShiftWalker::Walk(const unsigned char* data, std::size_t size) {
    std::size_t i = 0;
    if (m_pendingLead >= 0 && size > 0) {
        if (DoubleByteLength(m_pendingLead, data[0]) == 2) i = 1;
        m_pendingLead = -1;
    }
    for (; i < size; ++i) {
        const unsigned char b = data[i];
        if (b == kShiftOut || b == kShiftIn) {
            m_doubleByte = b == kShiftOut;
        } else if (m_doubleByte) {
            if (i + 1 == size)
                m_pendingLead = b;
            else if (DoubleByteLength(b, data[i + 1]) == 2)
                ++i;
        }
    }
}

CharacterStart NextCharacterStart(const unsigned char* data, std::size_t size, std::size_t from, bool doubleByte,
                                  std::size_t at) {
    ShiftWalker walker(doubleByte);
    walker.Walk(data + from, at - from);
    const bool takes = at < size && walker.TakesNext(data[at]);
    return {at + (takes ? 1 : 0), walker.InDoubleByteMode()};
}

std::optional<CharacterStart> CharacterStartInFile(int fd, unsigned long long size, unsigned long long at) {
    if (at >= size) return CharacterStart{size, false};
    std::vector<unsigned char> block(kBlock);
    // The last shift before `at`.
    unsigned long long shift = at;
    bool found = false;
    for (unsigned long long end = at; end > 0 && !found;) {
        const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(kBlock, end));
        if (ReadAt(fd, block.data(), n, end - n) != static_cast<long long>(n)) return std::nullopt;
        if (const unsigned char* last = LastShift(block.data(), n)) {
            shift = end - n + static_cast<unsigned long long>(last - block.data());
            found = true;
            block[0] = *last;
        }
        end -= n;
    }
    if (!found || block[0] == kShiftIn) return CharacterStart{at, false};
    // Double-byte mode from the shift-out on: where do its pairs fall at `at`?
    ShiftWalker walker(true);
    for (unsigned long long from = shift + 1; from < at;) {
        const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(kBlock, at - from));
        if (ReadAt(fd, block.data(), n, from) != static_cast<long long>(n)) return std::nullopt;
        walker.Walk(block.data(), n);
        from += n;
    }
    unsigned char next = 0;
    if (ReadAt(fd, &next, 1, at) != 1) return std::nullopt;
    return CharacterStart{at + (walker.TakesNext(next) ? 1 : 0), true};
}

StreamStatus ConvertFile(const HostDataConverter& converter, const FileConversion& how, int inFd, int outFd,
                         ConversionStats& stats, int& error) {
    stats = {};
    struct stat info {};
    if (::fstat(inFd, &info) != 0) {
        error = errno;
        return StreamStatus::ReadFailed;
    }
    const auto size = static_cast<unsigned long long>(info.st_size);
    const unsigned jobs = std::clamp(how.jobs, 1u, kMaxThreads);
    const bool whole = how.start == 0 && !how.length;
    if (jobs == 1 && whole) {
        HostDataConverter serial = converter;
        serial.Restart();
        StreamStatus status;
        if (how.layout.InRecords()) {
            RecordConverter records(serial, how.layout);
            status = ConvertRecordStream(records, inFd, outFd, error);
            stats = records.Stats();
        } else {
            status = ConvertStream(serial, inFd, outFd, error);
            stats = serial.Stats();
        }
        return status;
    }

    // Pieces in flight: two a job, as many as the budget holds.
    const std::size_t slotsWanted = 2 * static_cast<std::size_t>(jobs);
    const std::size_t pieceSize =
        how.pieceSize ? how.pieceSize : std::clamp(kMemoryBudget / (7 * slotsWanted), kMinPiece, kMaxPiece);
    PieceCutter cutter(inFd, size, how.layout, pieceSize);
    const std::size_t perSlot = cutter.InputCapacity() + RecordConverter::OutputCapacity(cutter.InputCapacity());
    const std::size_t slots = std::clamp<std::size_t>(kMemoryBudget / perSlot, 2, slotsWanted);
    const unsigned long long end = how.length ? how.start + std::min(*how.length, size) : size;
    // A read that fails with errno still 0 came short: the file shrank while it was read.
    const auto readFailure = [&] {
        error = errno;
        struct stat now {};
        const bool changed =
            error == 0 || (::fstat(inFd, &now) == 0 && static_cast<unsigned long long>(now.st_size) != size);
        return changed ? StreamStatus::InputChanged : StreamStatus::ReadFailed;
    };
    errno = 0;
    if (!cutter.Begin(how.start, end, stats)) return readFailure();

    std::vector<Piece> pieces(slots);
    std::mutex mutex;
    std::condition_variable filled, converted;
    std::deque<std::size_t> queue;  // pieces filled, in order
    bool stopping = false;
    std::vector<std::thread> workers;
    const unsigned threads = jobs == 1 ? 0 : static_cast<unsigned>(std::min<std::size_t>(jobs, slots));
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            HostDataConverter own = converter;
            for (;;) {
                std::unique_lock lock(mutex);
                filled.wait(lock, [&] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                Piece& piece = pieces[queue.front()];
                queue.pop_front();
                lock.unlock();
                ConvertPiece(own, how.layout, piece);
                lock.lock();
                piece.done = true;
                converted.notify_all();
            }
        });
    HostDataConverter here = converter;  // with no threads

    StreamStatus status = StreamStatus::Ok;
    std::size_t first = 0, count = 0;  // the pieces in flight: pieces[first], ... in order
    for (;;) {
        while (count < slots && !cutter.Finished()) {
            Piece& piece = pieces[(first + count) % slots];
            errno = 0;
            if (!cutter.Next(piece)) {
                status = readFailure();
                break;
            }
            ++count;
            if (threads == 0) {
                ConvertPiece(here, how.layout, piece);
                piece.done = true;
                continue;
            }
            std::lock_guard lock(mutex);
            piece.done = false;
            queue.push_back((first + count - 1) % slots);
            filled.notify_one();
        }
        if (count == 0 || status != StreamStatus::Ok) break;
        Piece& oldest = pieces[first];
        {
            std::unique_lock lock(mutex);
            converted.wait(lock, [&] { return oldest.done; });
        }
        if (!WriteFull(outFd, oldest.out.data(), oldest.outSize)) {
            error = errno;
            status = StreamStatus::WriteFailed;
            break;
        }
        const bool stop = oldest.stats.badRecordWord;
        stats.Add(oldest.stats);
        oldest.done = false;
        first = (first + 1) % slots;
        --count;
        if (stop) break;
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    filled.notify_all();
    for (std::thread& worker : workers) worker.join();
    return status;
}

}  // namespace velmora
