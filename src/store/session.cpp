#include "store/session.h"

#include <sqlite3.h>

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <memory>

#include "store/collation.h"
#include "store/dialect.h"
#include "store/quote.h"
#include "store/serverlink.h"

namespace store {

namespace {

QString attachName(const TableDef& def) {
    return QStringLiteral("f_") + def.sqlName;
}

QString engineText(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty()) text = error.driverText();
    return text;
}

}  // namespace

Session::Session() {
    static QAtomicInt counter;
    connectionName_ = QStringLiteral("NorvexSes_%1").arg(counter.fetchAndAddRelaxed(1));
}

Session::~Session() {
    close();
}

QSqlDatabase Session::database(Place place) const {
    if (server_ && place == Place::Store) return server_->database();
    return QSqlDatabase::database(connectionName_, false);
}

namespace {

bool isLockCode(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int nativeCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : SQLITE_ERROR;
}

// Rounds of the lock retries at start-up: another copy that writes
// continuously releases its lock between writes.
constexpr int kOpenLockRounds = 4;

}  // namespace

LockError::LockError()
    : EngineError(QStringLiteral("Запись заблокирована другой программой, работающей с той же "
                                 "папкой DB. Повторите действие позже.")) {}

RowGoneError::RowGoneError()
    : EngineError(QStringLiteral("Запись была удалена или изменена другой программой, работающей "
                                 "с той же папкой DB. Список обновлён: проверьте его и повторите "
                                 "действие.")) {}

void Session::openLocal(const QString& databaseName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open()) {
        const QString text = engineText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw EngineError(QStringLiteral("Не удалось запустить ядро базы данных: %1").arg(text));
    }
    const QVariant h = db.driver()->handle();
    handle_ = *static_cast<sqlite3* const*>(h.data());
    if (!registerCollations(handle_))
        throw EngineError(QStringLiteral("Не удалось зарегистрировать русскую сортировку."));
    sqlite3_busy_handler(handle_, &Session::busyHandler, this);
    runNative(QStringLiteral("PRAGMA temp_store = MEMORY"), Place::Memory);
}

void Session::open(const QString& dbFolder) {
    close();
    folder_ = dbFolder;
    try {
        openLocal(QStringLiteral(":memory:"));
        const QDir dir(dbFolder);
        for (const TableDef& def : tableDefs()) {
            const QString path = dir.filePath(def.fileName);
            if (!QFileInfo(path).isFile())
                throw EngineError(QStringLiteral("Не найден файл таблицы \"%1\".")
                                      .arg(QDir::toNativeSeparators(path)));
            attachTable(def, path);
            checkColumns(def, path);
        }
    } catch (...) {
        close();
        throw;
    }
}

void Session::openServer(const ServerSettings& server, TableCheck check) {
    close();
    try {
        openLocal(QStringLiteral(":memory:"));
        server_ = std::make_unique<ServerLink>(server, connectionName_ + QStringLiteral("_server"));
        server_->setLockTimeout(lockRetryCount_ * lockWaitMs_);
        server_->connect();
        if (check == TableCheck::Required) server_->checkSchema();
    } catch (...) {
        close();
        throw;
    }
}

QString Session::location() const {
    if (server_) return server_->settings().describe();
    return QDir::toNativeSeparators(folder_);
}

QString Session::tableLocation(const QString& fileName) const {
    if (server_)
        return QStringLiteral("%1 на сервере базы данных (%2)")
            .arg(QFileInfo(fileName).completeBaseName(), server_->settings().describe());
    return QDir::toNativeSeparators(QDir(folder_).filePath(fileName));
}

Dialect Session::dialect(Place place) const {
    return server_ && place == Place::Store ? Dialect::Postgres : Dialect::SQLite;
}

QString Session::translate(const QString& programSql, Place place) const {
    return translateSql(programSql, dialect(place));
}

QString Session::rowIdSql(const QString& table, Place place) const {
    if (dialect(place) == Dialect::SQLite) return QStringLiteral("rowid");
    // Every server table has a key: its autoincrement field, or a hidden one.
    const TableDef* def = findTable(table);
    const FieldDef* key = def ? autoIncField(*def) : nullptr;
    return nameSql(Dialect::Postgres, key ? key->name : QStringLiteral("__rowid"));
}

void Session::attachTable(const TableDef& def, const QString& path) {
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=rw");
    const QString schema = quoteName(attachName(def));
    for (int round = 1;; ++round) {
        QSqlQuery attach(database());
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
        attach.addBindValue(uri);
        int code = SQLITE_OK;
        QString reason;
        bool attached = false;
        if (!attach.exec()) {
            code = nativeCode(attach.lastError());
            reason = engineText(attach.lastError());
        } else {
            attached = true;
            QSqlQuery check(database());
            if (!check.exec(
                    QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND "
                                   "name = '%2' COLLATE NOCASE")
                        .arg(schema, def.sqlName))) {
                code = nativeCode(check.lastError());
                reason = engineText(check.lastError());
            } else if (!check.next() || check.value(0).toInt() != 1) {
                reason = QStringLiteral("нет таблицы %1").arg(def.sqlName);
            } else {
                return;
            }
        }
        if (attached) {
            QSqlQuery detach(database());
            detach.exec(QStringLiteral("DETACH DATABASE ") + schema);
        }
        if (isLockCode(code) || reason.contains(QLatin1String("locked"))) {
            // A lock is no damage: wait for the writer as any other lock.
            if (round < kOpenLockRounds) continue;
            throw LockError(
                QStringLiteral("Файл таблицы \"%1\" занят другой программой, работающей с той же "
                               "папкой DB. Повторите попытку позже.")
                    .arg(QDir::toNativeSeparators(path)));
        }
        throw EngineError(
            QStringLiteral("Файл таблицы \"%1\" повреждён или не может быть открыт: %2")
                .arg(QDir::toNativeSeparators(path), reason));
    }
}

void Session::checkColumns(const TableDef& def, const QString& path) {
    const FetchResult info = fetchAll(QStringLiteral("SELECT name FROM pragma_table_info(%1, %2)")
                                          .arg(sqlQuote(def.sqlName), sqlQuote(attachName(def))),
                                      {});
    QStringList present;
    for (const QList<QVariant>& row : info.rows) present.append(row.value(0).toString());
    for (const FieldDef& field : def.fields) {
        if (present.contains(field.name, Qt::CaseInsensitive)) continue;
        throw EngineError(
            QStringLiteral("В файле таблицы \"%1\" нет поля \"%2\": файл повреждён или "
                           "создан другой программой.")
                .arg(QDir::toNativeSeparators(path), field.name));
    }
}

void Session::close() {
    server_.reset();
    if (!QSqlDatabase::contains(connectionName_)) {
        handle_ = nullptr;
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    handle_ = nullptr;
}

void Session::raise(const QSqlQuery& query) const {
    if (server_ && !isMemoryQuery(query)) server_->raise(query.lastError());
    raiseNative(nativeCode(query.lastError()), engineText(query.lastError()));
}

bool Session::isMemoryQuery(const QSqlQuery& query) const {
    return query.driver() == QSqlDatabase::database(connectionName_, false).driver();
}

void Session::noteInsert(const QString& sql, Place place) const {
    if (sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
        lastInsertPlace_ = place;
}

QString WriteFailureText(const QStringList& readOnlyTables, const QString& folder,
                         bool folderWritable, const QString& engineText) {
    const QString advice = QStringLiteral(
        " Попросите того, кто обслуживает компьютер, разрешить запись (см. справку, раздел "
        "«Где хранятся данные»).");
    if (!readOnlyTables.isEmpty()) {
        QStringList quoted;
        for (const QString& path : readOnlyTables)
            quoted << u'"' + QDir::toNativeSeparators(path) + u'"';
        return (readOnlyTables.size() == 1
                    ? QStringLiteral("Изменения не сохранены: нет права записи в файл таблицы %1.")
                    : QStringLiteral("Изменения не сохранены: нет права записи в файлы таблиц %1."))
                   .arg(quoted.join(QStringLiteral(", "))) +
               advice;
    }
    const QString where = QDir::toNativeSeparators(folder);
    if (!folderWritable)
        return QStringLiteral(
                   "Изменения не сохранены: нет права записи в папку \"%1\", где рядом "
                   "с таблицами создаётся журнал изменений.")
                   .arg(where) +
               advice;
    return QStringLiteral(
               "Изменения не сохранены: не удаётся записать в папку \"%1\" или в файлы "
               "таблиц в ней (%2).")
               .arg(where, engineText) +
           advice;
}

void Session::raiseNative(int code, const QString& text) const {
    const int primary = code & 0xFF;
    if (handle_ && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN ||
                    primary == SQLITE_PERM || primary == SQLITE_IOERR)) {
        QStringList readOnly;
        for (const TableDef& def : tableDefs())
            if (sqlite3_db_readonly(handle_, attachName(def).toUtf8().constData()) == 1)
                readOnly << QDir(folder_).filePath(def.fileName);
        throw EngineError(
            WriteFailureText(readOnly, folder_, QFileInfo(folder_).isWritable(), text));
    }
    if (isLockCode(code) || text.contains(QLatin1String("locked"))) throw LockError();
    const QString constraint = describeConstraintFailure(text);
    if (!constraint.isEmpty()) throw EngineError(constraint);
    throw EngineError(QStringLiteral("Ошибка базы данных: %1").arg(text));
}

int Session::execute(const QString& programSql, const QMap<QString, QVariant>& params) {
    if (!isOpen()) throw EngineError(QStringLiteral("База данных не открыта."));
    if (server_) {
        // Values go in as literals: one round trip to the server.
        const QString sql = bindLiterals(translate(programSql), params);
        busyRetries_ = 0;
        const int rows = server_->exec(sql);
        noteInsert(sql, Place::Store);
        return rows;
    }
    QSqlQuery query = prepare(programSql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString placeholder = QLatin1Char(':') + it.key();
        if (programSql.contains(placeholder)) query.bindValue(placeholder, it.value());
    }
    run(query);
    return query.numRowsAffected();
}

void Session::executeOneRow(const QString& programSql) {
    if (execute(programSql) == 0) throw RowGoneError();
}

QSqlQuery Session::prepare(const QString& programSql) {
    return prepareNative(translate(programSql));
}

QSqlQuery Session::prepareNative(const QString& nativeSql, Place place) {
    if (!isOpen()) throw EngineError(QStringLiteral("База данных не открыта."));
    if (server_ && place == Place::Store) server_->ensureConnected();
    QSqlQuery query(database(place));
    query.setForwardOnly(true);
    if (!query.prepare(nativeSql)) raise(query);
    return query;
}

void Session::run(QSqlQuery& query) {
    busyRetries_ = 0;
    const bool onServer = server_ && !isMemoryQuery(query);
    if (onServer)
        server_->run(query);
    else if (!query.exec())
        raise(query);
    noteInsert(query.lastQuery(), onServer ? Place::Store : Place::Memory);
}

void Session::runNative(const QString& sql, Place place) {
    if (server_ && place == Place::Store) {
        server_->exec(sql);
        noteInsert(sql, place);
        return;
    }
    QSqlQuery query(database(place));
    if (!query.exec(sql)) raise(query);
    noteInsert(sql, place);
}

FetchResult Session::fetchAll(const QString& nativeSql, const QMap<QString, QVariant>& params,
                              Place place) {
    if (!isOpen()) throw EngineError(QStringLiteral("База данных не открыта."));
    if (beforeFetch_) beforeFetch_();
    if (server_ && place == Place::Store) return server_->fetch(nativeSql, params);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = nativeSql.toUtf8();
    if (sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        raiseNative(sqlite3_errcode(handle_), QString::fromUtf8(sqlite3_errmsg(handle_)));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, &sqlite3_finalize);

    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const int index =
            sqlite3_bind_parameter_index(stmt, (QLatin1Char(':') + it.key()).toUtf8().constData());
        if (index == 0) continue;
        const QVariant& v = it.value();
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                sqlite3_bind_int64(stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(stmt, index, v.toDouble());
                break;
            default:
                if (v.isNull()) {
                    sqlite3_bind_null(stmt, index);
                } else {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                      SQLITE_TRANSIENT);
                }
        }
    }

    FetchResult result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        result.names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        const QByteArray declared = QByteArray(sqlite3_column_decltype(stmt, c)).toUpper();
        result.declaredTypes.append(declared.contains("INT") ? FieldType::Integer
                                                             : FieldType::Text);
    }
    busyRetries_ = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row.append(qlonglong(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row.append(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_NULL:
                    row.append(QVariant());
                    break;
                default:
                    row.append(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                        sqlite3_column_bytes(stmt, c)));
            }
        }
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) raiseNative(rc, QString::fromUtf8(sqlite3_errmsg(handle_)));
    return result;
}

qint64 Session::lastInsertId() const {
    if (server_ && lastInsertPlace_ == Place::Store) return server_->lastInsertId();
    return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}

void Session::setLockRetry(int count, int waitMs) {
    lockRetryCount_ = count;
    lockWaitMs_ = waitMs;
    if (server_) server_->setLockTimeout(count * waitMs);
}

int Session::busyHandler(void* self, int count) {
    auto* session = static_cast<Session*>(self);
    if (count >= session->lockRetryCount_) return 0;
    session->busyRetries_ = count + 1;
    sqlite3_sleep(session->lockWaitMs_);
    return 1;
}

namespace {

QString nextSavepointName() {
    static QAtomicInt counter;
    return QStringLiteral("sp_%1").arg(counter.fetchAndAddRelaxed(1));
}

// One key for every writer of the program that must see the rows as they
// stand until it commits.
constexpr const char* kWritersLock = "SELECT pg_advisory_xact_lock(1483262046)";

}  // namespace

Session::ImmediateTransaction::ImmediateTransaction(Session& session) : session_(session) {
    if (!session_.server_) {
        session_.runNative(QStringLiteral("BEGIN IMMEDIATE"));
        open_ = true;
        return;
    }
    ServerLink& server = *session_.server_;
    server.begin();
    open_ = true;
    try {
        server.exec(QLatin1String(kWritersLock));
        localSavepoint_ = nextSavepointName();
        session_.runNative(QStringLiteral("SAVEPOINT ") + localSavepoint_, Place::Memory);
    } catch (...) {
        server.rollback();
        open_ = false;
        throw;
    }
}

Session::ImmediateTransaction::~ImmediateTransaction() {
    if (!open_) return;
    if (session_.server_) {
        session_.server_->rollback();
        if (localSavepoint_.isEmpty()) return;
        QSqlQuery undo(session_.database(Place::Memory));
        undo.exec(QStringLiteral("ROLLBACK TO ") + localSavepoint_);
        undo.exec(QStringLiteral("RELEASE ") + localSavepoint_);
        return;
    }
    QSqlQuery rollback(session_.database());
    rollback.exec(QStringLiteral("ROLLBACK"));
}

void Session::ImmediateTransaction::commit() {
    if (session_.server_) {
        // The server first: when it fails, the in-memory tables go back too.
        session_.server_->commit();
        open_ = false;
        session_.runNative(QStringLiteral("RELEASE ") + localSavepoint_, Place::Memory);
        return;
    }
    session_.runNative(QStringLiteral("COMMIT"));
    open_ = false;
}

Session::Savepoint::Savepoint(Session& session, std::optional<Place> only)
    : session_(session), name_(nextSavepointName()) {
    local_ = !session_.server_ || !only || *only == Place::Memory;
    server_ = session_.server_ && (!only || *only == Place::Store);
    if (server_) {
        ServerLink& server = *session_.server_;
        if (server.inTransaction()) {
            server.exec(QStringLiteral("SAVEPOINT ") + name_);
        } else {
            server.begin();
            serverBegan_ = true;
        }
    }
    if (local_) {
        try {
            session_.runNative(QStringLiteral("SAVEPOINT ") + name_, Place::Memory);
        } catch (...) {
            if (serverBegan_) session_.server_->rollback();
            throw;
        }
    }
    open_ = true;
}

Session::Savepoint::~Savepoint() {
    if (!open_) return;
    if (server_ && session_.server_) {
        if (serverBegan_) {
            session_.server_->rollback();
        } else if (session_.server_->inTransaction()) {
            QSqlQuery undo(session_.database());
            undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
            undo.exec(QStringLiteral("RELEASE SAVEPOINT ") + name_);
        }
    }
    if (local_) {
        QSqlQuery undo(session_.database(Place::Memory));
        undo.exec(QStringLiteral("ROLLBACK TO ") + name_);
        undo.exec(QStringLiteral("RELEASE ") + name_);
    }
}

void Session::Savepoint::release() {
    if (server_) {
        if (serverBegan_)
            session_.server_->commit();
        else
            session_.server_->exec(QStringLiteral("RELEASE SAVEPOINT ") + name_);
        server_ = false;
    }
    if (local_) session_.runNative(QStringLiteral("RELEASE ") + name_, Place::Memory);
    open_ = false;
}

bool Session::memoryTableExists(const QString& name) {
    QSqlQuery query(database(Place::Memory));
    query.prepare(
        QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = ? "
                       "COLLATE NOCASE"));
    query.addBindValue(name);
    if (!query.exec() || !query.next()) raise(query);
    return query.value(0).toInt() > 0;
}

void Session::createMemoryTable(const QString& name, const QList<FieldDef>& fields) {
    runNative(createTableSql(QStringLiteral("main"), name, fields), Place::Memory);
}

void Session::emptyMemoryTable(const QString& name) {
    runNative(QStringLiteral("DELETE FROM main.") + quoteName(name), Place::Memory);
}

void Session::dropMemoryTable(const QString& name) {
    runNative(QStringLiteral("DROP TABLE main.") + quoteName(name), Place::Memory);
}

void createTableFile(const QString& folder, const TableDef& def) {
    const QString path = QDir(folder).filePath(def.fileName);
    sqlite3* db = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw EngineError(
            QStringLiteral("Не удалось создать файл таблицы \"%1\": %2").arg(path, text));
    }
    registerCollations(db);
    QStringList statements{createTableSql(QStringLiteral("main"), def.sqlName, def.fields)};
    statements += createIndexSql(QStringLiteral("main"), def);
    for (const QString& sql : statements) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            sqlite3_close(db);
            throw EngineError(
                QStringLiteral("Не удалось создать таблицу \"%1\": %2").arg(path, text));
        }
    }
    sqlite3_close(db);
}

void createAllTableFiles(const QString& folder) {
    QDir().mkpath(folder);
    for (const TableDef& def : tableDefs()) createTableFile(folder, def);
}

}  // namespace store
