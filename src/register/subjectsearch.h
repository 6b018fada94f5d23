#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace store {
class Dataset;
}

namespace shell {

// The search dialog's field items and the fields they search, in order.
struct SearchFieldItem {
    QString caption;
    QString field;
};
const QList<SearchFieldItem>& SearchFieldItems();

inline const QString kSubjectNotFound =
    QStringLiteral("Тестируемый по заданному критерию не найден!");

// Whether a subject's value of the field ("FIO", "AGE" or "GROUP") matches
// the search text: its beginning, or with wholeValue the whole of it. Letter
// case does not count; blanks do; an empty text matches only a whole empty
// value. An age compares as its decimal number.
bool SubjectMatches(const QVariant& value, const QString& fieldName, const QString& searchText,
                    bool wholeValue);

// The first row from fromRow to the last that matches; none when there is
// none. The list's cursor does not move.
std::optional<int> FindSubject(const store::Dataset& list, int fromRow, const QString& fieldName,
                               const QString& searchText, bool wholeValue);

}  // namespace shell
