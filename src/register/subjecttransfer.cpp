#include "register/subjecttransfer.h"

#include <QHash>

#include "core/datamodule.h"
#include "store/dataset.h"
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

bool isInteger(store::FieldType type) {
    return type == store::FieldType::Integer || type == store::FieldType::SmallInt;
}

void run(core::TNorvex_DataModule& dm, const QString& sql) {
    dm.Temp_Query.setSql({sql});
    dm.Temp_Query.execSql();
}

void insertRows(core::TNorvex_DataModule& dm, int dbId, const QList<store::FieldDef>& fields,
                const std::vector<QList<QVariant>>& rows) {
    for (const QList<QVariant>& values : rows) run(dm, PasteSubjectSql(dbId, fields, values));
}

// "[12,15]", for the engine to read the ids from one bound parameter.
QString jsonList(const QList<int>& ids) {
    QStringList items;
    items.reserve(ids.size());
    for (int id : ids) items.append(QString::number(id));
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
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
    int deleted = 0;
    for (const QString& sql : DeleteSubjectsSql(ids)) {
        dm.Temp_Query.setSql({sql});
        deleted += dm.Temp_Query.execSql();
    }
    transaction.commit();
    return deleted;
}

void CopySubjects(core::TNorvex_DataModule& dm, const QList<int>& rows) {
    const store::Query& list = dm.User_Query;
    constexpr int kFirstField = 2;  // ID_USER and ID_DBUSER stay behind
    const int fieldCount = int(list.fields().size());
    std::vector<QList<QVariant>> values;
    values.reserve(size_t(rows.size()));
    for (int row : rows) {
        QList<QVariant> subject;
        subject.reserve(fieldCount - kFirstField);
        for (int column = kFirstField; column < fieldCount; ++column)
            subject.append(list.valueAt(row, column));
        values.push_back(std::move(subject));
    }

    store::Table& clipboard = dm.Copy_Table;
    const ClosedAfterwards closer(clipboard);
    store::Session::Savepoint savepoint(dm.Norvex_Session);
    clipboard.close();
    if (clipboard.exists()) {
        clipboard.emptyTable();
    } else {
        QList<store::FieldDef> defs = list.fields().mid(kFirstField);
        for (store::FieldDef& def : defs) def.required = false;
        clipboard.setFieldDefs(defs);
        clipboard.createTable();
    }
    clipboard.appendRows(values);
    savepoint.release();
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
    insertRows(dm, dbId, fields, rows);
    transaction.commit();
    return {int(rows.size()), 0};
}

PasteOutcome MoveSubjects(core::TNorvex_DataModule& dm, const PendingCut& cut, int dbId) {
    store::Session& session = dm.Norvex_Session;
    store::Table& clipboard = dm.Copy_Table;
    const ClosedAfterwards closer(clipboard);
    clipboard.close();
    const QList<store::FieldDef> fields = clipboard.fieldDefs();
    QStringList columns;
    for (const store::FieldDef& field : fields) columns.append(store::quoteName(field.name));

    store::Session::ImmediateTransaction transaction(session);
    // Read inside the transaction, so what moves is what is there now.
    store::FetchResult found =
        session.fetchAll(QStringLiteral("SELECT ID_USER, %1 FROM \"USER\" WHERE ID_USER IN "
                                        "(SELECT value FROM json_each(:ids))")
                             .arg(columns.join(QStringLiteral(", "))),
                         {{QStringLiteral("ids"), jsonList(cut.ids)}});
    QHash<int, size_t> rowOfId;
    for (size_t i = 0; i < found.rows.size(); ++i) rowOfId.insert(found.rows[i][0].toInt(), i);
    std::vector<QList<QVariant>> rows;
    QList<int> present;
    for (int id : cut.ids) {
        const auto it = rowOfId.constFind(id);
        if (it == rowOfId.constEnd()) continue;
        present.append(id);
        rows.push_back(found.rows[*it].mid(1));
    }

    clipboard.emptyTable();
    clipboard.appendRows(rows);
    const bool moving = dbId != cut.sourceDbId;
    if (moving) {
        insertRows(dm, dbId, fields, rows);
        for (const QString& sql : DeleteSubjectsSql(present)) run(dm, sql);
    }
    transaction.commit();
    return {moving ? int(rows.size()) : 0, int(cut.ids.size() - present.size())};
}

}  // namespace shell
