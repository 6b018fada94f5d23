#pragma once

#include <QString>

#include "testing/calc_unit.h"

namespace results {

// The three boxes above the recommended occupations.
struct MapFilter {
    bool popular = false;   // in high and steady demand
    bool interest = false;  // the best fit to the interest part
    bool ability = false;   // the best fit to the ability part
};

// The condition line for the catalogue query: " where " and the conditions
// of the checked boxes, or an empty text when none is checked. A best-fit
// box keeps the best types of its part in the best classes of that part;
// with both boxes an occupation must fit both parts.
QString MapFilterClause(const MapFilter& filter, const testing::TScores& scores);

}  // namespace results
