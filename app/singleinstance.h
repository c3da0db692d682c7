#pragma once

// One running instance per user login. The first start holds a lock file in
// the user's private runtime folder and, once its main window shows, takes
// requests on a local socket beside it that only the same user can reach.
// A later start finds the lock held, asks the first to come to the front
// and ends.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace velmora {

inline constexpr const char* kInstanceTag = "__OSTRAND_APPLICATION_TAG";

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder`: where the lock and the socket live; the user's runtime folder by default.
    explicit SingleInstance(QString folder = DefaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString DefaultFolder();

    // True when this process now holds the lock: it is the first instance.
    // Needs no application object, so a second start ends before any window
    // system is touched.
    bool Acquire();

    // Asks the instance that holds the lock to come to the front. False when
    // none answered (it has no window yet): the caller ends silently anyway.
    bool HandOver() const;

    // Starts taking requests: the running instance is now tagged. Needs the
    // application object.
    bool Listen();

    QString SocketPath() const;

signals:
    void RaiseRequested();

private:
    void Accept();

    QString folder_;
    int lockFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace velmora
