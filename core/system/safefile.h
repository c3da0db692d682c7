#pragma once

// The one way the program writes a file. A target is either whole and new or
// exactly as it was (contents, mode, owner), and the caller learns every failure:
//  - an existing target must be a regular file (or a symbolic link to one, which
//    is written through and stays a link) that the user may write; devices, FIFOs,
//    sockets and folders are refused before anything is written. Root is held to
//    the mode bits too: a file nobody may write (0444) is never replaced;
//  - a target with further hard links, or whose owner (user and group) the new
//    file cannot be given, is refused too: a new file would not be seen under the
//    other names or would change hands, and a rewrite in place could be cut short.
//    A team's file is the exception: one writable by its group, a group of the
//    user's, in a folder that group may write (not sticky to others) is saved by
//    any member; the new file keeps its group and mode, its owner becomes the
//    member who saved (the set-user-id bit dropped);
//  - the new contents go to an unnamed file beside the target (created 0600, or
//    0666 less the umask for a new target), get the old file's mode and owner, are
//    synced, and are renamed over the target only once complete. A kill at any
//    moment leaves the old file or the new one; the temporary file is only ever
//    named for the instant before the rename, under one fixed name per target
//    (TARGET.velmora-new, the name's head and a digest of it where that would be
//    longer than a folder entry takes) that the next write of that target reuses;
//  - "-" is standard output.

#include "core/system/message.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // The owner and mode a new file is given by OpenReplacing.
    struct Ownership {
        unsigned uid = 0;
        unsigned gid = 0;
        unsigned mode = 0600;
    };
    // The owner a file like `st` has once saved by this user (Open's rule): its
    // own owner for root or its owner; else this user, with its group and mode.
    static Ownership OwnershipAfterSave(const struct stat& st);

    // Makes the new, empty file for the name `path` itself, as a copy kept of
    // another file is made: whatever holds that name now (a regular file of
    // anyone, one with further links, a symbolic link) is replaced by the
    // rename and never written through or given to anyone; a folder, device,
    // FIFO or socket there is refused. The new file gets the user, group and
    // mode of `owner`, or is refused. False, with Error(), as Open.
    bool OpenReplacing(const std::string& path, const Ownership& owner);

    // Where the new contents are written.
    int Fd() const { return m_fd; }

    // Syncs the new contents without putting them in place yet, so that what
    // goes with them (a table's history) can be written between; Commit then
    // only puts them in place. False, with Error(), as Commit.
    bool Sync();

    // Syncs the new contents (unless Sync did) and puts them in place of the target.
    // False, with Error(), when anything failed: the target is then as it was.
    bool Commit();

    // Drops the new contents; the target stays as it was.
    void Cancel();

    // What went wrong: the system's text, or why the target was refused.
    const std::string& Error() const { return m_error; }

    // The file the contents go to: the target, or the file its link names.
    const std::string& TargetPath() const { return m_target; }

private:
    bool Fail(int error);
    bool Fail(std::string text);

    std::string m_target;
    std::string m_tempName;  // the named temporary file, when the folder has no unnamed ones
    int m_fd = -1;
    bool m_stdout = false;
    bool m_replaceName = false;  // OpenReplacing: the name is replaced, whatever it holds
    bool m_synced = false;       // Sync ran: Commit only puts the contents in place
    std::string m_error;
};

// Whether `gid` is the user's effective group or one of their further groups.
bool InMyGroups(unsigned gid);

// Gives the file `path` the contents `data` through SafeFile.
// False, with `error` set when given, when it failed; the file is then as it was.
bool WriteFileContents(const std::string& path, std::string_view data, std::string* error = nullptr);

// The refusal for a form that reads `inputs` and writes to standard output when
// standard output is one of them (the same device and node; "-" is standard
// input): `velmora --export csv - T >>T` would grow T, `--convert T d >>d` would
// read its own output until the disk is full. Nothing when it is none of them.
std::optional<Message> StandardOutputIsInput(const std::vector<std::string>& inputs);

// Removes the temporary name a write of `path` left behind when it was killed
// between naming the new file and renaming it.
void RemoveLeftoverTemporary(const std::string& path);

}  // namespace velmora
