#include "register/subjecttransfer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "core/datamodule.h"
#include "store/dataset.h"
#include "store/dialect.h"
#include "store/quote.h"

namespace shell {

namespace {

// The clipboard is open only while one operation runs.
class ClosedAfterwards {
public:
    explicit ClosedAfterwards(store::Dataset& dataset) : dataset_(dataset) {}
    ~ClosedAfterwards() { dataset_.close(); }
    ClosedAfterwards(const ClosedAfterwards&) = delete;
    ClosedAfterwards& operator=(const ClosedAfterwards&) = delete;

private:
    store::Dataset& dataset_;
};

// ID_USER and ID_DBUSER stay behind.
constexpr int kFirstClipboardField = 2;

// An empty clipboard with the fields of the subject list from the third on.
void prepareClipboard(core::TNorvex_DataModule& dm) {
    store::Table& clipboard = dm.Copy_Table;
    clipboard.close();
    if (clipboard.exists()) {
        clipboard.emptyTable();
        return;
    }
    QList<store::FieldDef> defs = dm.User_Query.fields().mid(kFirstClipboardField);
    for (store::FieldDef& def : defs) def.required = false;
    clipboard.setFieldDefs(defs);
    clipboard.createTable();
}

bool isInteger(store::FieldType type) {
    return type == store::FieldType::Integer || type == store::FieldType::SmallInt;
}

int deleteInChunks(core::TNorvex_DataModule& dm, QList<int> ids) {
    // In the order of the file, which the engine walks fastest.
    std::sort(ids.begin(), ids.end());
    int deleted = 0;
    for (const QString& sql : DeleteSubjectsSql(ids)) {
        dm.Temp_Query.setSql({sql});
        deleted += dm.Temp_Query.execSql();
    }
    return deleted;
}

// "[12,15]", for the engine to read the ids from one bound parameter.
QString jsonList(const QList<int>& ids) {
    QStringList items;
    items.reserve(ids.size());
    for (int id : ids) items.append(QString::number(id));
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The clipboard's columns as the engine of that place names them.
QStringList clipboardColumns(const store::Table& clipboard, store::Dialect dialect,
                             const QString& prefix = QString()) {
    QStringList columns;
    for (const store::FieldDef& field : clipboard.fieldDefs())
        columns.append(prefix + store::nameSql(dialect, field.name));
    return columns;
}

// With table files the clipboard and the subjects share one connection: the
// cut subjects go into the clipboard in one statement, and arrive in
// database arrival (if any) from there. Returns how many were found.
int moveInFiles(core::TNorvex_DataModule& dm, const PendingCut& cut, std::optional<int> arrival) {
    store::Session& session = dm.Norvex_Session;
    const store::Table& clipboard = dm.Copy_Table;
    const QString columns =
        clipboardColumns(clipboard, store::Dialect::SQLite).join(QStringLiteral(", "));
    QSqlQuery refill(session.database());
    if (!refill.prepare(
            QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM json_each(?) AS j "
                           "JOIN \"USER\" AS u ON u.ID_USER = j.value ORDER BY j.key")
                .arg(store::quoteName(clipboard.tableName()), columns,
                     clipboardColumns(clipboard, store::Dialect::SQLite, QStringLiteral("u."))
                         .join(QStringLiteral(", ")))))
        session.raise(refill);
    refill.addBindValue(jsonList(cut.ids));
    session.run(refill);
    const int found = refill.numRowsAffected();
    if (!arrival) return found;
    // They arrive exactly as they are, in one statement.
    QSqlQuery arrive(session.database());
    if (!arrive.prepare(
            QStringLiteral("INSERT INTO \"USER\" (ID_DBUSER, %1) SELECT ?, %1 FROM main.%2 "
                           "ORDER BY rowid")
                .arg(columns, store::quoteName(clipboard.tableName()))))
        session.raise(arrive);
    arrive.addBindValue(*arrival);
    session.run(arrive);
    return found;
}

// On the server the clipboard stays in the program: the cut subjects are
// read once, locked until the end of the transaction, for the clipboard;
// they arrive in database arrival (if any) on the server itself, in the
// order they were cut. Returns how many were found.
int moveOnServer(core::TNorvex_DataModule& dm, const PendingCut& cut, std::optional<int> arrival) {
    using store::Dialect;
    store::Session& session = dm.Norvex_Session;
    store::Table& clipboard = dm.Copy_Table;
    const QString user = store::nameSql(Dialect::Postgres, QStringLiteral("USER"));
    const QString id = store::nameSql(Dialect::Postgres, QStringLiteral("ID_USER"));
    // Ids are numbers: the array is written in as it is.
    QString array = jsonList(cut.ids);
    array.front() = QLatin1Char('{');
    array.back() = QLatin1Char('}');
    const QString cutRows =
        QStringLiteral(
            "FROM unnest('%1'::integer[]) WITH ORDINALITY AS j(id, ord) JOIN %2 AS u "
            "ON u.%3 = j.id")
            .arg(array, user, id);
    const QString subjectColumns =
        clipboardColumns(clipboard, Dialect::Postgres, QStringLiteral("u."))
            .join(QStringLiteral(", "));
    store::FetchResult rows = session.fetchAll(
        QStringLiteral("SELECT %1 %2 ORDER BY j.ord FOR UPDATE OF u").arg(subjectColumns, cutRows),
        {});
    clipboard.appendRows(rows.rows);
    if (!arrival) return int(rows.rows.size());
    session.runNative(
        QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4, %5 %6 ORDER BY j.ord")
            .arg(user, store::nameSql(Dialect::Postgres, QStringLiteral("ID_DBUSER")),
                 clipboardColumns(clipboard, Dialect::Postgres).join(QStringLiteral(", ")),
                 QString::number(*arrival), subjectColumns, cutRows));
    return int(rows.rows.size());
}

}  // namespace

QString DeleteQuestion(int count) {
    return count >= 2 ? QStringLiteral("Вы действительно желаете удалить группу тестируемых?")
                      : QStringLiteral("Вы действительно желаете удалить тестируемого?");
}

QStringList DeleteSubjectsSql(const QList<int>& ids) {
    QStringList statements;
    for (qsizetype start = 0; start < ids.size(); start += kDeleteChunk) {
        QString sql = QStringLiteral("delete from user where ");
        const qsizetype end = std::min<qsizetype>(start + kDeleteChunk, ids.size());
        for (qsizetype i = start; i < end; ++i) {
            sql += i == start ? QStringLiteral("ID_USER = ") : QStringLiteral(" or ID_USER = ");
            sql += QString::number(ids[i]);
        }
        statements.append(sql);
    }
    return statements;
}

QString PasteSubjectSql(int dbId, const QList<store::FieldDef>& fields,
                        const QList<QVariant>& values) {
    QString sql = QStringLiteral("insert into user (ID_DBUSER");
    for (const store::FieldDef& field : fields) sql += QStringLiteral(" , ") + field.name;
    sql += QStringLiteral(" ) values ( ") + QString::number(dbId);
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = values.value(i);
        if (isInteger(fields[i].type)) {
            sql += QStringLiteral(" , ") + QString::number(value.toLongLong());
        } else {
            const QString text = value.toString();
            sql += text.isEmpty()
                       ? QStringLiteral(" , null ")
                       : QStringLiteral(" , ") + store::sqlQuote(text) + QLatin1Char(' ');
        }
    }
    return sql + QStringLiteral(" )");
}

QList<int> SubjectIds(const store::Dataset& list, const QList<int>& rows) {
    const int column = list.fieldIndex(QStringLiteral("ID_USER"));
    QList<int> ids;
    ids.reserve(rows.size());
    for (int row : rows) ids.append(list.valueAt(row, column).toInt());
    return ids;
}

int DeleteSubjects(core::TNorvex_DataModule& dm, const QList<int>& ids) {
    if (ids.isEmpty()) return 0;
    store::Session::ImmediateTransaction transaction(dm.Norvex_Session);
    const int deleted = deleteInChunks(dm, ids);
    transaction.commit();
    return deleted;
}

void CopySubjects(core::TNorvex_DataModule& dm, const QList<int>& rows) {
    const store::Query& list = dm.User_Query;
    const int fieldCount = int(list.fields().size());
    std::vector<QList<QVariant>> values;
    values.reserve(size_t(rows.size()));
    for (int row : rows) {
        QList<QVariant> subject;
        subject.reserve(fieldCount - kFirstClipboardField);
        for (int column = kFirstClipboardField; column < fieldCount; ++column)
            subject.append(list.valueAt(row, column));
        values.push_back(std::move(subject));
    }
    store::Table& clipboard = dm.Copy_Table;
    const ClosedAfterwards closer(clipboard);
    store::Session::Savepoint savepoint(dm.Norvex_Session, store::Place::Memory);
    prepareClipboard(dm);
    clipboard.appendRows(values);
    savepoint.release();
}

PendingCut CutSubjects(core::TNorvex_DataModule& dm, const QList<int>& rows) {
    PendingCut cut{dm.OpenDBId(), SubjectIds(dm.User_Query, rows)};
    prepareClipboard(dm);
    return cut;
}

PasteOutcome PasteSubjects(core::TNorvex_DataModule& dm, int dbId) {
    store::Table& clipboard = dm.Copy_Table;
    if (!clipboard.exists()) return {};
    const ClosedAfterwards closer(clipboard);
    clipboard.open();
    const QList<store::FieldDef> fields = clipboard.fields();
    std::vector<QList<QVariant>> rows;
    rows.reserve(size_t(clipboard.recordCount()));
    for (int row = 0; row < clipboard.recordCount(); ++row) {
        QList<QVariant> values;
        for (int column = 0; column < fields.size(); ++column)
            values.append(clipboard.valueAt(row, column));
        rows.push_back(std::move(values));
    }
    store::Session::ImmediateTransaction transaction(dm.Norvex_Session);
    for (const QList<QVariant>& values : rows) {
        dm.Temp_Query.setSql({PasteSubjectSql(dbId, fields, values)});
        dm.Temp_Query.execSql();
    }
    transaction.commit();
    return {int(rows.size()), 0};
}

PasteOutcome MoveSubjects(core::TNorvex_DataModule& dm, const PendingCut& cut, int dbId) {
    store::Session& session = dm.Norvex_Session;
    store::Table& clipboard = dm.Copy_Table;
    clipboard.close();
    const bool moving = dbId != cut.sourceDbId;

    store::Session::ImmediateTransaction transaction(session);
    // The clipboard takes the cut subjects as they now stand, in the order
    // they were cut; those deleted elsewhere meanwhile are not found.
    clipboard.emptyTable();
    const std::optional<int> arrival = moving ? std::optional<int>(dbId) : std::nullopt;
    const int found =
        session.onServer() ? moveOnServer(dm, cut, arrival) : moveInFiles(dm, cut, arrival);
    if (moving) deleteInChunks(dm, cut.ids);
    transaction.commit();
    return {moving ? found : 0, int(cut.ids.size()) - found};
}

}  // namespace shell
