// The one file writer: a target is whole and new or exactly as it was, and
// every failure is told. (The PDF job and the settings file show the same
// through the program; these are the writer's own corners.)

#include "core/safefile.h"
#include "core/posixfile.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>

namespace velmora {
namespace {

using test::Names;
using test::ReadFile;
using test::Stat;
using test::TempDir;
using test::WriteFile;

// Runs `write` in a child process whose files may not grow beyond `limit` bytes
// (the signal ignored, so writes past it fail with EFBIG); its error text, or
// "ok" when it succeeded.
std::string InChild(rlim_t limit, const std::function<bool(std::string&)>& write) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string error;
        const std::string said = write(error) ? "ok" : error;
        WriteFull(pipe[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string said(256, '\0');
    said.resize(static_cast<std::size_t>(std::max(0LL, ReadFull(pipe[0], said.data(), said.size()))));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

TEST(SafeFile, FullDiskLeavesTheTargetAsItWas) {
    // Replaced through a new file, and rewritten in place (a hard-linked file): either way
    // the old bytes, node and mode stay, and nothing is left beside them.
    TempDir dir;
    const std::string target = dir / "out";
    const std::string old = "old contents\n";
    const std::string big(64 * 1024, 'n');
    for (const bool linked : {false, true}) {
        WriteFile(target, old);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        if (linked) {
            ASSERT_EQ(::link(target.c_str(), (dir / "second").c_str()), 0);
        }
        const struct stat before = Stat(target);
        EXPECT_EQ(InChild(16 * 1024, [&](std::string& e) { return WriteFileContents(target, big, &e); }),
                  "File too large")
            << linked;
        EXPECT_EQ(ReadFile(target), old) << linked;
        const struct stat after = Stat(target);
        EXPECT_EQ(after.st_ino, before.st_ino) << linked;
        EXPECT_EQ(after.st_mode, before.st_mode) << linked;
        EXPECT_EQ(after.st_size, before.st_size) << linked;
        const std::set<std::string> names =
            linked ? std::set<std::string>{"out", "second"} : std::set<std::string>{"out"};
        EXPECT_EQ(Names(dir), names);
    }
    // The same write with room succeeds, in place for the linked file.
    ASSERT_TRUE(WriteFileContents(target, big));
    EXPECT_EQ(ReadFile(dir / "second"), big);
}

TEST(SafeFile, StreamedContentsAppearOnlyOnCommit) {
    TempDir dir;
    const std::string target = dir / "out";
    WriteFile(target, "old");
    // A leftover of a write killed before its rename is reused, then gone.
    WriteFile(target + ".velmora-new", "stale");
    {
        SafeFile file;
        ASSERT_TRUE(file.Open(target)) << file.Error();
        ASSERT_TRUE(WriteFull(file.Fd(), "half", 4));
        EXPECT_EQ(ReadFile(target), "old");
    }  // dropped
    EXPECT_EQ(ReadFile(target), "old");
    SafeFile file;
    ASSERT_TRUE(file.Open(target)) << file.Error();
    ASSERT_TRUE(WriteFull(file.Fd(), "new", 3));
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(Names(dir), std::set<std::string>{"out"});

    WriteFile(target + ".velmora-new", "stale");
    RemoveLeftoverTemporary(target);
    EXPECT_EQ(Names(dir), std::set<std::string>{"out"});
}

TEST(SafeFile, FailuresSayWhy) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileContents(dir / "no/such/out", "x", &error));
    EXPECT_EQ(error, "No such file or directory");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_FALSE(WriteFileContents(dir / "dangling", "x", &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));

    // Standard output on a full device.
    const pid_t child = ::fork();
    if (child == 0) {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, STDOUT_FILENO);
        std::string e;
        ::_exit(!WriteFileContents("-", "text", &e) && e == "No space left on device" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace velmora
