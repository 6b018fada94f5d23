#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace store {
class Query;
}

namespace occupations {

// The fields of the catalogue editor's columns, in column order: name,
// type, class, demand, description.
const QStringList& CatalogueListFields();

// The ORDER BY clause for the editor's sort markers ("Name_TypeOccupation",
// "Name_Occupation DESC", ... in marking order): " ORDER BY " + the items
// joined by " , " + " NOCASE". Without markers the occupations come in the
// order they were added, as the subject list does.
QString CatalogueSortClause(const QStringList& sortList);

// Gives the list its base text and this order, reopens it and keeps the
// current occupation current.
void SortCatalogueList(store::Query& list, const QStringList& sortList);

// Reads the list again in its order and moves to the occupation, or to the
// first row when it is gone (or none is given).
void ReopenCatalogueList(store::Query& list, std::optional<int> occupationId);

// The ID_Occupation of the list's current row; nothing when the list is
// closed or has no current row.
std::optional<int> CurrentOccupationId(const store::Query& list);

}  // namespace occupations
