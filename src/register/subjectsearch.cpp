#include "register/subjectsearch.h"

#include <algorithm>

#include "store/dataset.h"

namespace shell {

namespace {

bool isAge(const QString& fieldName) {
    return fieldName.compare(QLatin1String("AGE"), Qt::CaseInsensitive) == 0;
}

QString comparedText(const QVariant& value, bool age) {
    return age ? QString::number(value.toLongLong()) : value.toString().toUpper();
}

bool matches(const QString& value, const QString& upperText, bool wholeValue) {
    if (wholeValue) return value == upperText;
    return !upperText.isEmpty() && value.startsWith(upperText);
}

}  // namespace

const QList<SearchFieldItem>& SearchFieldItems() {
    static const QList<SearchFieldItem> items = {
        {QStringLiteral("Фамилия, имя, отчество"), QStringLiteral("FIO")},
        {QStringLiteral("Возраст"), QStringLiteral("AGE")},
        {QStringLiteral("Группа"), QStringLiteral("GROUP")},
    };
    return items;
}

bool SubjectMatches(const QVariant& value, const QString& fieldName, const QString& searchText,
                    bool wholeValue) {
    return matches(comparedText(value, isAge(fieldName)), searchText.toUpper(), wholeValue);
}

std::optional<int> FindSubject(const store::Dataset& list, int fromRow, const QString& fieldName,
                               const QString& searchText, bool wholeValue) {
    const int column = list.fieldIndex(fieldName);
    if (column < 0) return std::nullopt;
    const bool age = isAge(fieldName);
    const QString upperText = searchText.toUpper();
    for (int row = std::max(fromRow, 0); row < list.recordCount(); ++row)
        if (matches(comparedText(list.valueAt(row, column), age), upperText, wholeValue))
            return row;
    return std::nullopt;
}

}  // namespace shell
