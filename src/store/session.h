#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/errors.h"
#include "store/schema.h"

struct sqlite3;

namespace store {

// Rows read in one go by Session::fetchAll.
struct FetchResult {
    QStringList names;
    QList<FieldType> declaredTypes;  // from the columns' declared types
    std::vector<QList<QVariant>> rows;
};

// An error of the table engine, worded for the user.
class EngineError : public platform::Error {
public:
    using Error::Error;
};

// Another program held a lock longer than the retries waited.
class LockError : public EngineError {
public:
    using EngineError::EngineError;
};

// A statement meant for one row changed none: another program changed or
// deleted the row in the meantime.
class RowGoneError : public EngineError {
public:
    RowGoneError();
};

// One connection to the table files of a DB folder. Each table file is its
// own SQLite database, attached read-write (never created) so statements
// name tables without prefixes; the in-memory tables live in the
// connection's own memory database.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Attaches every table file of the folder; a missing or damaged file
    // raises an EngineError that names it.
    void open(const QString& dbFolder);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    const QString& folder() const { return folder_; }
    QSqlDatabase database() const;
    sqlite3* handle() const { return handle_; }

    // Runs one statement of the program's dialect; returns the rows affected.
    int execute(const QString& programSql);
    // Runs a statement meant for exactly one row; RowGoneError when it
    // changed none.
    void executeOneRow(const QString& programSql);
    // Prepares a statement of the program's dialect for binding and running.
    QSqlQuery prepare(const QString& programSql);
    // Runs a prepared statement, raising a readable EngineError on failure.
    void run(QSqlQuery& query);
    // Runs plain SQLite text (already translated).
    void runNative(const QString& sql);
    // Runs a native SELECT with named parameters (":name" -> value) and
    // reads every row straight from the engine.
    FetchResult fetchAll(const QString& nativeSql, const QMap<QString, QVariant>& params);

    // The autoincrement value the last insert on this connection received.
    qint64 lastInsertId() const;

    // Lock conflicts are retried count times, waitMs apart, then reported.
    void setLockRetry(int count, int waitMs);
    int busyRetriesOfLastWait() const { return busyRetries_; }

    // A write transaction that holds the write locks from its start, so a
    // check and the write it guards see the same rows. Rolled back unless
    // committed.
    class ImmediateTransaction {
    public:
        explicit ImmediateTransaction(Session& session);
        ~ImmediateTransaction();
        ImmediateTransaction(const ImmediateTransaction&) = delete;
        ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;
        void commit();

    private:
        Session& session_;
        bool open_ = false;
    };

    // A savepoint: nested inside a running transaction, or a deferred
    // transaction of its own that locks only the files it touches (an
    // in-memory table, none). Rolled back unless released.
    class Savepoint {
    public:
        explicit Savepoint(Session& session);
        ~Savepoint();
        Savepoint(const Savepoint&) = delete;
        Savepoint& operator=(const Savepoint&) = delete;
        void release();

    private:
        Session& session_;
        QString name_;
        bool open_ = false;
    };

    // Test seam: runs before every read of rows (fetchAll), so a test can
    // take a lock at exactly that moment.
    void setBeforeFetchHookForTesting(std::function<void()> hook) {
        beforeFetch_ = std::move(hook);
    }

    // In-memory tables.
    bool memoryTableExists(const QString& name);
    void createMemoryTable(const QString& name, const QList<FieldDef>& fields);
    void emptyMemoryTable(const QString& name);
    void dropMemoryTable(const QString& name);

    [[noreturn]] void raise(const QSqlError& error) const;
    [[noreturn]] void raiseNative(int code, const QString& text) const;

private:
    static int busyHandler(void* self, int count);

    QString connectionName_;
    QString folder_;
    sqlite3* handle_ = nullptr;
    void attachTable(const TableDef& def, const QString& path);
    void checkColumns(const TableDef& def, const QString& path);

    int lockRetryCount_ = 15;
    int lockWaitMs_ = 100;
    int busyRetries_ = 0;
    std::function<void()> beforeFetch_;
};

// Creates one empty table file (used by the build of the shipped tables and
// by test fixtures; the program itself never creates a table file).
// What the user reads when a change could not be written: the table files
// that are open for reading only, else the DB folder (a change writes a
// journal beside the tables), with the reason.
QString WriteFailureText(const QStringList& readOnlyTables, const QString& folder,
                         bool folderWritable, const QString& engineText);

void createTableFile(const QString& folder, const TableDef& def);
void createAllTableFiles(const QString& folder);

}  // namespace store
