#pragma once

#include <QString>

#include "testing/calc_unit.h"

namespace results {

// A class cell of the map as its marks see it.
struct MapCell {
    int typeId = 0;           // the row's ID_TypeOccupation; -1 in a separator
    int occupationClass = 0;  // 1 for Class_1, 2 for Class_2
    QString text;             // the occupation's name
    QString description;
    bool popular = false;
};

struct CellMarks {
    bool underline = false;     // has a description to show
    bool bold = false;          // popular
    bool interestFill = false;  // a best type and class of the interest part
    bool abilityText = false;   // a best type and class of the ability part
    bool operator==(const CellMarks&) const = default;
};

// The marks of a class cell. Without scores (the map viewer) only the
// underline and bold; with them the best-fit marks of every tied best type
// and class too. Empty cells and separator rows carry no best-fit mark.
CellMarks MapCellMarks(const MapCell& cell, const testing::TScores* scores);

}  // namespace results
