#pragma once

#include <QList>
#include <QString>

#include "testing/calc_unit.h"

namespace testing {

// Best types of a part: every type 1..5 whose score equals MaxTypeScore;
// best classes: every class 6, 7 whose score equals MaxClassScore. Ties
// count, so there is always at least one; ascending score number.
QList<int> BestTypes(const TScores& scores, int part);
QList<int> BestClasses(const TScores& scores, int part);

// The ScoreNames of the given score numbers, each in double quotation marks,
// joined by ", ".
QString QuotedScoreNames(const QList<int>& scoreNumbers);

// The conclusion (1 to 6) that the thresholds on both parts choose.
int ChooseConclusion(const TScores& scores);

// The template of a conclusion (1 to 6); "%s" marks where the lists go.
QString ConclusionTemplate(int number);

// The whole paragraph of the chosen conclusion with its lists inserted.
QString ConclusionText(const TScores& scores);

}  // namespace testing
