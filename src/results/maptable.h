#pragma once

#include <QList>
#include <QString>

#include "store/schema.h"

namespace core {
class TNorvex_DataModule;
}

namespace results {

// The occupation map "occ": one block of rows per occupation type, the
// performing occupations in Class_1, the creative ones in Class_2. Shared
// by the results window, the occupation map viewer and the result report.

// ID_TypeOccupation of the empty row after each block.
inline constexpr int kSeparatorTypeId = -1;

// One row of the type table, in the order the table gives its rows.
struct MapType {
    int id = 0;
    QString name;
};

// One row of the catalogue query, in the query's order.
struct MapOccupation {
    int type = 0;             // Type_Occupation: the ID_TypeOccupation of its type
    int occupationClass = 0;  // Class_Occupation: 1 performing, 2 creative
    QString name;
    QString description;
    bool popular = false;
};

// One row of "occ".
struct MapRow {
    int typeId = 0;     // the block's position n in the type table; -1 in a separator
    QString typeLabel;  // "n. " + the type's name, in the first row of a block only
    QString class1;
    QString class2;
    QString desc1;
    QString desc2;
    bool pop1 = false;
    bool pop2 = false;
    bool isRow = false;  // false only in the first row of a block left empty
    bool operator==(const MapRow&) const = default;
};

// The rows of the map, in the order they are added to "occ": for the type at
// position n a block as long as its longer class column, its label beside
// the first occupations, then a separator row; a type without occupations
// keeps only its hidden first row. The catalogue is matched by the type's
// stored id, the label and the rows carry its position.
QList<MapRow> LayOutMap(const QList<MapType>& types, const QList<MapOccupation>& occupations);

// The fields of "occ", in their order.
QList<store::FieldDef> MapTableFields();

// Afterwards "occ" exists, closed and empty.
void PrepareMapTable(core::TNorvex_DataModule& dm);

// Lays the catalogue, as ListOccupation_Query selects it, out over the types
// of TypesOccupations_Table into "occ", and leaves "occ" open and filtered to
// the shown rows ("IsRow = True"). The grids bound to "occ" see only the
// finished map.
void FillMapTable(core::TNorvex_DataModule& dm);

// Empties, closes and deletes "occ" when it exists.
void DeleteMapTable(core::TNorvex_DataModule& dm);

// Reopens ListOccupation_Query from its base text with one condition line
// (empty for the whole catalogue) and the map's order.
void OpenCatalogue(core::TNorvex_DataModule& dm, const QString& conditionLine = {});

}  // namespace results
