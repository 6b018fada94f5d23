#pragma once

#include <QList>
#include <QStringList>

#include "store/schema.h"
#include "testing/calc_unit.h"

namespace store {
class Table;
}

namespace results {

// The indicator table of the results window: Col_1 the row caption,
// Col_2..Col_6 the type scores, Col_7 and Col_8 the class scores, as text.
QList<store::FieldDef> IndicatorFields();

// The eight texts of a part's row (1 interest, 2 ability).
QStringList IndicatorRow(const testing::TScores& scores, int part);

// Creates the in-memory table, or empties it when it is left from before.
void PrepareIndicatorTable(store::Table& table);
// Adds the two rows, interest part first, and leaves the table open on the first.
void FillIndicatorTable(store::Table& table, const testing::TScores& scores);
// Closes and deletes the in-memory table when it exists.
void DeleteIndicatorTable(store::Table& table);

}  // namespace results
