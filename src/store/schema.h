#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

enum class FieldType { AutoInc, Integer, SmallInt, Boolean, Text, Memo };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters, for Text
    bool required = false;
};

enum class ColumnKind { Number, Text, Date };

// A secondary index: its text columns order by Russian rules ignoring
// letter case, dates chronologically.
struct IndexDef {
    QString name;
    QStringList columns;
};

// One table file of the DB folder.
struct TableDef {
    QString fileName;  // "USER.DAT"
    QString sqlName;   // "USER": the file name without its extension
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

// The seven table files, in the order the store attaches them.
const QList<TableDef>& tableDefs();
const TableDef* findTable(const QString& sqlName);
const FieldDef* findField(const QString& table, const QString& field);
// A field of that name in any table file (for query results).
const FieldDef* findAnyField(const QString& field);

// How a column of that name orders: numbers, Russian text, or dd.mm.yyyy dates.
ColumnKind columnKind(const QString& column);

QString quoteName(const QString& name);

// CREATE TABLE for a table definition, field widths and required fields
// enforced as named constraints. schema is "main" or an attached name.
QString createTableSql(const QString& schema, const QString& table, const QList<FieldDef>& fields);
QStringList createIndexSql(const QString& schema, const TableDef& def);

// The field that gives out a table's autoincrement values, if any.
const FieldDef* autoIncField(const TableDef& def);

// The name of a field width constraint and of a required field constraint:
// "USER.FIO.len.200", "GROUP.NAME.req". The engine reports the name, and
// the name alone is enough to word the error.
QString widthConstraintName(const QString& table, const FieldDef& field);
QString requiredConstraintName(const QString& table, const FieldDef& field);

// A readable text for a constraint failure reported by the engine, or an
// empty text when the message is not one of ours.
QString describeConstraintFailure(const QString& engineMessage);

}  // namespace store
