#include "register/dbreport.h"

#include <array>

#include "platform/workbook/application.h"
#include "platform/workbook/worksheet.h"
#include "store/dataset.h"

namespace shell {

namespace wb = platform::workbook;

namespace {

constexpr int kParticulars = 5;
constexpr int kShownNames = 10;

// A value as its field holds it: numbers stay numbers, an empty field is an
// empty cell.
wb::CellValue fieldValue(const QVariant& value, store::FieldType type) {
    if (value.isNull()) return {};
    switch (type) {
        case store::FieldType::AutoInc:
        case store::FieldType::Integer:
        case store::FieldType::SmallInt:
        case store::FieldType::Boolean:
            return value.toLongLong();
        case store::FieldType::Text:
        case store::FieldType::Memo:
            break;
    }
    return value.toString();
}

int requiredColumn(const store::Dataset& list, const QString& field) {
    const int column = list.fieldIndex(field);
    if (column < 0)
        throw store::EngineError(
            QStringLiteral("%1: поле \"%2\" не найдено.").arg(list.componentName(), field));
    return column;
}

}  // namespace

DbReportBlock BuildDbReportBlock(const store::Dataset& list,
                                 const QList<testing::QuestionRow>& questionnaire) {
    // A questionnaire the scoring cannot use would refuse every subject alike.
    testing::TScores probe;
    testing::ScoreAnswers(QString(questionnaire.size(), QLatin1Char('0')), questionnaire, probe);

    static const std::array<QString, kParticulars> names = {
        QStringLiteral("FIO"), QStringLiteral("AGE"), QStringLiteral("SEX"),
        QStringLiteral("GROUP"), QStringLiteral("Date_Test")};
    std::array<int, kParticulars> columns{};
    std::array<store::FieldType, kParticulars> types{};
    for (int k = 0; k < kParticulars; ++k) {
        columns[k] = requiredColumn(list, names[k]);
        types[k] = list.fields()[columns[k]].type;
    }
    const int res = requiredColumn(list, QStringLiteral("Res"));

    const int count = list.active() ? list.recordCount() : 0;
    DbReportBlock result{wb::ValueBlock(count, kDbReportColumns), {}};
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < kParticulars; ++k)
            result.block.set(i, k, fieldValue(list.valueAt(i, columns[k]), types[k]));
        const QString answers = list.valueAt(i, res).toString();
        if (answers.isEmpty()) continue;
        testing::TScores scores;
        bool scored = false;
        try {
            scored = testing::ScoreAnswers(answers, questionnaire, scores);
        } catch (const testing::ScoringError&) {
            // A damaged answer string; told once for all, below.
        }
        if (!scored) {
            result.unscored.append(list.valueAt(i, columns[0]).toString());
            continue;
        }
        for (int part = 1; part <= testing::kPartCount; ++part)
            for (int score = 1; score <= testing::kScoreCount; ++score)
                result.block.set(i, kParticulars + (part - 1) * testing::kScoreCount + score - 1,
                                 qint64(scores.at(score, part)));
    }
    return result;
}

QString DbReportDateText(const QDateTime& when) {
    static const std::array<const char16_t*, 12> months = {
        u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
        u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
    const QDate date = when.date();
    return QStringLiteral("%1 %2 %3, %4 ")
        .arg(date.day())
        .arg(QString::fromUtf16(months[std::size_t(date.month() - 1)]))
        .arg(date.year())
        .arg(when.time().toString(QStringLiteral("HH:mm")));
}

QString UnscoredSubjectsText(const QStringList& names) {
    const qsizetype n = names.size();
    const bool singular = n % 10 == 1 && n % 100 != 11;
    QString text =
        (singular ? QStringLiteral("Ответы %1 тестируемого неполны или повреждены: его результаты "
                                   "не рассчитаны, оценки в отчёте оставлены пустыми.\n")
                  : QStringLiteral("Ответы %1 тестируемых неполны или повреждены: их результаты "
                                   "не рассчитаны, оценки в отчёте оставлены пустыми.\n"))
            .arg(n);
    for (const QString& name : names.mid(0, kShownNames)) text += QLatin1Char('\n') + name;
    if (n > kShownNames) text += QStringLiteral("\n… и ещё %1").arg(n - kShownNames);
    return text;
}

void WriteDbReport(wb::Application& excel, const QString& templatePath, const QString& dbName,
                   const QString& dateText, const wb::ValueBlock& block) {
    excel.workbooks().add(templatePath);
    const wb::Worksheet sheet = excel.worksheets().item(1);
    const wb::Cells cells = sheet.cells();
    const int count = block.rows();
    const int lastRow = kDbReportFirstRow + count - 1;
    const int lastColumn = kDbReportFirstColumn + kDbReportColumns - 1;
    if (count > 1) {
        const wb::Range model = sheet.range(cells.item(kDbReportFirstRow, kDbReportFirstColumn),
                                            cells.item(kDbReportFirstRow, lastColumn));
        model.select();
        model.autoFill(sheet.range(cells.item(kDbReportFirstRow, kDbReportFirstColumn),
                                   cells.item(lastRow, lastColumn)),
                       0);
    }
    sheet.range(QStringLiteral("B3")).setValue2(dbName);
    sheet.range(QStringLiteral("B4")).setValue2(dateText);
    if (count > 0)
        sheet
            .range(cells.item(kDbReportFirstRow, kDbReportFirstColumn),
                   cells.item(lastRow, lastColumn))
            .setValue2(block);
}

}  // namespace shell
