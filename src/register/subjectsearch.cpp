#include "register/subjectsearch.h"

#include <algorithm>

#include "store/dataset.h"

namespace shell {

namespace {

bool isAge(const QString& fieldName) {
    return fieldName.compare(QLatin1String("AGE"), Qt::CaseInsensitive) == 0;
}

// Upper-casing maps each character to one or more: only the first
// characters of a value (one more, for a character in two halves) can make
// up a prefix, and a longer value never equals the text. So the scan need
// not upper-case whole names.
bool textMatches(const QString& value, const QString& upperText, bool wholeValue) {
    if (wholeValue) return value.size() <= upperText.size() && value.toUpper() == upperText;
    return !upperText.isEmpty() &&
           QStringView(value).left(upperText.size() + 1).toString().toUpper().startsWith(upperText);
}

bool matches(const QVariant& value, bool age, const QString& upperText, bool wholeValue) {
    return textMatches(age ? QString::number(value.toLongLong()) : value.toString(), upperText,
                       wholeValue);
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
    return matches(value, isAge(fieldName), searchText.toUpper(), wholeValue);
}

std::optional<int> FindSubject(const store::Dataset& list, int fromRow, const QString& fieldName,
                               const QString& searchText, bool wholeValue) {
    const int column = list.fieldIndex(fieldName);
    if (column < 0) return std::nullopt;
    const bool age = isAge(fieldName);
    const QString upperText = searchText.toUpper();
    for (int row = std::max(fromRow, 0); row < list.recordCount(); ++row)
        if (matches(list.valueAt(row, column), age, upperText, wholeValue)) return row;
    return std::nullopt;
}

}  // namespace shell
