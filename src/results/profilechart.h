#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "testing/calc_unit.h"

namespace results {

// What the profile chart of the results window shows: the seven scores of
// each part side by side, the best types and classes of each part marked.
struct ProfileChartData {
    QStringList categories;  // the score names 1 to 7, types first, then the classes
    QList<int> want;         // the interest scores, by category
    QList<int> can;          // the ability scores, by category
    QList<bool> bestWant;    // a best interest type or class
    QList<bool> bestCan;     // a best ability type or class
    int axisMaximum = 0;     // the top of the value axis
    bool operator==(const ProfileChartData&) const = default;
};

// The name of a score (1 to 7) as the indicator table's titles give it, in
// one piece: the types' names, "Исполнительский", "Творческий".
QString ScoreTitle(int score);

// The highest score the questionnaire allows for one score: three times the
// statements that feed the score with the most statements.
int ScoreCeiling(const QList<testing::QuestionRow>& rows);

// The chart of a subject's scores over the questionnaire that gave them.
// The axis reaches at least the highest score, so no bar is ever cut.
ProfileChartData MakeProfileChart(const testing::TScores& scores,
                                  const QList<testing::QuestionRow>& rows);

// The distance between the axis's numbered ticks: the smallest that divides
// the maximum into no more than kMostAxisSteps steps, so the numbers never
// crowd, on screen or on paper.
inline constexpr int kMostAxisSteps = 6;
int AxisTickInterval(int maximum);

// The text above a bar: the score, with a star for a best one, so the mark
// reads without colour.
QString ProfileBarLabel(int value, bool best);

// The category (0-based) under a point of the chart: the categories share
// the plot area's width equally, from its top down to bottom, where the
// names below the axis end. -1 elsewhere.
int ProfileCategoryAt(const QRectF& plotArea, int count, const QPointF& point, qreal bottom);

}  // namespace results
