#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "store/session.h"

namespace store {

// The session's connection to a PostgreSQL server through Qt's QPSQL
// driver: statements, the mapping of the server's errors to the program's
// messages, transactions, and a connection made again after it was lost.
class ServerLink {
public:
    ServerLink(ServerSettings settings, QString connectionName);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Connects and sets the session up; ServerUnavailableError when the
    // server cannot be reached.
    void connect();
    // Every table with every field, and the collations the statements use.
    void checkSchema();
    const ServerSettings& settings() const { return settings_; }
    QSqlDatabase database() const;

    // Before a statement outside a transaction: a connection lost earlier
    // is made again.
    void ensureConnected();
    void setLockTimeout(int ms);

    // One statement without bound values; the rows it changed.
    int exec(const QString& sql);
    void run(QSqlQuery& query);
    FetchResult fetch(const QString& sql, const QMap<QString, QVariant>& params);
    qint64 lastInsertId();

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    [[noreturn]] void raise(const QSqlError& error, bool committing = false);

private:
    void applySessionSettings();
    void open();

    ServerSettings settings_;
    QString connectionName_;
    int lockTimeoutMs_ = 1500;
    bool inTransaction_ = false;
    bool lost_ = false;
};

}  // namespace store
