#include "core/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace core {

namespace {

const QString kUniqueName = QStringLiteral("NorvexProgrammUniqueString");

// The session id and display become part of a file name.
QString fileNameSafe(QString text) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return text.replace(unsafe, QStringLiteral("_"));
}

}  // namespace

QString UniqueInstanceName(uint userId, const QString& sessionId, const QString& display) {
    QString session = sessionId.trimmed();
    if (session.isEmpty()) session = display.trimmed();
    if (session.isEmpty()) session = QStringLiteral("console");
    return QStringLiteral("%1-%2-%3").arg(kUniqueName).arg(userId).arg(fileNameSafe(session));
}

QString InstanceGuardName() {
    const QString forTests = qEnvironmentVariable("ZARVELIN_INSTANCE_NAME");
    if (!forTests.isEmpty()) return fileNameSafe(forTests);
#ifdef Q_OS_WIN
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return UniqueInstanceName(0, QString::number(session), {});
#else
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return UniqueInstanceName(uint(getuid()), qEnvironmentVariable("XDG_SESSION_ID"), display);
#endif
}

QString InstanceGuardFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return runtime;
    return QDir::tempPath();
}

SingleInstanceGuard::SingleInstanceGuard(QString name, QString folder, QObject* parent)
    : QObject(parent), name_(std::move(name)), folder_(std::move(folder)) {
    // Only this user's copies may knock.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit wakeUpRequested();
        }
    });
}

SingleInstanceGuard::~SingleInstanceGuard() {
    server_.close();
    releaseLock();
}

QString SingleInstanceGuard::socketPath() const {
#ifdef Q_OS_WIN
    return name_;
#else
    return QDir(folder_).filePath(name_);
#endif
}

SingleInstanceGuard::Outcome SingleInstanceGuard::acquire(std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (tryLock()) return listen() ? Outcome::First : Outcome::Failed;
        if (!error_.isEmpty()) return Outcome::Failed;
        // The holder may still be starting and not yet listening.
        if (knock()) return Outcome::AlreadyRunning;
        // A holder that never listens must not keep this copy waiting; the
        // guard is still held, so this copy is the second either way.
        if (deadline.hasExpired()) return Outcome::AlreadyRunning;
        QThread::msleep(50);
    }
}

bool SingleInstanceGuard::knock() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(1000)) return false;
    socket.write("w", 1);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstanceGuard::listen() {
    // A socket left by a copy that was killed: ours now, since we hold the lock.
    QLocalServer::removeServer(socketPath());
    if (server_.listen(socketPath())) return true;
    error_ = server_.errorString();
    releaseLock();
    return false;
}

#ifdef Q_OS_WIN

bool SingleInstanceGuard::tryLock() {
    if (mutex_) return true;
    HANDLE handle = CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(name_.utf16()));
    const DWORD lastError = GetLastError();
    if (!handle) {
        error_ = QStringLiteral("CreateMutex failed: %1").arg(lastError);
        return false;
    }
    if (lastError == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return false;
    }
    mutex_ = handle;
    return true;
}

void SingleInstanceGuard::releaseLock() {
    if (!mutex_) return;
    ReleaseMutex(static_cast<HANDLE>(mutex_));
    CloseHandle(static_cast<HANDLE>(mutex_));
    mutex_ = nullptr;
}

#else

bool SingleInstanceGuard::tryLock() {
    if (lockFd_ >= 0) return true;
    const QByteArray path = QFile::encodeName(socketPath() + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = QStringLiteral("%1: %2").arg(QFile::decodeName(path), qt_error_string(errno));
        return false;
    }
    // The system drops the lock with the process, so a killed copy leaves
    // nothing that blocks the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            error_ = QStringLiteral("%1: %2").arg(QFile::decodeName(path), qt_error_string(error));
        return false;
    }
    lockFd_ = fd;
    return true;
}

void SingleInstanceGuard::releaseLock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);
    lockFd_ = -1;
}

#endif

}  // namespace core
