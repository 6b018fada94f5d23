#include "occupations/cataloguelist.h"

#include "store/dataset.h"

namespace occupations {

namespace {

const QString kIdField = QStringLiteral("ID_Occupation");

}  // namespace

const QStringList& CatalogueListFields() {
    static const QStringList fields = {QStringLiteral("Name_Occupation"),
                                       QStringLiteral("Name_TypeOccupation"),
                                       QStringLiteral("Class_Occupation"),
                                       QStringLiteral("IsPopular"), QStringLiteral("Description")};
    return fields;
}

QString CatalogueSortClause(const QStringList& sortList) {
    if (sortList.isEmpty()) return QStringLiteral(" ORDER BY ID_Occupation");
    return QStringLiteral(" ORDER BY ") + sortList.join(QStringLiteral(" , ")) +
           QStringLiteral(" NOCASE");
}

std::optional<int> CurrentOccupationId(const store::Query& list) {
    if (!list.active() || list.recNo() < 0) return std::nullopt;
    return list.asInteger(kIdField);
}

void SortCatalogueList(store::Query& list, const QStringList& sortList) {
    const std::optional<int> current = CurrentOccupationId(list);
    QStringList lines = list.baseSql();
    lines.append(CatalogueSortClause(sortList));
    list.setSql(lines);
    ReopenCatalogueList(list, current);
}

void ReopenCatalogueList(store::Query& list, std::optional<int> occupationId) {
    list.close();
    list.open();
    if (!occupationId || !list.locate(kIdField, *occupationId)) list.first();
}

}  // namespace occupations
