#pragma once

// One running instance per user login. The first start holds a lock file in
// a private folder of the user (ChooseInstanceFolder: the same one from any
// start folder) and, once its main window shows, takes requests on a local
// socket beside it that only the same user can reach. A later start finds the
// lock held, asks the first to come to the front (and to load the file it was
// given, by its absolute path) and ends. Where that folder
// may not be used (someone else owns it), there is no hand-over: every start
// runs as the first.

#include "core/system/message.h"
#include "core/system/posixfile.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace velmora {

inline constexpr const char* kInstanceTag = "__OSTRAND_APPLICATION_TAG";

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder`: where the lock and the socket live, made a private folder by Acquire.
    explicit SingleInstance(QString folder = DefaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // ChooseInstanceFolder for this process.
    static QString DefaultFolder();

    // True when this process is the first instance: it now holds the lock, or
    // there is no lock to hold (see Refusal). Needs no application object, so a
    // second start ends before any window system is touched.
    bool Acquire();

    // Why the folder may not be used, after an Acquire that refused it.
    const std::optional<Message>& Refusal() const { return m_refusal; }

    // Asks the instance that holds the lock to come to the front, and to load
    // `file` when one is given (relative to this process's working folder).
    // False when none answered (it has no window yet) or the path cannot be
    // sent: the caller ends silently anyway.
    bool HandOver(const QString& file = QString()) const;

    // Starts taking requests, when this process holds the lock: the running
    // instance is now tagged. Needs the application object.
    bool Listen();

    QString SocketPath() const;

signals:
    void RaiseRequested();
    // A second start's file, as an absolute path: to be loaded, then the window raised.
    void OpenRequested(const QString& path);

private:
    void Accept();
    void Take(const std::string& received);

    QString m_folder;
    UniqueFd m_lock;  // the instance lock held, once Acquire has it
    std::optional<Message> m_refusal;
    UniqueFd m_listener;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace velmora
