#include "results/typetable.h"

#include <QStringList>

#include "platform/errors.h"
#include "store/dataset.h"
#include "testing/calc_unit.h"

namespace results {

std::optional<QString> TypeTableProblem(const QList<int>& ids) {
    QList<int> expected;
    for (int t = 1; t <= testing::kTypeCount; ++t) expected.append(t);
    if (ids == expected) return std::nullopt;
    QString found;
    if (ids.isEmpty()) {
        found = QStringLiteral("а она пуста");
    } else {
        QStringList numbers;
        for (const int id : ids) numbers.append(QString::number(id));
        found =
            QStringLiteral("а в ней записаны номера %1").arg(numbers.join(QStringLiteral(", ")));
    }
    return QStringLiteral(
               "Таблица типов профессий (файл TypesOccupations.dat) повреждена: в ней должны быть "
               "пять типов с номерами 1, 2, 3, 4, 5 по порядку, %1. Профессии были бы показаны "
               "не в своих типах. Восстановите файл TypesOccupations.dat из комплекта программы.")
        .arg(found);
}

void RequireStandardTypeTable(store::Table& types) {
    if (!types.active()) types.open();
    QList<int> ids;
    for (int row = 0; row < types.recordCount(); ++row)
        ids.append(
            types.valueAt(row, types.fieldIndex(QStringLiteral("ID_TypeOccupation"))).toInt());
    if (const std::optional<QString> problem = TypeTableProblem(ids))
        throw platform::Error(*problem);
}

}  // namespace results
