#pragma once

// The one way the program writes a file. A target is either whole and new or
// exactly as it was (contents, mode, owner), and the caller learns every failure:
//  - an existing target must be a regular file (or a symbolic link to one, which
//    is written through and stays a link) that the user may write; devices, FIFOs,
//    sockets and folders are refused before anything is written. Root is held to
//    the mode bits too: a file nobody may write (0444) is never replaced;
//  - the new contents go to an unnamed file beside the target (created 0600, or
//    0666 less the umask for a new target), get the old file's mode and owner, are
//    synced, and are renamed over the target only once complete. A kill at any
//    moment leaves the old file or the new one; the temporary file is only ever
//    named for the instant before the rename, under one fixed name per target
//    (TARGET.velmora-new) that the next write of that target reuses;
//  - "-" is standard output.

#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::string_view kStandardOutputName = "-";

// New contents for one target, streamed through a descriptor: Open, write to Fd(),
// Commit. Dropped unless committed.
class SafeFile {
public:
    SafeFile() = default;
    ~SafeFile() { Cancel(); }
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Checks the target `path` and makes the new, empty file. False, with Error(), when
    // the target may not be written or nothing can be created beside it.
    bool Open(const std::string& path);

    // Where the new contents are written.
    int Fd() const { return m_fd; }

    // Syncs the new contents and puts them in place of the target. False, with Error(),
    // when anything failed: the target is then as it was.
    bool Commit();

    // Drops the new contents; the target stays as it was.
    void Cancel();

    // What went wrong: the system's text, or why the target was refused.
    const std::string& Error() const { return m_error; }

    // False when the replacement would not be the same node for everyone: the target
    // has further hard links, or its owner could not be given to the new file.
    bool KeepsNode() const { return m_keepsNode; }

    // The file the contents go to: the target, or the file its link names.
    const std::string& TargetPath() const { return m_target; }

private:
    bool Fail(int error);
    bool Fail(std::string text);

    std::string m_target;
    std::string m_tempName;  // the named temporary file, when the folder has no unnamed ones
    int m_fd = -1;
    bool m_stdout = false;
    bool m_keepsNode = true;
    std::string m_error;
};

// Gives the file `path` the contents `data`, as SafeFile does. Where a replacement
// would not keep the file's hard links or owner, the file is rewritten in place
// instead: only the bytes from the first difference on, then its new length, with
// the old bytes put back if that fails (that rewrite can be cut short by a kill).
// False, with `error` set when given, when it failed; the file is then as it was.
bool WriteFileContents(const std::string& path, std::string_view data, std::string* error = nullptr);

// Removes the temporary name a write of `path` left behind when it was killed
// between naming the new file and renaming it.
void RemoveLeftoverTemporary(const std::string& path);

}  // namespace velmora
