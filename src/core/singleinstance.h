#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <chrono>

namespace core {

// The name copies of one user in one log-on session meet under. The session
// is XDG_SESSION_ID, or the display when there is none, so copies in other
// log-on sessions (another seat, a remote log-on) do not see each other.
QString UniqueInstanceName(uint userId, const QString& sessionId, const QString& display);

// The name for this process: ZARVELIN_INSTANCE_NAME when set (tests meet
// under names of their own, never the real one), else UniqueInstanceName.
QString InstanceGuardName();

// Where the guard keeps its lock and socket: the user's runtime folder, else
// the temporary folder.
QString InstanceGuardFolder();

// One running copy per log-on session. The first copy holds a lock that the
// system drops when the process ends, however it ends, and listens on a
// local socket; a later copy knocks on that socket to wake the first.
class SingleInstanceGuard : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        First,           // this copy goes on
        AlreadyRunning,  // another copy has been woken; this one ends
        Failed,          // the guard could not be set up
    };

    explicit SingleInstanceGuard(QString name = InstanceGuardName(),
                                 QString folder = InstanceGuardFolder(), QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // Takes the guard or wakes its holder. A holder that has not begun to
    // listen yet is given `patience` before this copy gives up on waking it.
    Outcome acquire(std::chrono::milliseconds patience = std::chrono::seconds(5));

    // Why set-up failed, for the log of a developer; the user sees the
    // fixed message.
    QString errorString() const { return error_; }
    QString socketPath() const;

signals:
    // Another copy was started in this session.
    void wakeUpRequested();

private:
    bool tryLock();
    bool knock() const;
    bool listen();
    void releaseLock();

    QString name_;
    QString folder_;
    QString error_;
    QLocalServer server_;
#ifdef Q_OS_WIN
    void* mutex_ = nullptr;
#else
    int lockFd_ = -1;
#endif
};

}  // namespace core
