// One instance per login: a real second start hands over to the first; the
// first takes only well-formed requests from its socket.

#include "app/singleinstance.h"
#include "tests/testutil.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using test::TempDir;

class Instance : public ::testing::Test {
protected:
    Instance() {
        std::filesystem::copy_file(VELMORA_EXE, exeDir / "velmora");
        first.emplace(QString::fromStdString(runtime.path().string()));
    }

    // Starts the real program as a second instance and waits for it to end.
    int StartSecond(qint64* elapsedMs = nullptr) {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
        env.remove("DISPLAY");  // a second start must not need a display
        env.remove("QT_QPA_PLATFORM");
        second.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        second.start(QString::fromStdString(exeDir / "velmora"), {});
        // Keep this thread's event loop running, so the first instance can answer.
        while (second.state() != QProcess::NotRunning && timer.elapsed() < 10000) {
            second.waitForFinished(20);
            QCoreApplication::processEvents();
        }
        if (elapsedMs) *elapsedMs = timer.elapsed();
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // Sends raw bytes to the first instance's socket.
    void Send(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(first->SocketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }

    TempDir runtime;
    TempDir exeDir;
    std::optional<SingleInstance> first;
};

TEST_F(Instance, SecondStartHandsOverAndEnds) {
    ASSERT_TRUE(first->Acquire());
    ASSERT_TRUE(first->Listen());
    QSignalSpy raised(&*first, &SingleInstance::RaiseRequested);
    qint64 elapsed = 0;
    EXPECT_EQ(StartSecond(&elapsed), 0);
    EXPECT_LT(elapsed, 1000);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(1000));
    // A second start touches no settings.
    EXPECT_FALSE(std::filesystem::exists(exeDir / "Velmora.INI"));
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
    for (const QByteArray& bytes : {QByteArray("garbage\n"), QByteArray("raise"), QByteArray(100000, 'r'),
                                    QByteArray("raise\nraise\n") + QByteArray(70, 'x'), QByteArray("\0\n", 2),
                                    QByteArray("RAISE\n")}) {
        Send(bytes);
    }
    QTest::qWait(300);
    EXPECT_EQ(raised.count(), 0);
    Send("raise\n");
    EXPECT_TRUE(raised.count() == 1 || raised.wait(1000));
}

TEST_F(Instance, LockIsPerFolderAndFreedWithItsHolder) {
    ASSERT_TRUE(first->Acquire());
    SingleInstance other(QString::fromStdString(runtime.path().string()));
    EXPECT_FALSE(other.Acquire());
    first.reset();
    EXPECT_TRUE(other.Acquire());
}

}  // namespace
}  // namespace velmora
