#include "core/table/hostcodetable.h"

#include "core/system/posixfile.h"
#include "core/system/sha256.h"
#include "res/strings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace velmora {
namespace {

constexpr int kReadBackRecord = kCellsPerFirstByte * 2;  // 384 bytes per first byte
constexpr int kReadBackSkip = 512 - kReadBackRecord;
constexpr int kWriteBudget = kTempTblMaxSize - kTblHeadSize - kFillerBlockSize;

const std::uint8_t* FillerBlock() {
    static const auto block = [] {
        std::array<std::uint8_t, kFillerBlockSize> b{};
        for (int i = 0; i < kFillerBlockSize; i += 2) {
            b[i] = kFillerCode[0];
            b[i + 1] = kFillerCode[1];
        }
        return b;
    }();
    return block.data();
}

// Opens temp.tbl for reading and writing, locked against other loaders,
// without following a symbolic link. A file this call creates is made readable
// and writable by its owner whatever the umask, so later loads can use it; a
// file that was already there is used only as a regular file not marked
// read-only; its old bytes stay until WriteTempTbl overwrites them and cuts
// off the rest (cheaper than emptying it first). On failure `reason` says why,
// where that can be said.
UniqueFd CreateTempTbl(const std::string& path, std::string& reason) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    UniqueFd fd(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644));
    const bool created = fd.valid();
    if (!created && errno == EEXIST) fd = UniqueFd(::open(path.c_str(), kFlags));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        reason = ErrnoText(errno);
        return UniqueFd{};
    }
    if (!S_ISREG(st.st_mode)) return UniqueFd{};
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        reason = errno == EWOULDBLOCK ? LoadString(IDS_TEMP_IN_USE) : ErrnoText(errno);
        return UniqueFd{};
    }
    if (created) {
        if (::fchmod(fd.get(), (st.st_mode & 0777) | S_IRUSR | S_IWUSR) != 0) {
            reason = ErrnoText(errno);
            return UniqueFd{};
        }
        return fd;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        reason = ErrnoText(EACCES);  // what opening it for writing says to anyone but root
        return UniqueFd{};
    }
    return fd;
}

// Reads up to `limit` bytes into the digest; the count read, or -1 on an error.
long long CountBytes(int fd, unsigned long long limit, Sha256& sha) {
    std::uint8_t scratch[65536];
    unsigned long long total = 0;
    while (total < limit) {
        const long long n = ReadFull(
            fd, scratch, static_cast<std::size_t>(std::min<unsigned long long>(sizeof scratch, limit - total)));
        if (n < 0) return -1;
        if (n == 0) break;
        sha.Update({reinterpret_cast<const char*>(scratch), static_cast<std::size_t>(n)});
        total += static_cast<unsigned long long>(n);
    }
    return static_cast<long long>(total);
}

// Reads up to `limit` bytes into `rest` and the digest, a piece at a time
// (each hashed while it is still in the cache); the count read, or -1 on an error.
long long ReadRest(int fd, unsigned long long limit, Sha256& sha, std::string& rest) {
    constexpr std::size_t kPiece = 1 << 20;
    rest.resize(static_cast<std::size_t>(limit));
    std::size_t total = 0;
    while (total < rest.size()) {
        const long long n = ReadFull(fd, rest.data() + total, std::min(kPiece, rest.size() - total));
        if (n < 0) return -1;
        if (n == 0) break;
        sha.Update({rest.data() + total, static_cast<std::size_t>(n)});
        total += static_cast<std::size_t>(n);
    }
    rest.resize(total);
    return static_cast<long long>(total);
}

Message FileError(int id, const std::string& path, int error) { return Message{id, {path, ErrnoText(error)}}; }

// Head, filler, then the 380-byte blocks each followed by a filler block while
// the budget allows, so temp.tbl holds one 512-byte record per first byte and
// never grows past kTempTblMaxSize. `write(bytes, count)` puts the pieces in
// the file (or in memory for a load that writes no file).
template <class Write>
bool WriteTempTbl(Write&& write, const std::uint8_t* data, std::size_t kept, int fileSize) {
    if (!write(data, kTblHeadSize) || !write(FillerBlock(), kFillerBlockSize)) return false;
    long long position = kTblHeadSize;
    long long remaining = static_cast<long long>(fileSize) - kTblHeadSize;
    long long budget = kWriteBudget;
    while (remaining > 0 && budget > 0) {
        const long long n =
            std::min<long long>({kTblBlockSize, budget, remaining, static_cast<long long>(kept) - position});
        if (n <= 0) break;
        if (!write(data + position, static_cast<std::size_t>(n))) return false;
        position += kTblBlockSize;
        remaining -= kTblBlockSize;
        budget -= kTblBlockSize;
        if (budget > kTblBlockSize) {
            if (!write(FillerBlock(), kFillerBlockSize)) return false;
            budget -= kFillerBlockSize;
        }
    }
    return true;
}

// The first bytes of the table file open on `fd` (all temp.tbl can take) once
// the file proved to hold exactly `fileSize` bytes; every failure is shown
// through `sink` and leaves `result` saying which it was.
struct KeptBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    FileStamp stamp;
    LoadResult result = LoadResult::Loaded;
};

void StampTimes(int fd, FileStamp& stamp) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    stamp.mtimeSeconds = st.st_mtim.tv_sec;
    stamp.mtimeNanoseconds = st.st_mtim.tv_nsec;
}

KeptBytes ReadKeptBytes(int fd, int fileSize, const std::string& path, MessageSink& sink, std::string* rest) {
    KeptBytes kept;
    // The host codes of the file are kept (temp.tbl takes the first
    // kTblBytesUsed of them); the rest of the file is only counted, so the
    // memory needed stays small whatever size the settings ask for, unless
    // the caller keeps it (`rest`, read in the same pass).
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(std::max(fileSize, 0)), kFileHostCodeBytes);
    kept.data.reset(new (std::nothrow) std::uint8_t[keep]);
    kept.size = keep;
    auto fail = [&kept, &sink](const Message& message, LoadResult result) {
        sink.ShowMessage(message);
        kept.result = result;
        return std::move(kept);
    };
    if (!kept.data) return fail({IDS_NO_INPUT_BUFFER}, LoadResult::Failed);
    Sha256 sha;
    StampTimes(fd, kept.stamp);
    long long got = ReadFull(fd, kept.data.get(), keep);
    if (got > 0) sha.Update({reinterpret_cast<const char*>(kept.data.get()), static_cast<std::size_t>(got)});
    if (got == static_cast<long long>(keep)) {
        // One byte more than the file should hold, so a longer file shows as such.
        const unsigned long long more = static_cast<unsigned long long>(std::max(fileSize, 0)) - keep + 1;
        const long long n = rest ? ReadRest(fd, more, sha, *rest) : CountBytes(fd, more, sha);
        got = n < 0 ? -1 : got + n;
    }
    kept.stamp.size = got < 0 ? 0 : static_cast<unsigned long long>(got);
    kept.stamp.sha256 = sha.Finish();
    if (got < 0) return fail(FileError(IDS_TBL_READ_FAILED, path, errno), LoadResult::IoError);
    if (got != fileSize)
        return fail({IDS_TBL_WRONG_SIZE, {path, static_cast<long long>(fileSize)}}, LoadResult::Failed);
    if (fileSize < kTblHeadSize) return fail({IDS_TBL_SIZE_SETTING_BAD}, LoadResult::Failed);
    return kept;
}

}  // namespace

std::optional<FileStamp> StampOfFile(int fd) {
    if (::lseek(fd, 0, SEEK_SET) < 0) return std::nullopt;
    FileStamp stamp;
    StampTimes(fd, stamp);
    Sha256 sha;
    const long long n = CountBytes(fd, ~0ULL, sha);
    if (n < 0) return std::nullopt;
    stamp.size = static_cast<unsigned long long>(n);
    stamp.sha256 = sha.Finish();
    return stamp;
}

int OpenTblFile(const std::string& path) {
    // O_NONBLOCK: a FIFO must not hang the open; it is refused below.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return -1;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd.Release();
}

LoadResult HostCodeTable::LoadTblFile(const std::string& givenPath, int fileSize, const std::string& tempPath,
                                      MessageSink& sink, std::string* rest) {
    const UniqueFd fd = OpenAndRecordPath(givenPath, sink);
    if (!fd.valid()) return LoadResult::OpenFailed;
    return ReadTblFile(fd.get(), fileSize, tempPath, sink, rest);
}

LoadResult HostCodeTable::LoadTblFileReadOnly(const std::string& givenPath, int fileSize, MessageSink& sink,
                                              std::string* rest) {
    const UniqueFd fd = OpenAndRecordPath(givenPath, sink);
    if (!fd.valid()) return LoadResult::OpenFailed;
    m_dispTable.reset();
    m_fileHostCodes.clear();
    m_loadedStamp = {};
    const KeptBytes kept = ReadKeptBytes(fd.get(), fileSize, m_tblFilePath, sink, rest);
    if (kept.result != LoadResult::Loaded) return kept.result;
    m_loadedStamp = kept.stamp;
    if (!BuildDisplayTable(kept.data.get(), kept.size, fileSize)) {
        sink.ShowMessage({IDS_NO_INPUT_BUFFER});
        return LoadResult::Failed;
    }
    return LoadResult::Loaded;
}

void HostCodeTable::KeepFileHostCodes(const std::uint8_t* bytes, std::size_t size) {
    m_fileHostCodes.assign(bytes, bytes + std::min<std::size_t>(size, kFileHostCodeBytes) / 2 * 2);
}

int HostCodeTable::FileHostCodeCount() const { return HasTable() ? static_cast<int>(m_fileHostCodes.size() / 2) : 0; }

bool HostCodeTable::HasFileHostCode(int code) const {
    const int ordinal = FileOrdinalOfHostCode(code);
    return ordinal >= 0 && ordinal < FileHostCodeCount();
}

bool HostCodeTable::SetFilePcCode(int code, std::uint8_t lead, std::uint8_t trail) {
    if (!HasFileHostCode(code)) return false;
    const auto at = 2 * static_cast<std::size_t>(FileOrdinalOfHostCode(code));
    m_fileHostCodes[at] = lead;
    m_fileHostCodes[at + 1] = trail;
    if (const int cell = GridCellOfFileHostCode(code); HasCell(cell)) {
        m_dispTable[2 * cell] = lead;
        m_dispTable[2 * cell + 1] = trail;
    }
    return true;
}

std::uint8_t HostCodeTable::PcByte(int code, int which) const {
    if (const int cell = GridCellOfFileHostCode(code); HasCell(cell)) return m_dispTable[2 * cell + which];
    const int ordinal = FileOrdinalOfHostCode(code);
    return m_fileHostCodes[2 * static_cast<std::size_t>(ordinal) + which];
}

UniqueFd HostCodeTable::OpenAndRecordPath(const std::string& givenPath, MessageSink& sink) {
    // Messages, the caption and the printed header name the file by its full
    // path: the current directory put in front, nothing taken out, since after
    // a symbolic link ".." is not the folder its spelling suggests.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(givenPath, ec);
    const std::string path = ec ? givenPath : absolute.string();
    UniqueFd fd(OpenTblFile(path));
    if (!fd.valid()) {
        // The system's reason: the file is missing, may not be read, is a folder ...
        const int error = errno;
        sink.ShowMessage({IDS_TBL_OPEN_FAILED, {path, ErrnoText(error)}});
        return fd;
    }
    m_tblFilePath = path;
    return fd;
}

bool HostCodeTable::BuildDisplayTable(const std::uint8_t* kept, std::size_t keptSize, int fileSize) {
    m_dispTable.reset();
    KeepFileHostCodes(kept, keptSize);
    // What temp.tbl would hold, then its records read back as a load reads
    // them: bytes past its end stay zero, as a short read leaves them.
    keptSize = std::min(keptSize, kTblBytesUsed);
    std::vector<std::uint8_t> image;
    image.reserve(kTempTblMaxSize);
    WriteTempTbl(
        [&image](const std::uint8_t* bytes, std::size_t count) {
            image.insert(image.end(), bytes, bytes + count);
            return true;
        },
        kept, keptSize, fileSize);
    std::unique_ptr<std::uint8_t[]> table(new (std::nothrow) std::uint8_t[kDispTableSize]());
    if (!table) return false;
    for (int done = 0, record = 0; done < kDispTableSize; done += kReadBackRecord, ++record) {
        const std::size_t from = static_cast<std::size_t>(record) * (kReadBackRecord + kReadBackSkip);
        const std::size_t n = static_cast<std::size_t>(std::min(kDispTableSize - done, kReadBackRecord));
        if (from < image.size()) std::copy_n(image.data() + from, std::min(n, image.size() - from), table.get() + done);
    }
    m_dispTableSize = kDispTableSize;
    m_dispTable = std::move(table);
    return true;
}

std::string HostCodeTable::CellString(int index) const { return PcCodeString(LeadByte(index), TrailByte(index)); }

LoadResult HostCodeTable::ReadTblFile(int fd, int fileSize, const std::string& tempPath, MessageSink& sink,
                                      std::string* rest) {
    m_dispTable.reset();
    m_fileHostCodes.clear();
    m_loadedStamp = {};
    KeptBytes kept = ReadKeptBytes(fd, fileSize, m_tblFilePath, sink, rest);
    if (kept.result != LoadResult::Loaded) return kept.result;
    m_loadedStamp = kept.stamp;

    Message cannotCreate(IDS_TEMP_CREATE_FAILED, {tempPath});
    UniqueFd temp = CreateTempTbl(tempPath, cannotCreate.detail);
    if (!temp.valid()) {
        sink.ShowMessage(cannotCreate);
        return LoadResult::Failed;
    }
    // Written from the start over what the file held, then cut to the length written.
    long long written = 0;
    const auto writeTemp = [fd = temp.get(), &written](const std::uint8_t* bytes, std::size_t count) {
        written += static_cast<long long>(count);
        return WriteFull(fd, bytes, count);
    };
    if (!WriteTempTbl(writeTemp, kept.data.get(), std::min(kept.size, kTblBytesUsed), fileSize) ||
        ::ftruncate(temp.get(), written) != 0) {
        sink.ShowMessage(FileError(IDS_TEMP_WRITE_FAILED, tempPath, errno));
        return LoadResult::IoError;
    }
    KeepFileHostCodes(kept.data.get(), kept.size);
    kept.data.reset();

    std::unique_ptr<std::uint8_t[]> table(new (std::nothrow) std::uint8_t[kDispTableSize]());
    if (!table) {
        sink.ShowMessage({IDS_NO_INPUT_BUFFER});
        return LoadResult::Failed;
    }
    m_dispTableSize = kDispTableSize;
    m_dispTable = std::move(table);

    // Record j of temp.tbl gives the 192 cells of first byte 0x41 + j.
    if (::lseek(temp.get(), 0, SEEK_SET) < 0) {
        sink.ShowMessage(FileError(IDS_TEMP_SEEK_FAILED, tempPath, errno));
        return LoadResult::IoError;
    }
    int left = kDispTableSize;
    std::uint8_t* target = m_dispTable.get();
    while (left > 0) {
        const int n = std::min(left, kReadBackRecord);
        if (ReadFull(temp.get(), target, static_cast<std::size_t>(n)) < 0) {
            sink.ShowMessage(FileError(IDS_TEMP_READ_FAILED, tempPath, errno));
            return LoadResult::IoError;
        }
        left -= n;
        if (left > 0) {
            target += n;
            if (::lseek(temp.get(), kReadBackSkip, SEEK_CUR) < 0) {
                sink.ShowMessage(FileError(IDS_TEMP_SEEK_FAILED, tempPath, errno));
                return LoadResult::IoError;
            }
        }
    }
    return LoadResult::Loaded;
}

}  // namespace velmora
