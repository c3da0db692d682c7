/*
 * Reads a history into entries while following its digest chain, proves that chain against the
 * table's size and digest, and adds the entry for a new write. Record works out what changed, then
 * appends to the table's own history or, when the target is another file than the source, has Copy
 * write the source's history and the new entry under the new name. Append keeps its descriptor,
 * the old size and the path of a file it created in the recorder. Unrecord needs these to take the
 * entry back, so it has to run before the destructor closes the file.
 */
#include "core/history/historyfile.h"

#include "core/codes/hostcode.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "res/strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace velmora {
namespace {

std::string HexOf(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        // High half first, in lower case as IsDigest demands: 0x3A adds "3" and then "a".
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

std::string DirName(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/t.history" the slash is at 0 and the cut would leave an empty name, so the root is
    // given instead; "a/t.history" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the history `st` is another user's that this user may not write: a
// history writable by its group, one of ours, is a team's, as its table.
bool NotOurs(const struct stat& st) {
    // The effective uid alone decides ownership, so root gets no exception for another user's
    // file.
    return st.st_uid != ::geteuid() && !((st.st_mode & S_IWGRP) && InMyGroups(st.st_gid));
}

// Why the history open on `fd` may not be written: the writer's rules.
std::optional<std::string> Refusal(int fd) {
    struct stat st {};
    // Asking the descriptor, not the path, judges the very file that will be written, even if the
    // name has since moved to another.
    if (::fstat(fd, &st) != 0) return ErrnoText(errno);
    if (!S_ISREG(st.st_mode)) return std::string(LoadString(IDS_NOT_A_REGULAR_FILE));
    if (NotOurs(st)) return std::string(LoadString(IDS_FILE_NOT_OWNED));
    // Writing to a file with a second name would change what that other name shows as well.
    if (st.st_nlink > 1) return std::string(LoadString(IDS_FILE_HARD_LINKED));
    return std::nullopt;
}

// The whole file open on `fd`, from its start; none (errno set) when it does not read.
std::optional<std::string> ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (long long at = 0;;) {
        // The offset is passed each time, so the descriptor's own position neither matters nor
        // moves.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

Message NotWritten(const std::string& historyPath, const std::string& why) {
    return Message(IDS_HISTORY_NOT_WRITTEN, {historyPath, why});
}

}  // namespace

std::string HistoryPathOf(const std::string& table) { return table + ".history"; }

HistoryRead ParseHistory(std::string_view text) {
    HistoryRead read;
    read.found = true;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a line break `end` is npos and the rest of the text is the line. A final break
        // adds no empty line, but an empty line in the middle counts and is no entry.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        const auto entry = ParseHistoryLine(line);
        // A line cut short (no line break) is no whole entry either.
        const bool chained = entry && entry->previousLine == read.lastLineDigest && end != std::string_view::npos;
        if (!chained && read.brokenLine == 0) read.brokenLine = number;
        // An entry that breaks the chain is still kept, so the log can show it.
        if (entry) read.entries.push_back(std::move(*entry));
        // Taken for each line, entry or not, so that the line after a damaged one can still chain
        // to it.
        read.lastLineDigest = LineDigest(line);
    }
    return read;
}

HistoryRead ReadHistory(const std::string& historyPath) {
    HistoryRead read;
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the file type
    // test below then turns it away.
    const UniqueFd fd(::open(historyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        // No file is not a problem: `found` stays false and the next entry starts a new chain.
        if (errno == ENOENT) return read;
        read.found = true;
        read.problem = Message(IDS_HISTORY_UNREADABLE,
                               {historyPath, errno == ELOOP ? LoadString(IDS_HISTORY_SYMLINK) : ErrnoText(errno)});
        return read;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        read.found = true;
        read.problem = Message(IDS_HISTORY_UNREADABLE, {historyPath, LoadString(IDS_NOT_A_REGULAR_FILE)});
        return read;
    }
    const auto text = ReadAll(fd.get());
    if (!text) {
        read.found = true;
        read.problem = Message(IDS_HISTORY_UNREADABLE, {historyPath, ErrnoText(errno)});
        return read;
    }
    return ParseHistory(*text);
}

std::optional<Message> HistoryProof::FaultMessage(const std::string& table) const {
    // ProveHistory sets `line` for LineChanged alone, and `time` for ChangedOutside and
    // NotCompleted.
    switch (fault) {
        case HistoryFault::None: return std::nullopt;
        case HistoryFault::NoHistory: return Message(IDS_HISTORY_NONE, {table});
        case HistoryFault::LineChanged:
            return Message(IDS_HISTORY_LINE_CHANGED, {HistoryPathOf(table), static_cast<long long>(line)});
        case HistoryFault::ChangedOutside: return Message(IDS_HISTORY_CHANGED_OUTSIDE, {table, time});
        case HistoryFault::NotCompleted: return Message(IDS_HISTORY_NOT_COMPLETED, {HistoryPathOf(table), time});
    }
    return std::nullopt;
}

HistoryProof ProveHistory(const HistoryRead& history, const FileDigest& table) {
    HistoryProof proof;
    // A history that could not be read has no entries and no broken line either, so it would come
    // out as NoHistory; callers look at `problem` first.
    if (history.entries.empty()) {
        proof.fault = history.brokenLine ? HistoryFault::LineChanged : HistoryFault::NoHistory;
        proof.line = history.brokenLine;
        return proof;
    }
    if (history.brokenLine) {
        proof.fault = HistoryFault::LineChanged;
        proof.line = history.brokenLine;
        return proof;
    }
    // Each entry starts from the table the one before left, unless that one was not completed.
    for (std::size_t i = 1; i < history.entries.size(); ++i) {
        const HistoryEntry& before = history.entries[i - 1];
        const HistoryEntry& entry = history.entries[i];
        if (entry.previousNotCompleted) continue;
        // The earlier entry's time is reported because the change came after it. If entry 1 left
        // 100 bytes and entry 2 started from 104, the result is ChangedOutside with the time of
        // entry 1.
        if (entry.sha256Before != before.sha256After || entry.sizeBefore != before.sizeAfter) {
            proof.fault = HistoryFault::ChangedOutside;
            proof.time = before.time;
            return proof;
        }
    }
    const HistoryEntry& last = history.entries.back();
    if (last.sha256After == table.sha256 && last.sizeAfter == table.size) return proof;
    proof.time = last.time;
    // Say the last entry went from digest A to B, sizes matching. A table at B is whole, one still
    // at A was never replaced, and one at C was changed outside.
    proof.fault = last.sha256Before == table.sha256 && last.sizeBefore == table.size ? HistoryFault::NotCompleted
                                                                                     : HistoryFault::ChangedOutside;
    return proof;
}

HistoryRecorder::HistoryRecorder(HistoryEntry entry, std::string source, std::vector<std::uint8_t> hostCodes)
    : m_entry(std::move(entry)), m_source(std::move(source)), m_hostCodes(std::move(hostCodes)) {}

HistoryRecorder::~HistoryRecorder() {
    // Closing keeps the entry; only Unrecord removes it.
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<Message> HistoryRecorder::Record(const std::string& target, const FileStamp& after) {
    // An empty source, or one that is the target itself, means the table is rewritten in place and
    // its own history goes on.
    const bool copy = !m_source.empty() && !SameFile(m_source, target);
    const std::string& source = copy ? m_source : target;
    const std::string historyPath = HistoryPathOf(target);
    // "Before": the source as it is now; nothing where there is none.
    std::string old;
    // `in` lives to the end of the else branch, so its destructor cannot disturb errno before that
    // branch reads it.
    if (const UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)); in.valid()) {
        auto all = ReadAll(in.get());
        if (!all) return NotWritten(historyPath, ErrnoText(errno));
        old = std::move(*all);
    } else if (errno != ENOENT) {
        return NotWritten(historyPath, ErrnoText(errno));
    }
    m_entry.sizeBefore = old.size();
    m_entry.sha256Before = Sha256Hex(old);
    m_entry.sizeAfter = after.size;
    m_entry.sha256After = HexOf(after.sha256);
    // Every host code whose two bytes differ from the source's, as they are.
    m_entry.changes.clear();
    // Stops at the shorter of the two, and an odd last byte is left out. With no source file `old`
    // is empty, so no changes are listed.
    for (std::size_t i = 0; i + 1 < m_hostCodes.size() && i + 1 < old.size(); i += 2) {
        // The casts matter where char is signed: 0x88 would otherwise turn negative and spoil the
        // code. Bytes 0x88 and 0x9F give 0x889F.
        const int before = static_cast<std::uint8_t>(old[i]) << 8 | static_cast<std::uint8_t>(old[i + 1]);
        const int now = m_hostCodes[i] << 8 | m_hostCodes[i + 1];
        if (before != now) m_entry.changes.push_back({FileHostCodeAt(static_cast<int>(i / 2)), before, now});
    }
    return copy ? Copy(HistoryPathOf(source), historyPath) : Append(historyPath, target);
}

std::optional<Message> HistoryRecorder::Append(const std::string& historyPath, const std::string& table) {
    // Read access is needed for finding the last line, and O_APPEND puts each write at the end of
    // the file.
    m_fd = ::open(historyPath.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0 && errno == ENOENT) {
        // O_EXCL makes sure that m_created names only a file made here, so Unrecord cannot delete
        // a history that was there before.
        m_fd = ::open(historyPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_created = historyPath;
            // A new history is shared as its table is: the table's group, and who may write it.
            struct stat st {};
            // An owner of -1 leaves the owner as it is. The mode is set outright, past the umask,
            // and the mask drops execute and set-id bits: 0750 gives 0640.
            if (::stat(table.c_str(), &st) == 0) {
                if (::fchown(m_fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
                    // not one of this user's groups: the history stays in the user's own
                }
                ::fchmod(m_fd, st.st_mode & 0666);
            }
        }
    }
    if (m_fd < 0) return NotWritten(historyPath, errno == ELOOP ? LoadString(IDS_HISTORY_SYMLINK) : ErrnoText(errno));
    if (auto refused = Refusal(m_fd)) {
        ::close(std::exchange(m_fd, -1));
        return NotWritten(historyPath, *refused);
    }
    const auto text = ReadAll(m_fd);
    if (!text) {
        // Saved first, because the calls in Unrecord can overwrite errno. m_oldSize is still -1
        // here, so nothing is cut off.
        const int e = errno;
        Unrecord();
        return NotWritten(historyPath, ErrnoText(e));
    }
    // Has to be set before the write, as it is the length Unrecord cuts the file back to.
    m_oldSize = static_cast<long long>(text->size());
    const HistoryRead read = ParseHistory(*text);
    m_entry.previousLine = read.lastLineDigest;
    if (!read.entries.empty()) {
        const HistoryEntry& last = read.entries.back();
        // If the last entry went from A to B and this write starts from A again, B never took its
        // place. The first test keeps out an entry that left the table unchanged.
        m_entry.previousNotCompleted = last.sha256After != m_entry.sha256Before &&
                                       last.sha256Before == m_entry.sha256Before &&
                                       last.sizeBefore == m_entry.sizeBefore;
    }
    std::string line = HistoryLine(m_entry) + '\n';
    // A line cut short by a kill stays a line of its own: the chain shows it.
    if (!text->empty() && text->back() != '\n') line.insert(0, 1, '\n');
    // A write that stops halfway is cut off again by Unrecord.
    if (!WriteFull(m_fd, line.data(), line.size()) || ::fsync(m_fd) != 0) {
        const int e = errno;
        Unrecord();
        return NotWritten(historyPath, ErrnoText(e));
    }
    // A new file's name is kept by its directory, which needs a sync of its own to last through a
    // crash. This is best effort: a failure does not stop the write.
    if (!m_created.empty()) {
        const UniqueFd dir(::open(DirName(historyPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.valid()) ::fsync(dir.get());
    }
    // The descriptor stays open on success, so that Unrecord can still take the entry back.
    return std::nullopt;
}

std::optional<Message> HistoryRecorder::Copy(const std::string& from, const std::string& historyPath) {
    const HistoryRead source = ReadHistory(from);
    if (source.problem) return NotWritten(historyPath, FormatMessageText(*source.problem));
    std::string text;
    if (source.found) {
        // ReadHistory gives only the parsed entries, so the raw text is read as well; lines that
        // are no entry have to be copied too.
        const UniqueFd fd(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        const auto all = fd.valid() ? ReadAll(fd.get()) : std::nullopt;
        if (!all) return NotWritten(historyPath, ErrnoText(errno));
        text = *all;
        // Parsed from the very bytes being copied, so the new entry chains to the last line of
        // this copy even if the file changed since the first read.
        const HistoryRead read = ParseHistory(text);
        m_entry.previousLine = read.lastLineDigest;
        if (!text.empty() && text.back() != '\n') text += '\n';
    }
    // Whatever history the name had is replaced, by the writer's rules.
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is seen as one and not followed.
    if (::lstat(historyPath.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return NotWritten(historyPath, LoadString(IDS_HISTORY_SYMLINK));
        if (!S_ISREG(st.st_mode)) return NotWritten(historyPath, LoadString(IDS_NOT_A_REGULAR_FILE));
        if (NotOurs(st)) return NotWritten(historyPath, LoadString(IDS_FILE_NOT_OWNED));
    }
    text += HistoryLine(m_entry) + '\n';
    std::string why;
    if (!WriteFileContents(historyPath, text, &why)) return NotWritten(historyPath, why);
    return std::nullopt;
}

void HistoryRecorder::Unrecord() {
    if (m_fd >= 0) {
        // The size is -1 until Append has read the file, and then there is nothing to cut off.
        if (m_oldSize >= 0 && ::ftruncate(m_fd, m_oldSize) == 0) ::fsync(m_fd);
        ::close(std::exchange(m_fd, -1));
    }
    if (!m_created.empty()) ::unlink(m_created.c_str());
    // With the descriptor and this path both cleared, a second call does nothing.
    m_created.clear();
}

}  // namespace velmora
