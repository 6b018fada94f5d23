#pragma once

#include <QList>
#include <QString>

#include "core/datamodule.h"
#include "store/quote.h"
#include "testing/calc_unit.h"

// A catalogue of a test's own, written into the private store.
namespace catalogue {

struct Occupation {
    int type;
    int klass;
    QString name;
    bool popular = false;
    QString description = {};
};

inline void replace(core::TNorvex_DataModule& dm, const QList<Occupation>& occupations) {
    dm.Norvex_Session.execute(QStringLiteral("delete from Occupations"));
    for (const Occupation& o : occupations)
        dm.Norvex_Session.execute(
            QStringLiteral("insert into Occupations (Name_Occupation, Type_Occupation, "
                           "Class_Occupation, IsPopular, Description) values (%1, %2, %3, %4, %5)")
                .arg(store::sqlQuote(o.name), QString::number(o.type), QString::number(o.klass),
                     o.popular ? QStringLiteral("True") : QStringLiteral("False"),
                     o.description.isEmpty() ? QStringLiteral("null")
                                             : store::sqlQuote(o.description)));
}

// An answer string for the shipped questionnaire that gives these scores
// (0 to 12 each: four statements per score and part).
inline QString answersFor(core::TNorvex_DataModule& dm, const QList<int>& want,
                          const QList<int>& can) {
    const QList<testing::QuestionRow> rows = testing::ReadQuestionnaire(dm.Questions_Table);
    dm.Questions_Table.close();
    QList<int> left = want + can;
    QString answers;
    for (const testing::QuestionRow& row : rows) {
        int& remaining = left[(row.NumPart - 1) * 7 + row.TypeQuestion - 1];
        const int value = std::min(3, remaining);
        remaining -= value;
        answers.append(QChar(u'0' + value));
    }
    for (const int l : left)
        if (l != 0) qFatal("a score beyond what the questionnaire can give");
    return answers;
}

// The shown rows of the map table "occ" as "label|performing|creative".
inline QStringList shownMapRows(const core::TNorvex_DataModule& dm) {
    const store::Table& occ = dm.TempOccupation_Table;
    QStringList rows;
    for (int row = 0; row < occ.recordCount(); ++row) {
        QStringList cells;
        for (const char* field : {"Type_Occupation", "Class_1", "Class_2"})
            cells.append(occ.valueAt(row, occ.fieldIndex(QString::fromLatin1(field))).toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// The stored names, in the order they were added.
inline QStringList storedNames(core::TNorvex_DataModule& dm) {
    QStringList names;
    const auto rows = dm.Norvex_Session.fetchAll(
        QStringLiteral("SELECT Name_Occupation FROM Occupations ORDER BY ID_Occupation"), {});
    for (const auto& row : rows.rows) names.append(row.value(0).toString());
    return names;
}

}  // namespace catalogue
