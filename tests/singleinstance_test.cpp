// One instance per login: a real second start hands over to the first, from
// any folder and whatever the runtime folder is; the first takes only
// well-formed requests from its socket, and only in a folder of the user's own.

#include "app/singleinstance.h"
#include "core/system/instancesocket.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

namespace velmora {
namespace {

using test::TempDir;

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_ ? &*old_ : nullptr); }
    void Set(const std::string* value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class Instance : public ::testing::Test {
protected:
    Instance() {
        test::CopyProgram(VELMORA_EXE, exeDir / "velmora");
        first.emplace(SingleInstance::DefaultFolder());
    }

    // Starts the real program as a second instance, in the environment of this
    // test and in the folder `cwd`, with `args`, and waits for it to end.
    int StartSecond(const std::string& cwd = "", const QStringList& args = {}) {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");  // a second start must not need a display
        env.remove("QT_QPA_PLATFORM");
        second.setProcessEnvironment(env);
        if (!cwd.empty()) second.setWorkingDirectory(QString::fromStdString(cwd));
        QElapsedTimer timer;
        timer.start();
        second.start(QString::fromStdString(exeDir / "velmora"), args);
        // Keep this thread's event loop running, so the first instance can answer.
        while (second.state() != QProcess::NotRunning && timer.elapsed() < 10000) {
            second.waitForFinished(20);
            QCoreApplication::processEvents();
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // Sends raw bytes to the first instance's socket; false when none listens
    // (or, for more than a request may hold, when it hung up first).
    bool Send(const QByteArray& bytes) {
        return SendInstanceRequest(first->SocketPath().toStdString(), bytes.toStdString(), 1000);
    }

    TempDir runtime;
    TempDir tmp;
    TempDir exeDir;
    // Every start of this test finds its folders here, never in the machine's own.
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", &runtime.path().native()};
    ScopedEnv tmpEnv{"TMPDIR", &tmp.path().native()};
    std::optional<SingleInstance> first;
};

TEST_F(Instance, SecondStartHandsOverAndEnds) {
    ASSERT_TRUE(first->Acquire());
    ASSERT_TRUE(first->Listen());
    QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
    EXPECT_EQ(StartSecond(), 0);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(10000));
    // A second start touches no settings.
    EXPECT_FALSE(std::filesystem::exists(exeDir / "Velmora.INI"));
}

TEST_F(Instance, SecondStartHandsItsFileOverByItsAbsolutePath) {
    ASSERT_TRUE(first->Acquire());
    ASSERT_TRUE(first->Listen());
    QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
    QSignalSpy opened(&*first, &SingleInstance::OpenRequested);
    TempDir elsewhere;
    // Relative to the second start's folder; a name that looks like an option or a command is a name.
    struct Case {
        QString given;
        std::string handed;
    };
    const Case cases[] = {{"SITE.TBL", elsewhere / "SITE.TBL"},
                          {QString::fromStdString(elsewhere / "sub/../A B.TBL"), elsewhere / "sub/../A B.TBL"},
                          {"./$(touch x);.TBL", elsewhere / "./$(touch x);.TBL"}};
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(StartSecond(elsewhere.path(), {c.given}), 0) << c.handed;
        ASSERT_TRUE(opened.count() == 1 || opened.wait(10000)) << c.handed;
        EXPECT_EQ(opened.first().first().toString().toStdString(), c.handed);
    }
    EXPECT_EQ(raised.count(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(Instance, SecondStartEndsQuietlyBeforeTheFirstHasAWindow) {
    ASSERT_TRUE(first->Acquire());  // holds the lock, not listening yet
    EXPECT_EQ(StartSecond(), 0);
    EXPECT_FALSE(std::filesystem::exists(exeDir / "Velmora.INI"));
}

TEST_F(Instance, OnlyWellFormedRequestsRaise) {
    ASSERT_TRUE(first->Acquire());
    ASSERT_TRUE(first->Listen());
    QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
    QSignalSpy opened(&*first, &SingleInstance::OpenRequested);
    const QByteArray open("open\n");
    for (const QByteArray& bytes :
         {QByteArray("garbage\n"), QByteArray("raise"), QByteArray(100000, 'r'),
          QByteArray("raise\nraise\n") + QByteArray(70, 'x'), QByteArray("\0\n", 2), QByteArray("RAISE\n"),
          // Open requests: a relative path, none, no end, a zero byte inside, a path longer than any.
          open + "T.TBL" + '\0', open + '\0', open + "/T.TBL", open + "/T" + '\0' + "B" + '\0',
          open + '/' + QByteArray(4095, 'p') + '\0', QByteArray("OPEN\n/T.TBL") + '\0'}) {
        Send(bytes);
    }
    // The well-formed requests, sent last, are the ones taken: the longest path too.
    ASSERT_TRUE(Send("raise\n"));
    const QByteArray longest = '/' + QByteArray(4094, 'p');
    ASSERT_TRUE(Send(open + longest + '\0'));
    EXPECT_TRUE(raised.count() == 1 || raised.wait(10000));
    EXPECT_TRUE(opened.count() == 1 || opened.wait(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(raised.count(), 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toString().toUtf8(), longest);
}

TEST_F(Instance, PeerThatNeverHangsUpIsCutOffAndOthersStillServed) {
    ASSERT_TRUE(first->Acquire());
    ASSERT_TRUE(first->Listen());
    QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
    // A whole request, but the peer keeps the line open: it never counts.
    const int stuck = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(stuck, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = first->SocketPath().toStdString();
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::connect(stuck, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::write(stuck, "raise\n", 6), 6);
    // Served meanwhile: another start's request.
    ASSERT_TRUE(Send("raise\n"));
    ASSERT_TRUE(raised.count() == 1 || raised.wait(10000));
    // Cut off after its time: the first end of the line sees it hung up.
    char byte = 0;
    QElapsedTimer timer;
    timer.start();
    ssize_t got = -1;
    while (timer.elapsed() < 10000) {
        QCoreApplication::processEvents();
        got = ::recv(stuck, &byte, 1, MSG_DONTWAIT);
        if (got == 0) break;
        QTest::qWait(20);
    }
    EXPECT_EQ(got, 0);
    ::close(stuck);
    QCoreApplication::processEvents();
    EXPECT_EQ(raised.count(), 1);
}

TEST_F(Instance, SocketLeftByADeadInstanceIsReplaced) {
    ASSERT_TRUE(first->Acquire());
    const std::string path = first->SocketPath().toStdString();
    // What a crash leaves behind where the socket was: a socket no one listens on, or any file.
    for (bool plainFile : {false, true}) {
        std::filesystem::remove(path);
        if (plainFile) {
            test::WriteFile(path, "left over");
        } else {
            const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::copy(path.begin(), path.end(), address.sun_path);
            ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(dead);
        }
        EXPECT_FALSE(Send("raise\n")) << plainFile;  // no one answers there
        first.emplace(SingleInstance::DefaultFolder());
        ASSERT_TRUE(first->Acquire());
        ASSERT_TRUE(first->Listen()) << plainFile;
        QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
        EXPECT_EQ(StartSecond(), 0) << plainFile;
        EXPECT_TRUE(raised.count() == 1 || raised.wait(10000)) << plainFile;
    }
    // One that ends takes its socket with it.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Instance, LockIsPerFolderAndFreedWithItsHolder) {
    ASSERT_TRUE(first->Acquire());
    SingleInstance other(SingleInstance::DefaultFolder());
    EXPECT_FALSE(other.Acquire());
    first.reset();
    EXPECT_TRUE(other.Acquire());
}

TEST_F(Instance, LockAndSocketLiveInAPrivateFolderInTheRuntimeFolder) {
    ASSERT_TRUE(first->Acquire());
    ASSERT_TRUE(first->Listen());
    const std::string folder = runtime / "velmora";
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(first->SocketPath().toStdString(), folder + "/" + kInstanceTag);
    EXPECT_TRUE(std::filesystem::exists(first->SocketPath().toStdString()));
}

TEST_F(Instance, WithoutARuntimeFolderOneInstanceHoldsFromAnyFolder) {
    runtimeEnv.Set(nullptr);
    // The folder that used to stand in for it, taken by someone else.
    const std::string taken = tmp / ("runtime-" + std::to_string(::geteuid()));
    std::filesystem::create_directory(taken);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
    }
    first.emplace(SingleInstance::DefaultFolder());
    ASSERT_TRUE(first->Acquire());
    ASSERT_FALSE(first->Refusal());
    ASSERT_TRUE(first->Listen());
    EXPECT_EQ(first->SocketPath().toStdString(), tmp / ("velmora-" + std::to_string(::geteuid()) + "/") + kInstanceTag);

    QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
    TempDir elsewhere;
    EXPECT_EQ(StartSecond(elsewhere.path()), 0);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(1000));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));  // nothing in the start folder
}

TEST_F(Instance, FolderAnotherUserCouldTouchIsNotUsed) {
    // Such a folder is refused: this start runs as the first and takes no requests.
    const std::string folder = runtime / "velmora";
    struct Case {
        const char* what;
        mode_t mode;
        bool theirs;
    };
    for (const Case& c : {Case{"writable by all", 0777, false}, Case{"another user's", 0700, true}}) {
        if (c.theirs && ::geteuid() != 0) continue;  // giving a folder away needs root
        std::filesystem::remove_all(folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.theirs) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        SingleInstance instance(SingleInstance::DefaultFolder());
        EXPECT_TRUE(instance.Acquire()) << c.what;
        ASSERT_TRUE(instance.Refusal()) << c.what;
        EXPECT_EQ(instance.Refusal()->id, IDS_INSTANCE_FOLDER_BAD);
        EXPECT_FALSE(instance.Listen()) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.what;  // no lock, no socket put there
    }
}

TEST_F(Instance, OverlongRuntimeFolderStillHandsOver) {
    // Runtime folders whose socket path would just fit, and would not.
    const std::string base = runtime.path().string() + "/";
    const std::size_t fixed = base.size() + std::string("/velmora/").size() + std::string(kInstanceTag).size();
    for (std::size_t length : {106 - fixed, 107 - fixed, std::size_t{150}}) {
        const std::string longRuntime = base + std::string(length, 'r');
        std::filesystem::create_directories(longRuntime);
        runtimeEnv.Set(&longRuntime);
        first.emplace(SingleInstance::DefaultFolder());
        ASSERT_TRUE(first->Acquire()) << length;
        ASSERT_TRUE(first->Listen()) << length;
        EXPECT_LE(QFile::encodeName(first->SocketPath()).size(), 106) << length;

        QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
        EXPECT_EQ(StartSecond(), 0) << length;
        EXPECT_TRUE(raised.count() == 1 || raised.wait(1000)) << length;
        first.reset();
    }
}

}  // namespace
}  // namespace velmora
