#include "store/schema.h"

#include <QRegularExpression>

#include "store/dialect.h"

namespace store {

namespace {

FieldDef autoInc(const char* n) { return {QLatin1String(n), FieldType::AutoInc, 0, false}; }
FieldDef integer(const char* n) { return {QLatin1String(n), FieldType::Integer, 0, false}; }
FieldDef smallInt(const char* n) { return {QLatin1String(n), FieldType::SmallInt, 0, false}; }
FieldDef boolean(const char* n) { return {QLatin1String(n), FieldType::Boolean, 0, false}; }
FieldDef text(const char* n, int size, bool required = false) {
    return {QLatin1String(n), FieldType::Text, size, required};
}
FieldDef memo(const char* n) { return {QLatin1String(n), FieldType::Memo, 0, false}; }

QList<TableDef> buildDefs() {
    return {
        {QStringLiteral("DB.DAT"), QStringLiteral("DB"),
         {autoInc("ID_DB"), text("NAME", 150), text("PASSWORD", 16)},
         {{QStringLiteral("INDEX_NAME"), {QStringLiteral("NAME")}}}},
        {QStringLiteral("GROUP.DAT"), QStringLiteral("GROUP"),
         {autoInc("ID_GROUP"), text("NAME", 150, true), text("DESC", 250)},
         {{QStringLiteral("INDEX_NAME"), {QStringLiteral("NAME")}}}},
        // The subject list is always read for one database, ordered by one of
        // its columns: these indexes let the engine hand out the first screen
        // without sorting the whole table.
        {QStringLiteral("USER.DAT"), QStringLiteral("USER"),
         {autoInc("ID_USER"), integer("ID_DBUSER"), text("FIO", 200), integer("AGE"), text("SEX", 1),
          text("GROUP", 150), text("Date_Test", 10), memo("Res")},
         {{QStringLiteral("USER_FIO"), {QStringLiteral("ID_DBUSER"), QStringLiteral("FIO")}},
          {QStringLiteral("USER_AGE"), {QStringLiteral("ID_DBUSER"), QStringLiteral("AGE")}},
          {QStringLiteral("USER_SEX"), {QStringLiteral("ID_DBUSER"), QStringLiteral("SEX")}},
          {QStringLiteral("USER_GROUP"), {QStringLiteral("ID_DBUSER"), QStringLiteral("GROUP")}},
          {QStringLiteral("USER_DATE"),
           {QStringLiteral("ID_DBUSER"), QStringLiteral("Date_Test")}}}},
        {QStringLiteral("QUESTIONS.DAT"), QStringLiteral("QUESTIONS"),
         {memo("Question"), integer("NumPart"), integer("TypeQuestion")},
         {}},
        {QStringLiteral("TypesOccupations.dat"), QStringLiteral("TypesOccupations"),
         {autoInc("ID_TypeOccupation"), text("Name_TypeOccupation", 50)},
         {}},
        {QStringLiteral("Occupations.DAT"), QStringLiteral("Occupations"),
         {autoInc("ID_Occupation"), text("Name_Occupation", 200), smallInt("Type_Occupation"),
          smallInt("Class_Occupation"), boolean("IsPopular"), memo("Description")},
         {}},
        {QStringLiteral("Descriptions.DAT"), QStringLiteral("Descriptions"),
         {integer("ID_Desc"), memo("Desc")},
         {}},
    };
}

QString columnSql(const QString& table, const FieldDef& f) {
    QString sql = quoteName(f.name);
    switch (f.type) {
        case FieldType::AutoInc: return sql + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::Boolean: sql += QStringLiteral(" INTEGER"); break;
        case FieldType::Text:
        case FieldType::Memo: sql += QStringLiteral(" TEXT"); break;
    }
    if (f.type == FieldType::Text && f.size > 0)
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                   .arg(quoteName(widthConstraintName(table, f)), quoteName(f.name))
                   .arg(f.size);
    if (f.required)
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2 IS NOT NULL AND length(%2) > 0)")
                   .arg(quoteName(requiredConstraintName(table, f)), quoteName(f.name));
    return sql;
}

}  // namespace

QString widthConstraintName(const QString& table, const FieldDef& field) {
    return QStringLiteral("%1.%2.len.%3").arg(table, field.name).arg(field.size);
}

QString requiredConstraintName(const QString& table, const FieldDef& field) {
    return QStringLiteral("%1.%2.req").arg(table, field.name);
}

const FieldDef* autoIncField(const TableDef& def) {
    for (const FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc) return &f;
    return nullptr;
}

const QList<TableDef>& tableDefs() {
    static const QList<TableDef> defs = buildDefs();
    return defs;
}

const TableDef* findTable(const QString& sqlName) {
    for (const TableDef& def : tableDefs())
        if (def.sqlName.compare(sqlName, Qt::CaseInsensitive) == 0) return &def;
    return nullptr;
}

const FieldDef* findField(const QString& table, const QString& field) {
    const TableDef* def = findTable(table);
    if (!def) return nullptr;
    for (const FieldDef& f : def->fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const FieldDef* findAnyField(const QString& field) {
    for (const TableDef& def : tableDefs())
        for (const FieldDef& f : def.fields)
            if (f.name.compare(field, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

ColumnKind columnKind(const QString& column) {
    if (column.compare(QLatin1String("Date_Test"), Qt::CaseInsensitive) == 0) return ColumnKind::Date;
    const FieldDef* f = findAnyField(column);
    if (f && f->type != FieldType::Text && f->type != FieldType::Memo) return ColumnKind::Number;
    return ColumnKind::Text;
}

QString quoteName(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString createTableSql(const QString& schema, const QString& table, const QList<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& f : fields) columns.append(columnSql(table, f));
    return QStringLiteral("CREATE TABLE %1.%2 (%3)")
        .arg(quoteName(schema), quoteName(table), columns.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const QString& schema, const TableDef& def) {
    QStringList result;
    for (const IndexDef& index : def.indexes)
        result.append(QStringLiteral("CREATE INDEX %1.%2 ON %3 (%4)")
                          .arg(quoteName(schema), quoteName(def.sqlName + QLatin1Char('_') + index.name),
                               quoteName(def.sqlName), indexOrderSql(Dialect::SQLite, index)));
    return result;
}

QString describeConstraintFailure(const QString& engineMessage) {
    // The table files say "CHECK constraint failed: USER.FIO.len.200", the
    // server 'violates check constraint "USER.FIO.len.200"'.
    static const QRegularExpression re(QStringLiteral(
        "constraint(?: failed:)? \"?([^.\\s\"]+)\\.([^.\\s\"]+)\\.(len\\.(\\d+)|req)"));
    const auto m = re.match(engineMessage);
    if (!m.hasMatch()) return {};
    const QString table = m.captured(1);
    const QString field = m.captured(2);
    if (m.captured(3) == QLatin1String("req"))
        return QStringLiteral("Поле \"%1\" таблицы \"%2\" должно быть заполнено.").arg(field, table);
    return QStringLiteral("Значение поля \"%1\" таблицы \"%2\" длиннее %3 символов и не может быть сохранено.")
        .arg(field, table, m.captured(4));
}

}  // namespace store
