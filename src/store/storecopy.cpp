/*
 * Copies every table of one store into another, whether table files or a server. CopyStore reads
 * the source inside a savepoint and writes the target inside one ImmediateTransaction. For each
 * table it empties the target, copies rows with CopyTableRows, moves the server's serial sequence
 * past the copied keys, and compares row counts on both sides. Any thrown error leaves the
 * transaction uncommitted, so the target is rolled back. A target that already holds entered rows
 * is refused unless overwrite is set.
 */
#include "store/storecopy.h"

#include "store/dataset.h"
#include "store/dialect.h"
#include "store/quote.h"
#include "store/schema.h"
#include "store/session.h"

namespace store {

namespace {

// Rows per INSERT statement: few round trips to a server, short statements.
constexpr int kRowsPerStatement = 250;

// A store with rows in any of these tables counts as holding entered data.
const QStringList kEnteredTables = {QStringLiteral("DB"), QStringLiteral("GROUP"),
                                    QStringLiteral("USER")};

// Builds the SQL literal for one value. Text and memo fields are quoted, and every other field
// must convert to an integer. For example, "12" gives 12, while "abc" throws an error that names
// the table and field.
QString literal(const TableDef& table, const FieldDef& field, const QVariant& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        return sqlQuote(value.toString());
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        throw EngineError(QStringLiteral("В таблице %1 в поле %2 вместо числа записано «%3». "
                                         "Исправьте запись и повторите копирование.")
                              .arg(table.sqlName, field.name, value.toString()));
    return QString::number(number);
}

int countRows(Session& session, const TableDef& def) {
    const FetchResult count = session.fetchAll(
        QStringLiteral("SELECT count(*) FROM %1").arg(nameSql(session.dialect(), def.sqlName)), {});
    // count(*) yields exactly one row, so front() always has a row to read.
    return count.rows.front().value(0).toInt();
}

// The tables that hold what the counsellors entered; a store with rows in
// any of them is not empty.
bool holdsEnteredData(Session& session) {
    for (const QString& name : kEnteredTables)
        if (countRows(session, *findTable(name)) > 0) return true;
    return false;
}

}  // namespace

int CopyTableRows(Session& from, Session& to, const TableDef& def) {
    Table source(from, QStringLiteral("Source_Table"), def.sqlName);
    source.open();
    QStringList columns;
    for (const FieldDef& f : def.fields) columns.append(nameSql(to.dialect(), f.name));
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ")
            .arg(nameSql(to.dialect(), def.sqlName), columns.join(QStringLiteral(", ")));
    const int rows = source.recordCount();
    // Rows go out in batches. With 600 rows the statements cover rows 0–249, 250–499 and 500–599.
    // An empty table runs no statement.
    for (int start = 0; start < rows; start += kRowsPerStatement) {
        QStringList tuples;
        for (int row = start; row < std::min(rows, start + kRowsPerStatement); ++row) {
            QStringList values;
            for (int c = 0; c < def.fields.size(); ++c)
                values.append(literal(def, def.fields[c], source.valueAt(row, c)));
            tuples.append(QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        to.runNative(head + tuples.join(QStringLiteral(", ")));
    }
    // The number read from the source, which CopyStore checks against fresh counts.
    return rows;
}

void ResetAutoIncrement(Session& server, const TableDef& def) {
    const FieldDef* key = autoIncField(def);
    // Runs only on the server, and only for a table with an autoincrement field.
    if (!server.onServer() || !key) return;
    const QString table = nameSql(Dialect::Postgres, def.sqlName);
    const QString column = nameSql(Dialect::Postgres, key->name);
    // is_called false makes the next generated value exactly MAX+1, so an empty table starts at 1.
    // pg_get_serial_sequence takes the table name as text and the column in lower case.
    server.fetchAll(QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), "
                                   "COALESCE(MAX(%3), 0) + 1, false) FROM %4")
                        .arg(sqlQuote(table), sqlQuote(key->name.toLower()), column, table),
                    {});
}

TableCounts CopyStore(Session& from, Session& to, bool overwrite) {
    // The source read as it stands at one moment.
    Session::Savepoint reading(from, Place::Store);
    // This must run before any read of the server transaction, so every table is read from one
    // snapshot.
    if (from.onServer())
        from.runNative(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    Session::ImmediateTransaction writing(to);
    // The check runs inside the write transaction, so the counts it sees are the rows the deletes
    // remove.
    if (!overwrite && holdsEnteredData(to))
        throw TargetHoldsDataError(
            QStringLiteral("Назначение (%1) уже содержит введённые данные: баз данных %2, групп "
                           "%3, тестируемых %4. Копирование отменено, ничего не изменено.")
                .arg(to.location())
                .arg(countRows(to, *findTable(QStringLiteral("DB"))))
                .arg(countRows(to, *findTable(QStringLiteral("GROUP"))))
                .arg(countRows(to, *findTable(QStringLiteral("USER")))));
    TableCounts counts;
    for (const TableDef& def : tableDefs()) {
        // Emptying first makes the copy replace the rows when overwriting.
        to.runNative(QStringLiteral("DELETE FROM %1").arg(nameSql(to.dialect(), def.sqlName)));
        const int copied = CopyTableRows(from, to, def);
        ResetAutoIncrement(to, def);
        const int source = countRows(from, def);
        const int target = countRows(to, def);
        // The copied and target counts are both compared with a recount of the source.
        if (copied != source || target != source)
            throw EngineError(QStringLiteral("Таблица %1 скопирована не полностью: в источнике "
                                             "записей %2, в назначении %3. Ничего не изменено.")
                                  .arg(def.sqlName)
                                  .arg(source)
                                  .arg(target));
        counts.append({def.sqlName, target});
    }
    // The target is committed before the source read is let go.
    writing.commit();
    reading.release();
    // Fresh statistics, so the first lists after a bulk load read along the
    // indexes instead of sorting every row (autovacuum would be a minute late).
    if (to.onServer()) to.runNative(QStringLiteral("ANALYZE"));
    return counts;
}

}  // namespace store
