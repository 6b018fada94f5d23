#pragma once

#include <QList>

#include "testing/calc_unit.h"

// A score table from the seven interest scores and the seven ability scores.
inline testing::TScores filledScores(const QList<int>& want, const QList<int>& can) {
    testing::TScores s;
    for (int n = 1; n <= 7; ++n) {
        s.at(n, 1) = want[n - 1];
        s.at(n, 2) = can[n - 1];
    }
    return s;
}
