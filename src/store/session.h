#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/errors.h"
#include "store/dialect.h"
#include "store/schema.h"

struct sqlite3;

namespace store {

class ServerLink;

// Where the machine-wide settings say the server is. The password is not
// among them: the client library finds it in the user's own password file.
struct ServerSettings {
    QString host;  // a name, an address, or the folder of a local socket
    int port = 5432;
    QString database;
    QString user;  // empty: the user logged on to the computer

    // "сервер «host», порт 5432, база данных «zarvelin»", for messages.
    QString describe() const;
};

// Which connection a statement goes to. On the server the in-memory tables
// ("sys", "occ", "res") stay in the program, in a memory database of their
// own; with table files both are one connection.
enum class Place { Store, Memory };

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
    // The text the user reads for a locked record, whatever the engine.
    LockError();
};

// The server cannot be reached: at start-up, or when the connection is
// made again after it was lost.
class ServerUnavailableError : public EngineError {
public:
    using EngineError::EngineError;
};

// A statement meant for one row changed none: another program changed or
// deleted the row in the meantime.
class RowGoneError : public EngineError {
public:
    RowGoneError();
};

// One connection to the store: either the table files of a DB folder, or
// a PostgreSQL server. With table files, each file is its own SQLite
// database, attached read-write (never created) so statements name tables
// without prefixes, and the in-memory tables live in the connection's own
// memory database. On the server, the in-memory tables live in a memory
// database of the program beside the server connection.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Attaches every table file of the folder; a missing or damaged file
    // raises an EngineError that names it.
    void open(const QString& dbFolder);
    // Connects to the server and checks its tables (unless told not to, for
    // the tool that creates them); ServerUnavailableError when it cannot be
    // reached, an EngineError naming what is missing.
    enum class TableCheck { Required, Skipped };
    void openServer(const ServerSettings& server, TableCheck check = TableCheck::Required);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    bool onServer() const { return server_ != nullptr; }
    // The DB folder; empty on the server.
    const QString& folder() const { return folder_; }
    // Where the store is, for messages: the folder, or the server.
    QString location() const;
    // Where a table is, for messages: its file, or the table on the server.
    QString tableLocation(const QString& fileName) const;
    Dialect dialect(Place place = Place::Store) const;
    QSqlDatabase database(Place place = Place::Store) const;
    // The SQLite connection: the table files, or on the server the memory
    // database of the in-memory tables.
    sqlite3* handle() const { return handle_; }

    // A statement of the program's dialect as the engine reads it.
    QString translate(const QString& programSql, Place place = Place::Store) const;
    // Runs one statement of the program's dialect with named parameters
    // (":name" -> value); returns the rows affected.
    int execute(const QString& programSql, const QMap<QString, QVariant>& params = {});
    // Runs a statement meant for exactly one row; RowGoneError when it
    // changed none.
    void executeOneRow(const QString& programSql);
    // Prepares a statement of the program's dialect for binding and running.
    QSqlQuery prepare(const QString& programSql);
    // Prepares a statement already written for the engine of that place.
    QSqlQuery prepareNative(const QString& nativeSql, Place place = Place::Store);
    // Runs a prepared statement, raising a readable EngineError on failure.
    void run(QSqlQuery& query);
    // Runs a statement already written for the engine of that place.
    void runNative(const QString& sql, Place place = Place::Store);
    // Runs a native SELECT with named parameters (":name" -> value) and
    // reads every row straight from the engine.
    FetchResult fetchAll(const QString& nativeSql, const QMap<QString, QVariant>& params,
                         Place place = Place::Store);
    // The same for a SELECT of the program's dialect.
    FetchResult fetch(const QString& programSql, const QMap<QString, QVariant>& params = {}) {
        return fetchAll(translate(programSql), params);
    }

    // The autoincrement value the last insert of this session received.
    qint64 lastInsertId() const;
    // The column that identifies a row of the table in statements.
    QString rowIdSql(const QString& table, Place place) const;

    // Lock conflicts are retried count times, waitMs apart, then reported;
    // the server waits for a lock as long as that altogether.
    void setLockRetry(int count, int waitMs);
    int busyRetriesOfLastWait() const { return busyRetries_; }

    // A write transaction that holds the write locks from its start, so a
    // check and the write it guards see the same rows; on the server, the
    // writers that take one wait for each other. The in-memory tables take
    // part in it. Rolled back unless committed.
    class ImmediateTransaction {
    public:
        explicit ImmediateTransaction(Session& session);
        ~ImmediateTransaction();
        ImmediateTransaction(const ImmediateTransaction&) = delete;
        ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;
        void commit();

    private:
        Session& session_;
        QString localSavepoint_;  // the in-memory tables' part, on the server
        bool open_ = false;
    };

    // A savepoint: nested inside a running transaction, or a deferred
    // transaction of its own that locks only the files it touches (an
    // in-memory table, none). Given a place, it covers only that place's
    // connection. Rolled back unless released.
    class Savepoint {
    public:
        explicit Savepoint(Session& session, std::optional<Place> only = std::nullopt);
        ~Savepoint();
        Savepoint(const Savepoint&) = delete;
        Savepoint& operator=(const Savepoint&) = delete;
        void release();

    private:
        Session& session_;
        QString name_;
        bool local_ = false;
        bool server_ = false;
        bool serverBegan_ = false;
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

    // A failure of a query of either connection, worded for the user.
    [[noreturn]] void raise(const QSqlQuery& query) const;
    // A failure of the SQLite connection, by its result code.
    [[noreturn]] void raiseNative(int code, const QString& text) const;

private:
    static int busyHandler(void* self, int count);

    QString connectionName_;
    QString folder_;
    sqlite3* handle_ = nullptr;
    std::unique_ptr<ServerLink> server_;
    mutable Place lastInsertPlace_ = Place::Store;
    void openLocal(const QString& databaseName);
    void attachTable(const TableDef& def, const QString& path);
    void checkColumns(const TableDef& def, const QString& path);
    bool isMemoryQuery(const QSqlQuery& query) const;
    void noteInsert(const QString& sql, Place place) const;

    int lockRetryCount_ = 15;
    int lockWaitMs_ = 100;
    int busyRetries_ = 0;
    std::function<void()> beforeFetch_;
};

// What the user reads when a change could not be written: the table files
// that are open for reading only, else the DB folder (a change writes a
// journal beside the tables), with the reason.
QString WriteFailureText(const QStringList& readOnlyTables, const QString& folder,
                         bool folderWritable, const QString& engineText);

// Creates one empty table file (used by the build of the shipped tables and
// by test fixtures; the program itself never creates a table file).
void createTableFile(const QString& folder, const TableDef& def);
void createAllTableFiles(const QString& folder);

}  // namespace store
