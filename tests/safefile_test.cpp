// The one file writer: a target is whole and new or exactly as it was, and
// every failure is told. (The PDF job and the settings file show the same
// through the program; these are the writer's own corners.)

#include "core/system/safefile.h"
#include "core/system/posixfile.h"
#include "res/strings.h"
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
    std::string said(4096, '\0');
    said.resize(static_cast<std::size_t>(std::max(0LL, ReadFull(pipe[0], said.data(), said.size()))));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

TEST(SafeFile, FullDiskLeavesTheTargetAsItWas) {
    // The old bytes, node and mode stay, and nothing is left beside them.
    TempDir dir;
    const std::string target = dir / "out";
    const std::string old = "old contents\n";
    const std::string big(64 * 1024, 'n');
    WriteFile(target, old);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const struct stat before = Stat(target);
    EXPECT_EQ(InChild(16 * 1024, [&](std::string& e) { return WriteFileContents(target, big, &e); }), "File too large");
    EXPECT_EQ(ReadFile(target), old);
    const struct stat after = Stat(target);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(Names(dir), std::set<std::string>{"out"});
    // The same write with room succeeds.
    ASSERT_TRUE(WriteFileContents(target, big));
    EXPECT_EQ(ReadFile(target), big);
}

// Every writer of the program, each given `path` to write: the error it reports, or "ok".
struct Writer {
    const char* name;
    std::function<std::string(const TempDir& dir, const std::string& path)> write;
};

std::string RunProgram(const TempDir& dir, const std::string& args) {
    const auto [status, out] = test::Shell("'" + (dir / "velmora") + "' " + args + " 2>&1");
    return status == 0 ? "ok" : out;
}

const Writer kWriters[] = {
    {"WriteFileContents",
     [](const TempDir&, const std::string& path) {
         std::string error;
         return WriteFileContents(path, "new contents\n", &error) ? "ok" : error;
     }},
    {"SafeFile",
     [](const TempDir&, const std::string& path) {
         SafeFile file;
         if (!file.Open(path)) return file.Error();
         if (!WriteFull(file.Fd(), "new", 3)) return std::string("write");
         return file.Commit() ? std::string("ok") : file.Error();
     }},
    {"--export",
     [](const TempDir& dir, const std::string& path) {
         return RunProgram(dir, "--export csv '" + path + "' '" + (dir / "T.TBL") + "'");
     }},
    {"--pdf",
     [](const TempDir& dir, const std::string& path) {
         return RunProgram(dir, "--pdf '" + path + "' '" + (dir / "T.TBL") + "'");
     }},
};

class Writers : public ::testing::Test {
protected:
    Writers() {
        test::CopyProgram(VELMORA_EXE, dir / "velmora");
        std::filesystem::permissions(dir / "velmora", std::filesystem::perms::all);
        std::filesystem::copy_file(VELMORA_SAMPLE, dir / "T.TBL");
        std::filesystem::permissions(dir / "T.TBL", std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
    }
    TempDir dir;
};

TEST_F(Writers, RefuseAHardLinkedTargetAndLeaveEveryNameAsItWas) {
    // A new node would leave the other name with the old contents; a rewrite in place
    // could be cut short by a kill. Every writer refuses alike, and says how to go on.
    const std::string target = dir / "out";
    for (const Writer& w : kWriters) {
        WriteFile(target, "old contents\n");
        ASSERT_EQ(::link(target.c_str(), (dir / "second").c_str()), 0);
        const struct stat before = Stat(target);
        const std::string said = w.write(dir, target);
        EXPECT_NE(said.find(LoadString(IDS_FILE_HARD_LINKED)), std::string::npos) << w.name << ": " << said;
        for (const std::string name : {"out", "second"}) EXPECT_EQ(ReadFile(dir / name), "old contents\n") << w.name;
        const struct stat after = Stat(target);
        EXPECT_EQ(after.st_ino, before.st_ino) << w.name;
        EXPECT_EQ(after.st_nlink, 2u) << w.name;
        EXPECT_FALSE(std::filesystem::exists(target + ".velmora-new")) << w.name;
        std::filesystem::remove(dir / "second");
        std::filesystem::remove(target);
    }
}

TEST_F(Writers, RefuseATargetWhoseOwnerTheyCannotKeep) {
    // A user who may write another user's file (mode 0666) in a shared folder: a
    // replacement would become the writer's own; it is refused, the file stays theirs.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    ASSERT_EQ(::chmod(dir.dir().c_str(), 0777), 0);
    const std::string target = dir / "theirs";
    for (const Writer& w : kWriters) {
        WriteFile(target, "old contents\n");
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        ASSERT_EQ(::chown(target.c_str(), 4242, 4242), 0);
        const std::string said = InChild(RLIM_INFINITY, [&](std::string& e) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return false;
            e = w.write(dir, target);
            return e == "ok";
        });
        EXPECT_NE(said.find(LoadString(IDS_FILE_OWNER_NOT_KEPT)), std::string::npos) << w.name << ": " << said;
        EXPECT_EQ(ReadFile(target), "old contents\n") << w.name;
        EXPECT_EQ(Stat(target).st_uid, 4242u) << w.name;
    }
}

TEST(SafeFile, TemporaryNameFitsWhateverTheTargetName) {
    // Names up to the 255 bytes a folder entry takes; two long names with the same head
    // get temporary names of their own.
    TempDir dir;
    for (const std::size_t length : {1u, 243u, 244u, 250u, 255u}) {
        std::set<std::string> names;
        for (const char last : {'a', 'b'}) {
            const std::string name = std::string(length - 1, 'x') + last;
            std::string error;
            ASSERT_TRUE(WriteFileContents(dir / name, name, &error)) << length << ": " << error;
            ASSERT_TRUE(WriteFileContents(dir / name, name + last, &error))
                << length << ": " << error;  // a replacement
            EXPECT_EQ(ReadFile(dir / name), name + last) << length;
            names.insert(name);
        }
        EXPECT_EQ(Names(dir), names) << length;
        for (const std::string& name : names) std::filesystem::remove(dir / name);
    }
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

// A copy kept of another file replaces the name itself: a link or a file with
// further names there is neither written through nor kept; a folder or FIFO is refused.
TEST(SafeFile, ReplacingANameNeverWritesThroughWhatHasIt) {
    TempDir dir;
    WriteFile(dir / "other", "other's\n");
    const SafeFile::Ownership mine{static_cast<unsigned>(::geteuid()), static_cast<unsigned>(::getegid()), 0640};
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool replaced;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, true},
        {"a link", [&](const std::string& n) { ::symlink((dir / "other").c_str(), n.c_str()); }, true},
        {"a hard link", [&](const std::string& n) { ::link((dir / "other").c_str(), n.c_str()); }, true},
        {"a folder", [](const std::string& n) { ::mkdir(n.c_str(), 0700); }, false},
        {"a FIFO", [](const std::string& n) { ::mkfifo(n.c_str(), 0600); }, false},
    };
    for (const Case& c : cases) {
        const std::string name = dir / "copy~";
        std::filesystem::remove_all(name);
        c.make(name);
        SafeFile file;
        const bool done = file.OpenReplacing(name, mine) && WriteFull(file.Fd(), "copy\n", 5) && file.Commit();
        EXPECT_EQ(done, c.replaced) << c.what << ": " << file.Error();
        EXPECT_EQ(ReadFile(dir / "other"), "other's\n") << c.what;
        struct stat st {};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0) << c.what;
        if (!c.replaced) continue;
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0640u) << c.what;
        EXPECT_EQ(ReadFile(name), "copy\n") << c.what;
    }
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

TEST(SafeFile, StandardOutputThatIsAnInputIsRefused) {
    // `velmora --export csv - T >>T`, `--convert T d >>d`, `--convert T - <d >>d`: each input is
    // compared with standard output, under any name; a pipe or another file is no input.
    TempDir dir;
    WriteFile(dir / "T.TBL", "table");
    WriteFile(dir / "d", "data");
    WriteFile(dir / "other", "");
    ASSERT_EQ(::symlink((dir / "d").c_str(), (dir / "link").c_str()), 0);
    struct Case {
        const char* out;  // standard output's file; "" for a pipe
        const char* in;   // standard input's file
        std::vector<std::string> inputs;
        std::string refused;  // the input named, or "" for none
    };
    const Case cases[] = {
        {"T.TBL", "other", {dir / "T.TBL"}, dir / "T.TBL"},
        {"d", "other", {dir / "T.TBL", dir / "link"}, dir / "link"},
        {"d", "d", {dir / "T.TBL", "-"}, "-"},
        {"other", "d", {dir / "T.TBL", "-", dir / "d"}, ""},
        {"", "d", {dir / "T.TBL", dir / "d"}, ""},
    };
    for (const Case& c : cases) {
        const pid_t child = ::fork();
        if (child == 0) {
            int pipe[2];
            const int out = *c.out ? ::open((dir / c.out).c_str(), O_WRONLY | O_APPEND) : (::pipe(pipe), pipe[1]);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(::open((dir / c.in).c_str(), O_RDONLY), STDIN_FILENO);
            const auto refused = StandardOutputIsInput(c.inputs);
            const bool right = c.refused.empty() ? !refused
                                                 : refused && refused->id == IDS_CLI_STDOUT_IS_INPUT &&
                                                       std::get<std::string>(refused->args.at(0)) == c.refused;
            ::_exit(right ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.out << " " << c.refused;
    }
}

}  // namespace
}  // namespace velmora
