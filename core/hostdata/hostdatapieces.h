#pragma once

// Host data cut into pieces that convert on their own. A shift (0x0E, 0x0F)
// is never part of a double-byte pair, so the mode at any byte is that of the
// last shift before it, and where the pairs after a shift-out fall follows
// from the bytes between: a piece of a file can start anywhere, at the first
// character that starts in it. A piece owns the characters that start in it
// (a pair cut by its end is its own), so the pieces' outputs, end to end, are
// the whole file's output. In records, a piece owns the records that start in it.
// A regular file converts on several threads this way, in pieces of bounded
// size written in order: the output and the counts are those of one thread.

#include "core/hostdata/hostdataconverter.h"
#include "core/hostdata/hostrecords.h"

#include <cstddef>
#include <optional>

namespace velmora {

// Follows the mode of host data and where its characters start, without
// converting it.
class ShiftWalker {
public:
    explicit ShiftWalker(bool doubleByte = false) : m_doubleByte(doubleByte) {}

    // Walks the next `size` bytes of the data.
    void Walk(const unsigned char* data, std::size_t size);

    bool InDoubleByteMode() const { return m_doubleByte; }
    // Whether the last byte walked starts a pair that takes `next` along: the
    // byte after it then starts no character.
    bool TakesNext(unsigned char next) const {
        return m_pendingLead >= 0 && DoubleByteLength(m_pendingLead, next) == 2;
    }

private:
    bool m_doubleByte;
    int m_pendingLead = -1;
};

// Where a character starts, and whether in double-byte mode.
struct CharacterStart {
    unsigned long long offset = 0;
    bool doubleByte = false;
};

// The first character start at or after `at` in `data` (`size` bytes), walked
// from `from`, a character start in the mode `doubleByte`; the byte at `at`
// (when `at` < `size`) decides a pair that starts just before it.
CharacterStart NextCharacterStart(const unsigned char* data, std::size_t size, std::size_t from, bool doubleByte,
                                  std::size_t at);

// The same in the file `fd` of `size` bytes, from the last shift before `at`.
// Nothing when the file cannot be read (errno tells why).
std::optional<CharacterStart> CharacterStartInFile(int fd, unsigned long long size, unsigned long long at);

// How a regular file converts.
struct FileConversion {
    RecordLayout layout;
    unsigned jobs = 1;  // threads converting (at most 16)
    // The part of the file to convert: [start, start + length), cut at the ends as above.
    unsigned long long start = 0;
    std::optional<unsigned long long> length;  // none: to the end
    std::size_t pieceSize = 0;                 // the bytes a piece aims at; 0: as many as the memory allows
};

// Converts the regular file `inFd` as `how` says with copies of `converter`
// to `outFd`, and puts the counts in `stats` (those of a conversion stopped
// by a record descriptor word too). With one job and the whole file, it reads
// as ConvertStream does. At most about 32 MB of pieces (and a converter a
// thread) are held whatever the file's size. A file that grows short while
// it is read (a read ends before the size it had) is InputChanged.
StreamStatus ConvertFile(const HostDataConverter& converter, const FileConversion& how, int inFd, int outFd,
                         ConversionStats& stats, int& error);

}  // namespace velmora
