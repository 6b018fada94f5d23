#include "results/mapfilter.h"

#include <QStringList>

#include "testing/conclusion.h"

namespace results {

namespace {

// "Type_Occupation = 2 or Type_Occupation = 4"
QString anyOf(const QString& field, const QList<int>& values) {
    QStringList items;
    for (const int v : values) items.append(field + QStringLiteral(" = ") + QString::number(v));
    return items.join(QStringLiteral(" or "));
}

QString bestFitCondition(const testing::TScores& scores, int part) {
    QList<int> classes;
    for (const int score : testing::BestClasses(scores, part))
        classes.append(score - testing::kPerformingClass + 1);
    return QStringLiteral("((%1) and (%2))")
        .arg(anyOf(QStringLiteral("Type_Occupation"), testing::BestTypes(scores, part)),
             anyOf(QStringLiteral("Class_Occupation"), classes));
}

}  // namespace

QString MapFilterClause(const MapFilter& filter, const testing::TScores& scores) {
    const QString want = filter.interest ? bestFitCondition(scores, 1) : QString();
    const QString can = filter.ability ? bestFitCondition(scores, 2) : QString();
    QString clause;
    if (!want.isEmpty() && !can.isEmpty())
        clause = QStringLiteral("(") + want + QStringLiteral(" and ") + can + QStringLiteral(")");
    else
        clause = want.isEmpty() ? can : want;
    if (filter.popular) {
        const QString popular = QStringLiteral("(IsPopular = True)");
        return clause.isEmpty()
                   ? QStringLiteral(" where ") + popular
                   : QStringLiteral(" where ") + popular + QStringLiteral(" and ") + clause;
    }
    return clause.isEmpty() ? QString() : QStringLiteral(" where ") + clause;
}

}  // namespace results
