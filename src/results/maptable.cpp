#include "results/maptable.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "core/datamodule.h"
#include "store/dataset.h"

namespace results {

namespace {

constexpr int kClassCount = 2;

void setClass(MapRow& row, int occupationClass, const MapOccupation& o) {
    QString& name = occupationClass == 1 ? row.class1 : row.class2;
    QString& desc = occupationClass == 1 ? row.desc1 : row.desc2;
    bool& popular = occupationClass == 1 ? row.pop1 : row.pop2;
    name = o.name;
    desc = o.description;
    popular = o.popular;
}

QList<MapType> readTypes(store::Table& types) {
    if (!types.active()) types.open();
    QList<MapType> result;
    result.reserve(types.recordCount());
    for (types.first(); !types.eof(); types.next())
        result.append({types.asInteger(QStringLiteral("ID_TypeOccupation")),
                       types.asString(QStringLiteral("Name_TypeOccupation"))});
    return result;
}

QList<MapOccupation> readCatalogue(store::Query& catalogue) {
    // The map picks types and classes itself, over the rows of the query's
    // own text.
    if (catalogue.filtered()) catalogue.setFiltered(false);
    if (!catalogue.active()) catalogue.open();
    const int type = catalogue.fieldIndex(QStringLiteral("Type_Occupation"));
    const int klass = catalogue.fieldIndex(QStringLiteral("Class_Occupation"));
    const int name = catalogue.fieldIndex(QStringLiteral("Name_Occupation"));
    const int description = catalogue.fieldIndex(QStringLiteral("Description"));
    const int popular = catalogue.fieldIndex(QStringLiteral("IsPopular"));
    if (std::min({type, klass, name, description, popular}) < 0)
        throw store::EngineError(QStringLiteral(
            "Запрос каталога профессий не вернул нужных полей: карта профессий не может быть "
            "построена."));
    QList<MapOccupation> result;
    result.reserve(catalogue.recordCount());
    for (int row = 0; row < catalogue.recordCount(); ++row)
        result.append({catalogue.valueAt(row, type).toInt(), catalogue.valueAt(row, klass).toInt(),
                       catalogue.valueAt(row, name).toString(),
                       catalogue.valueAt(row, description).toString(),
                       catalogue.valueAt(row, popular).toInt() != 0});
    return result;
}

// Straight through the engine: thousands of rows go in at every click of a
// filter box.
void writeRows(store::Session& session, const QList<MapRow>& rows) {
    sqlite3* db = session.handle();
    const auto check = [&session, db](int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            session.raiseNative(rc, QString::fromUtf8(sqlite3_errmsg(db)));
    };
    // The table files (or the server) stay unlocked.
    store::Session::Savepoint transaction(session, store::Place::Memory);
    sqlite3_stmt* raw = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO main.\"occ\" (ID_TypeOccupation, Type_Occupation, "
                             "Class_1, Class_2, Desc_1, Desc_2, IsPop_1, IsPop_2, IsRow) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &raw, nullptr));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(raw, &sqlite3_finalize);
    const auto bindText = [&](int index, const QString& text) {
        if (text.isEmpty()) return check(sqlite3_bind_null(raw, index));
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(raw, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    };
    for (const MapRow& row : rows) {
        check(sqlite3_bind_int(raw, 1, row.typeId));
        bindText(2, row.typeLabel);
        bindText(3, row.class1);
        bindText(4, row.class2);
        bindText(5, row.desc1);
        bindText(6, row.desc2);
        check(sqlite3_bind_int(raw, 7, row.pop1 ? 1 : 0));
        check(sqlite3_bind_int(raw, 8, row.pop2 ? 1 : 0));
        check(sqlite3_bind_int(raw, 9, row.isRow ? 1 : 0));
        check(sqlite3_step(raw));
        check(sqlite3_reset(raw));
    }
    transaction.release();
}

}  // namespace

QList<MapRow> LayOutMap(const QList<MapType>& types, const QList<MapOccupation>& occupations) {
    QList<MapRow> rows;
    for (int n = 1; n <= types.size(); ++n) {
        const MapType& type = types[n - 1];
        const qsizetype blockStart = rows.size();
        MapRow first;
        first.typeId = n;
        first.typeLabel = QString::number(n) + QStringLiteral(". ") + type.name;
        rows.append(first);
        qsizetype longest = 0;
        for (int k = 1; k <= kClassCount; ++k) {
            qsizetype i = 0;
            for (const MapOccupation& o : occupations) {
                if (o.type != type.id || o.occupationClass != k) continue;
                if (blockStart + i == rows.size()) {
                    MapRow more;
                    more.typeId = n;
                    rows.append(more);
                }
                MapRow& row = rows[blockStart + i];
                setClass(row, k, o);
                row.isRow = true;
                ++i;
            }
            longest = std::max(longest, i);
        }
        if (longest > 0) {
            MapRow separator;
            separator.typeId = kSeparatorTypeId;
            separator.isRow = true;
            rows.append(separator);
        }
    }
    return rows;
}

QList<store::FieldDef> MapTableFields() {
    using store::FieldType;
    // The label holds "n. " before a type name of up to 50 characters.
    return {{QStringLiteral("ID_TypeOccupation"), FieldType::Integer, 0, false},
            {QStringLiteral("Type_Occupation"), FieldType::Text, 60, false},
            {QStringLiteral("Class_1"), FieldType::Text, 250, false},
            {QStringLiteral("Class_2"), FieldType::Text, 250, false},
            {QStringLiteral("Desc_1"), FieldType::Memo, 0, false},
            {QStringLiteral("Desc_2"), FieldType::Memo, 0, false},
            {QStringLiteral("IsPop_1"), FieldType::Boolean, 0, false},
            {QStringLiteral("IsPop_2"), FieldType::Boolean, 0, false},
            {QStringLiteral("IsRow"), FieldType::Boolean, 0, false}};
}

void PrepareMapTable(core::TNorvex_DataModule& dm) {
    dm.TempOccupation_Table.createOrEmpty(MapTableFields());
}

void FillMapTable(core::TNorvex_DataModule& dm) {
    store::Table& occ = dm.TempOccupation_Table;
    const store::DisabledControls suspended(occ);
    const QList<MapRow> rows =
        LayOutMap(readTypes(dm.TypesOccupations_Table), readCatalogue(dm.ListOccupation_Query));
    // The rows replace whatever "occ" held.
    PrepareMapTable(dm);
    writeRows(dm.Norvex_Session, rows);
    occ.setFilter(QStringLiteral("IsRow = True"));
    occ.setFiltered(true);
    occ.open();
}

void DeleteMapTable(core::TNorvex_DataModule& dm) {
    store::Table& occ = dm.TempOccupation_Table;
    occ.close();
    if (!occ.exists()) return;
    occ.emptyTable();
    occ.deleteTable();
}

void OpenCatalogue(core::TNorvex_DataModule& dm, const QString& conditionLine) {
    store::Query& catalogue = dm.ListOccupation_Query;
    catalogue.close();
    catalogue.setFiltered(false);
    catalogue.resetSql();
    catalogue.addLine(conditionLine);
    catalogue.addLine(QStringLiteral("order by Type_Occupation, Name_Occupation"));
    catalogue.open();
}

}  // namespace results
