#include "store/serverlink.h"

#include <libpq-fe.h>

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include "store/dialect.h"
#include "store/schema.h"

namespace store {

namespace {

// How long a statement may run before the server stops it: the longest the
// program ever waits for an answer.
constexpr int kStatementTimeoutMs = 30000;

PGconn* connectionOf(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver declares the handle by the name of libpq's struct.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// The first line of the server's message, without its "ERROR:" and the
// SQLSTATE the driver appends.
QString serverReason(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty()) text = error.driverText();
    const qsizetype code =
        text.lastIndexOf(QLatin1String("(") + error.nativeErrorCode() + QLatin1Char(')'));
    if (!error.nativeErrorCode().isEmpty() && code >= 0) text.truncate(code);
    text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* prefix : {"ERROR:", "FATAL:", "ОШИБКА:", "ВАЖНО:"}) {
        if (text.startsWith(QLatin1String(prefix))) {
            text = text.mid(qsizetype(qstrlen(prefix))).trimmed();
            break;
        }
    }
    return text.isEmpty() ? error.text().simplified() : text;
}

// The connection is gone: the socket is closed, or the server said it is
// closing it (shut down, restarted, or the backend terminated) before the
// client library noticed the socket close.
bool connectionLost(const QSqlError& error, const PGconn* conn) {
    const QString code = error.nativeErrorCode();
    return !conn || PQstatus(conn) != CONNECTION_OK || code.startsWith(QLatin1String("08")) ||
           code.startsWith(QLatin1String("57P"));
}

// A server restarted while the program stood idle has closed the socket:
// reading what waits on it tells, without a round trip, so the next change
// goes over a new connection instead of failing. The first read may take
// the server's farewell message, the second meets the closed socket.
bool stillOpen(PGconn* conn) {
    for (int read = 0; read < 2; ++read)
        if (PQconsumeInput(conn) == 0) return false;
    return PQstatus(conn) == CONNECTION_OK;
}

// The server stores no character with the code 0, and a statement would end
// at it: refused before it is sent, in words.
void refuseZeroCharacter(const QString& text) {
    if (text.contains(QChar(0)))
        throw EngineError(QStringLiteral(
            "Изменения не сохранены: текст содержит недопустимый управляющий символ (код U+0000), "
            "который сервер базы данных не хранит. Удалите его и повторите ввод."));
}

QString withHint(const QString& reason) {
    if (reason.contains(QLatin1String("password")) || reason.contains(QLatin1String("парол")))
        return reason + QStringLiteral(
                            ". Пароль пользователя сервера хранится в его файле паролей "
                            "PostgreSQL (~/.pgpass, в Windows %APPDATA%\\postgresql\\pgpass.conf)");
    if (reason.contains(QLatin1String("does not exist")) ||
        reason.contains(QLatin1String("не существует")))
        return reason + QStringLiteral(
                            ". Базу данных и таблицы на сервере создаёт программа "
                            "zarvelin-dbserver (см. справку)");
    return reason;
}

}  // namespace

QString ServerSettings::describe() const {
    QString text = QStringLiteral("сервер «%1», порт %2").arg(host).arg(port);
    if (!database.isEmpty()) text += QStringLiteral(", база данных «%1»").arg(database);
    if (!user.isEmpty()) text += QStringLiteral(", пользователь «%1»").arg(user);
    return text;
}

ServerLink::ServerLink(ServerSettings settings, QString connectionName)
    : settings_(std::move(settings)), connectionName_(std::move(connectionName)) {}

ServerLink::~ServerLink() {
    if (!QSqlDatabase::contains(connectionName_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase ServerLink::database() const {
    return QSqlDatabase::database(connectionName_, false);
}

void ServerLink::open() {
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? database()
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    if (!db.isValid())
        throw ServerUnavailableError(QStringLiteral(
            "Для работы с сервером базы данных нужен драйвер PostgreSQL библиотеки Qt "
            "(пакет libqt6sql6-psql), а он не установлен."));
    db.close();
    db.setHostName(settings_.host);
    db.setPort(settings_.port);
    db.setDatabaseName(settings_.database);
    db.setUserName(settings_.user);
    // A server that does not answer is given up in seconds, also in the
    // middle of the work.
    db.setConnectOptions(
        QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=10;keepalives_interval=3;"
                       "keepalives_count=3;application_name=Zarvelin"));
    if (!db.open())
        throw ServerUnavailableError(
            QStringLiteral("Нет связи с сервером базы данных (%1): %2. Проверьте, что сервер "
                           "запущен и доступен по сети.")
                .arg(settings_.describe(), withHint(serverReason(db.lastError()))));
    lost_ = false;
    inTransaction_ = false;
    applySessionSettings();
}

void ServerLink::connect() {
    try {
        open();
    } catch (const ServerUnavailableError& e) {
        throw ServerUnavailableError(QStringLiteral("Не могу открыть базу данных! ") + e.message());
    }
}

void ServerLink::applySessionSettings() {
    QSqlQuery set(database());
    const QStringList statements = {
        QStringLiteral("SET lock_timeout = %1").arg(lockTimeoutMs_),
        QStringLiteral("SET statement_timeout = %1").arg(kStatementTimeoutMs),
        QStringLiteral("SET standard_conforming_strings = on"),
        QStringLiteral("SET client_min_messages = warning"),
    };
    for (const QString& sql : statements)
        if (!set.exec(sql)) raise(set.lastError());
}

void ServerLink::setLockTimeout(int ms) {
    lockTimeoutMs_ = std::max(ms, 1);
    if (lost_ || !database().isOpen()) return;
    QSqlQuery set(database());
    if (!set.exec(QStringLiteral("SET lock_timeout = %1").arg(lockTimeoutMs_)))
        raise(set.lastError());
}

void ServerLink::ensureConnected() {
    if (inTransaction_) return;
    PGconn* conn = connectionOf(database());
    if (!lost_ && conn && stillOpen(conn)) return;
    open();
}

void ServerLink::checkSchema() {
    QMap<QString, QSet<QString>> columns;
    const FetchResult present =
        fetch(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                             "WHERE table_schema = current_schema()"),
              {});
    for (const QList<QVariant>& row : present.rows)
        columns[row.value(0).toString()].insert(row.value(1).toString());
    for (const TableDef& def : tableDefs()) {
        const auto table = columns.constFind(def.sqlName.toLower());
        if (table == columns.cend())
            throw EngineError(
                QStringLiteral("На сервере базы данных (%1) нет таблицы \"%2\": таблицы "
                               "программы на нём не созданы. Их создаёт программа "
                               "zarvelin-dbserver (см. справку).")
                    .arg(settings_.describe(), def.sqlName));
        for (const FieldDef& field : def.fields)
            if (!table->contains(field.name.toLower()))
                throw EngineError(QStringLiteral("В таблице \"%1\" на сервере базы данных (%2) нет "
                                                 "поля \"%3\": таблица повреждена или создана "
                                                 "другой программой.")
                                      .arg(def.sqlName, settings_.describe(), field.name));
    }
    const FetchResult collations =
        fetch(QStringLiteral("SELECT collname FROM pg_collation WHERE collname IN ('%1', '%2')")
                  .arg(QLatin1String(kServerRussian), QLatin1String(kServerRussianNoCase)),
              {});
    for (const char* name : {kServerRussian, kServerRussianNoCase}) {
        const bool found =
            std::any_of(collations.rows.cbegin(), collations.rows.cend(),
                        [name](const QList<QVariant>& row) { return row.value(0) == name; });
        if (!found)
            throw EngineError(QStringLiteral("На сервере базы данных (%1) нет русской сортировки "
                                             "\"%2\". Её создаёт программа zarvelin-dbserver "
                                             "вместе с таблицами (см. справку).")
                                  .arg(settings_.describe(), QLatin1String(name)));
    }
}

int ServerLink::exec(const QString& sql) {
    refuseZeroCharacter(sql);
    ensureConnected();
    QSqlQuery query(database());
    if (!query.exec(sql)) raise(query.lastError());
    return query.numRowsAffected();
}

void ServerLink::run(QSqlQuery& query) {
    for (const QVariant& value : query.boundValues())
        if (value.typeId() == QMetaType::QString) refuseZeroCharacter(value.toString());
    if (!query.exec()) raise(query.lastError());
}

FetchResult ServerLink::fetch(const QString& sql, const QMap<QString, QVariant>& params) {
    const QString text = bindLiterals(sql, params);
    refuseZeroCharacter(text);
    for (int attempt = 1;; ++attempt) {
        ensureConnected();
        QSqlQuery query(database());
        query.setForwardOnly(true);
        if (query.exec(text)) {
            FetchResult result;
            const QSqlRecord record = query.record();
            const int columns = record.count();
            for (int c = 0; c < columns; ++c) {
                result.names.append(schemaSpelling(record.fieldName(c)));
                switch (record.field(c).metaType().id()) {
                    case QMetaType::Int:
                    case QMetaType::LongLong:
                    case QMetaType::Short:
                    case QMetaType::Bool:
                        result.declaredTypes.append(FieldType::Integer);
                        break;
                    default:
                        result.declaredTypes.append(FieldType::Text);
                }
            }
            while (query.next()) {
                QList<QVariant> row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) {
                    QVariant v = query.value(c);
                    // The values read as the table files give them.
                    if (v.isNull()) {
                        v = QVariant();
                    } else if (result.declaredTypes[c] == FieldType::Integer) {
                        v = v.toLongLong();
                    }
                    row.append(std::move(v));
                }
                result.rows.push_back(std::move(row));
            }
            if (query.lastError().isValid()) raise(query.lastError());
            return result;
        }
        // A read is safe to repeat once over a connection made again: the
        // server may have been restarted while the program stood idle.
        if (attempt == 1 && !inTransaction_ &&
            connectionLost(query.lastError(), connectionOf(database()))) {
            lost_ = true;
            continue;
        }
        raise(query.lastError());
    }
}

qint64 ServerLink::lastInsertId() {
    if (lost_) return 0;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT lastval()")) || !query.next()) return 0;
    return query.value(0).toLongLong();
}

void ServerLink::begin() {
    exec(QStringLiteral("BEGIN"));
    inTransaction_ = true;
}

void ServerLink::commit() {
    const PGconn* conn = connectionOf(database());
    if (conn && PQtransactionStatus(conn) == PQTRANS_INERROR) {
        // The server would answer COMMIT by rolling back without an error.
        rollback();
        throw EngineError(QStringLiteral(
            "Изменения не сохранены: сервер базы данных отменил их из-за ошибки в середине "
            "действия. Повторите действие."));
    }
    QSqlQuery query(database());
    const bool committed = query.exec(QStringLiteral("COMMIT"));
    inTransaction_ = false;
    if (!committed) raise(query.lastError(), true);
}

void ServerLink::rollback() {
    inTransaction_ = false;
    const PGconn* conn = connectionOf(database());
    if (lost_ || !conn || PQstatus(conn) != CONNECTION_OK) return;
    QSqlQuery query(database());
    query.exec(QStringLiteral("ROLLBACK"));
}

void ServerLink::raise(const QSqlError& error, bool committing) {
    const QString code = error.nativeErrorCode();
    const QString reason = serverReason(error);
    if (connectionLost(error, connectionOf(database()))) {
        lost_ = true;
        inTransaction_ = false;
        if (committing)
            throw EngineError(
                QStringLiteral("Связь с сервером базы данных (%1) прервалась, когда изменения "
                               "сохранялись (%2): сохранены ли они, неизвестно. Когда связь "
                               "восстановится, откройте список заново и проверьте их.")
                    .arg(settings_.describe(), reason));
        throw EngineError(
            QStringLiteral("Связь с сервером базы данных (%1) прервалась (%2). Действие не "
                           "выполнено, его изменения не сохранены. Проверьте, что сервер "
                           "запущен и доступен по сети, и повторите действие.")
                .arg(settings_.describe(), reason));
    }
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") ||
        code == QLatin1String("40001"))
        throw LockError();
    if (code == QLatin1String("57014"))
        throw EngineError(
            QStringLiteral("Сервер базы данных (%1) не ответил вовремя, и действие прервано: "
                           "изменения не сохранены. Повторите действие позже.")
                .arg(settings_.describe()));
    if (code == QLatin1String("42501"))
        throw EngineError(
            QStringLiteral("Изменения не сохранены: сервер базы данных (%1) не разрешает это "
                           "действие (%2). Попросите того, кто обслуживает сервер, выдать "
                           "пользователю права на таблицы программы.")
                .arg(settings_.describe(), reason));
    const QString constraint = describeConstraintFailure(reason);
    if (!constraint.isEmpty()) throw EngineError(constraint);
    throw EngineError(QStringLiteral("Ошибка базы данных: %1").arg(reason));
}

}  // namespace store
