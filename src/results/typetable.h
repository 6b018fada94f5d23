#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace store {
class Table;
}

namespace results {

// The map labels its blocks by position and the scores count types by
// number; the two agree only while the type table holds the types 1 to 5
// in this order. What is wrong otherwise, for the operator to read.
std::optional<QString> TypeTableProblem(const QList<int>& ids);

// Reads the ids of the type table (opening it when closed) and raises a
// platform::Error with the problem's text when they are not 1 to 5 in order.
void RequireStandardTypeTable(store::Table& types);

}  // namespace results
