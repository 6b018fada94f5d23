#include "results/indicators.h"

#include "store/dataset.h"

namespace results {

namespace {

QString columnName(int column) {
    return QStringLiteral("Col_%1").arg(column);
}

}  // namespace

QList<store::FieldDef> IndicatorFields() {
    QList<store::FieldDef> fields{{columnName(1), store::FieldType::Text, 50, false}};
    for (int column = 2; column <= 8; ++column)
        fields.append({columnName(column), store::FieldType::Text, 30, false});
    return fields;
}

QStringList IndicatorRow(const testing::TScores& scores, int part) {
    QStringList row{testing::PartRowCaptions(part)};
    for (int score = 1; score <= testing::kScoreCount; ++score)
        row.append(QString::number(scores.at(score, part)));
    return row;
}

void PrepareIndicatorTable(store::Table& table) {
    table.createOrEmpty(IndicatorFields());
}

void FillIndicatorTable(store::Table& table, const testing::TScores& scores) {
    if (!table.active()) table.open();
    for (int part = 1; part <= testing::kPartCount; ++part) {
        const QStringList row = IndicatorRow(scores, part);
        table.append();
        for (int column = 1; column <= row.size(); ++column)
            table.setValue(columnName(column), row[column - 1]);
        table.postOrCancel();
    }
    table.first();
}

void DeleteIndicatorTable(store::Table& table) {
    table.close();
    if (table.exists()) table.deleteTable();
}

}  // namespace results
