#include "results/mapmarks.h"

#include "results/maptable.h"

namespace results {

namespace {

bool bestFit(const testing::TScores& scores, int part, int type, int classScore) {
    return scores.at(type, part) == testing::MaxTypeScore(scores, part) &&
           scores.at(classScore, part) == testing::MaxClassScore(scores, part);
}

}  // namespace

CellMarks MapCellMarks(const MapCell& cell, const testing::TScores* scores) {
    CellMarks marks;
    marks.underline = !cell.description.isEmpty();
    marks.bold = cell.popular;
    if (!scores || cell.text.isEmpty() || cell.typeId == kSeparatorTypeId) return marks;
    // Rows of a type the scores do not know (a damaged type table) get no
    // mark rather than another type's.
    if (cell.typeId < 1 || cell.typeId > testing::kTypeCount) return marks;
    if (cell.occupationClass < 1 || cell.occupationClass > 2) return marks;
    const int classScore = testing::kPerformingClass + cell.occupationClass - 1;
    marks.interestFill = bestFit(*scores, 1, cell.typeId, classScore);
    marks.abilityText = bestFit(*scores, 2, cell.typeId, classScore);
    return marks;
}

}  // namespace results
