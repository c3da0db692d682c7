#pragma once

// The loaded host code table: the display table built from a *.TBL file
// through temp.tbl, and the path of the file it came from.

#include "core/codes/hostcode.h"
#include "core/system/message.h"
#include "core/system/posixfile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr std::uint8_t kFillerCode[2] = {0xFC, 0xFB};  // an undefined PC code
inline constexpr int kTblHeadSize = 382;                      // space code + block of first byte 0x41
inline constexpr int kTblBlockSize = 380;                     // 190 codes, second bytes 0x41..0xFE
inline constexpr int kFillerBlockSize = 132;                  // 66 filler pairs
inline constexpr int kTempTblMaxSize = 25728;
inline constexpr std::size_t kTblBytesUsed = 19260;  // the most of a file temp.tbl can take

// What a table file was when it was read: enough to tell later whether the
// file on disk is still the one the table came from.
struct FileStamp {
    unsigned long long size = 0;
    long long mtimeSeconds = 0;
    long mtimeNanoseconds = 0;
    std::array<std::uint8_t, 32> sha256{};  // of every byte of the file

    // The same contents: the same size and digest (a file only touched is the same).
    bool SameContents(const FileStamp& other) const { return size == other.size && sha256 == other.sha256; }
};

// The stamp of the file open on `fd`, read from its start to its end; nullopt
// (errno set) when it cannot be read.
std::optional<FileStamp> StampOfFile(int fd);

enum class LoadResult {
    Loaded,      // the display table is present
    OpenFailed,  // the file did not open; nothing changed
    Failed,      // a message of the load was shown; the table is absent
    IoError,     // a file error on temp.tbl or the table file was shown
};

// Opens a table file for reading. -1 (with errno set) when it cannot be
// opened or is not a regular file.
int OpenTblFile(const std::string& path);

class HostCodeTable {
public:
    // The whole load of the file at `path`: opens it and reads it with
    // ReadTblFile. A file that does not open is reported (with its full path)
    // and changes nothing, neither the table nor the recorded path; otherwise
    // the full path is recorded before the read, whatever its outcome. The full
    // path is `path` behind the current directory, its "." and ".." kept.
    // With `rest`, the bytes of the file past its host codes are put there,
    // read and hashed in the same one pass through the file.
    LoadResult LoadTblFile(const std::string& path, int fileSize, const std::string& tempPath, MessageSink& sink,
                           std::string* rest = nullptr);

    // Reads the host code table file open on `fd` (at its start), which must hold
    // exactly `fileSize` bytes, and rebuilds the display table through the file
    // `tempPath`. Failures are shown through `sink`. The table is absent from
    // the start of the call and present again only after temp.tbl was written;
    // a failed read-back leaves what was read so far. `fd` stays open.
    LoadResult ReadTblFile(int fd, int fileSize, const std::string& tempPath, MessageSink& sink,
                           std::string* rest = nullptr);

    // The load of a table to compare with: the same opening, path, reading,
    // checks and messages as LoadTblFile, but the display table is built in
    // memory, exactly the cells the temp.tbl round trip gives, and no file is
    // written.
    LoadResult LoadTblFileReadOnly(const std::string& path, int fileSize, MessageSink& sink,
                                   std::string* rest = nullptr);

    // Builds the display table in memory from the first `keptSize` bytes of a
    // table file of `fileSize` bytes (at least kTblHeadSize; `keptSize` is
    // that size up to kFileHostCodeBytes), as a load builds it through
    // temp.tbl, and keeps the file's host codes.
    // False, with the table absent, when there is no memory for it.
    bool BuildDisplayTable(const std::uint8_t* kept, std::size_t keptSize, int fileSize);

    bool HasTable() const { return m_dispTable != nullptr; }
    const std::uint8_t* DispTable() const { return m_dispTable.get(); }
    int DispTableSize() const { return m_dispTableSize; }

    // The PC code bytes of cell `index`; the caller keeps `index` inside the table.
    std::uint8_t LeadByte(int index) const { return m_dispTable[2 * index]; }
    std::uint8_t TrailByte(int index) const { return m_dispTable[2 * index + 1]; }

    // The cell's bytes up to the first zero byte: 0, 1 or 2 bytes of Shift-JIS.
    std::string CellString(int index) const;

    // Whether cell `index` exists in the display table: false without a table.
    bool HasCell(int index) const { return HasTable() && index >= 0 && index < m_dispTableSize / 2; }
    // Whether cell `index` exists and holds a defined PC code.
    bool IsCellDefined(int index) const { return HasCell(index) && IsPcCodeDefined(LeadByte(index), TrailByte(index)); }

    const std::string& TblFilePath() const { return m_tblFilePath; }

    // The whole file's host codes (see core/codes/hostcode.h), the grid's and those
    // beyond it: how many the file holds (all 11,971 in a file of the default
    // size; a smaller file holds the first ones), in file order from
    // FileHostCodeAt(0). 0 without a table.
    int FileHostCodeCount() const;
    bool HasFileHostCode(int code) const;
    // The PC code bytes of file host code `code`, which HasFileHostCode: a
    // code the grid shows gives what its cell shows.
    std::uint8_t FileLeadByte(int code) const { return PcByte(code, 0); }
    std::uint8_t FileTrailByte(int code) const { return PcByte(code, 1); }
    bool IsFileHostCodeDefined(int code) const {
        return HasFileHostCode(code) && IsPcCodeDefined(FileLeadByte(code), FileTrailByte(code));
    }

    // For tests and tools that build a table in memory: the host code bytes of a file.
    void KeepFileHostCodes(const std::uint8_t* bytes, std::size_t size);

    // The file's host code bytes as the table holds them now (edits included),
    // in file order: FileHostCodeCount() pairs.
    const std::vector<std::uint8_t>& FileHostCodeBytes() const { return m_fileHostCodes; }

    // Gives file host code `code` the PC code `lead` `trail`, in the file's
    // bytes and in the cell that shows it. False, changing nothing, for a code
    // the file does not hold.
    bool SetFilePcCode(int code, std::uint8_t lead, std::uint8_t trail);

    // The file as it was read by the last load that read it whole; all zero otherwise.
    const FileStamp& LoadedStamp() const { return m_loadedStamp; }
    // After the table was written to `path` (saved under another name): the
    // table's file is that one, as it is now.
    void SetTblFile(const std::string& path, const FileStamp& stamp) {
        m_tblFilePath = path;
        m_loadedStamp = stamp;
    }

private:
    // Opens the file at `path` made absolute; records that path when it opened,
    // shows message 3000 (and changes nothing) when it did not.
    UniqueFd OpenAndRecordPath(const std::string& path, MessageSink& sink);

    std::uint8_t PcByte(int code, int which) const;

    std::unique_ptr<std::uint8_t[]> m_dispTable;  // absent until a load succeeds
    std::vector<std::uint8_t> m_fileHostCodes;    // the file's first kFileHostCodeBytes bytes
    int m_dispTableSize = 0;                      // 0 until the first table is built, then kDispTableSize for good
    std::string m_tblFilePath;
    FileStamp m_loadedStamp;
};

}  // namespace velmora
