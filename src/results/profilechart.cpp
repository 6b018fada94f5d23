#include "results/profilechart.h"

#include <QMap>
#include <algorithm>
#include <cmath>

#include "testing/conclusion.h"

namespace results {

namespace {

QList<bool> bestOf(const testing::TScores& scores, int part) {
    QList<bool> best(testing::kScoreCount, false);
    for (const int n : testing::BestTypes(scores, part)) best[n - 1] = true;
    for (const int n : testing::BestClasses(scores, part)) best[n - 1] = true;
    return best;
}

}  // namespace

QString ScoreTitle(int score) {
    switch (score) {
        case testing::kPerformingClass:
            return QStringLiteral("Исполнительский");
        case testing::kCreativeClass:
            return QStringLiteral("Творческий");
        default:
            return testing::ScoreNames(score);
    }
}

int ScoreCeiling(const QList<testing::QuestionRow>& rows) {
    QMap<std::pair<int, int>, int> statements;
    int most = 0;
    for (const testing::QuestionRow& row : rows)
        most = std::max(most, ++statements[{row.NumPart, row.TypeQuestion}]);
    return 3 * most;
}

ProfileChartData MakeProfileChart(const testing::TScores& scores,
                                  const QList<testing::QuestionRow>& rows) {
    ProfileChartData chart;
    int highest = 0;
    for (int score = 1; score <= testing::kScoreCount; ++score) {
        chart.categories.append(ScoreTitle(score));
        chart.want.append(scores.at(score, 1));
        chart.can.append(scores.at(score, 2));
        highest = std::max({highest, scores.at(score, 1), scores.at(score, 2)});
    }
    chart.bestWant = bestOf(scores, 1);
    chart.bestCan = bestOf(scores, 2);
    // An axis of no length draws nothing.
    chart.axisMaximum = std::max({ScoreCeiling(rows), highest, 1});
    return chart;
}

int AxisTickInterval(int maximum) {
    // A divisor, so the top of the axis is a tick with its number.
    for (int step = 1; step < maximum; ++step)
        if (maximum % step == 0 && maximum / step <= kMostAxisSteps) return step;
    return std::max(1, maximum);
}

QString ProfileBarLabel(int value, bool best) {
    return best ? QStringLiteral("★ %1").arg(value) : QString::number(value);
}

int ProfileCategoryAt(const QRectF& plotArea, int count, const QPointF& point, qreal bottom) {
    if (count <= 0 || plotArea.width() <= 0) return -1;
    if (point.x() < plotArea.left() || point.x() >= plotArea.right()) return -1;
    if (point.y() < plotArea.top() || point.y() > bottom) return -1;
    const int category = int((point.x() - plotArea.left()) * count / plotArea.width());
    return std::clamp(category, 0, count - 1);
}

}  // namespace results
