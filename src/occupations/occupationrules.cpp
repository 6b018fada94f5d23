#include "occupations/occupationrules.h"

#include "platform/text.h"

namespace occupations {

namespace {

const QString kNameCaption = QStringLiteral("Название профессии");

QString folded(const QString& name) {
    // Composed first, so "й" typed as "и" and a breve matches "й".
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

}  // namespace

const QStringList& OccupationTypeItems() {
    static const QStringList items = {
        QStringLiteral("Человек-человек"), QStringLiteral("Человек-техника"),
        QStringLiteral("Человек-знаковая система"), QStringLiteral("Человек-художественный образ"),
        QStringLiteral("Человек-природа")};
    return items;
}

const QStringList& OccupationClassItems() {
    static const QStringList items = {QStringLiteral("Исполнительный"),
                                      QStringLiteral("Творческий")};
    return items;
}

QString OccupationClassText(int occupationClass) {
    switch (occupationClass) {
        case 1:
            return QStringLiteral("Исполнительные");
        case 2:
            return QStringLiteral("Творческие");
        default:
            return QString::number(occupationClass);
    }
}

std::optional<OccupationProblem> CheckOccupation(const OccupationEntry& entry, bool nameTaken) {
    if (entry.name.isEmpty())
        return OccupationProblem{
            QStringLiteral("Поле \"Название профессии\" должно быть обязательно заполнено! "
                           "Повторите ввод."),
            OccupationField::Name};
    if (entry.typeItem < 0 || entry.typeItem >= OccupationTypeItems().size())
        return OccupationProblem{
            QStringLiteral("Тип профессии должен быть обязательно определен! Повторите ввод."),
            OccupationField::Type};
    if (nameTaken)
        return OccupationProblem{QStringLiteral("Такая профессия уже добавлена! Повторите ввод."),
                                 OccupationField::Name};
    if (const auto problem =
            platform::CheckFieldText(kNameCaption, entry.name, platform::TextKind::OneLine))
        return OccupationProblem{*problem, OccupationField::Name};
    if (const int length = platform::characterCount(entry.name); length > kOccupationNameLength)
        return OccupationProblem{
            QStringLiteral("Поле \"%1\" может содержать не более %2 символов, а введено %3. "
                           "Сократите название и повторите ввод.")
                .arg(kNameCaption)
                .arg(kOccupationNameLength)
                .arg(length),
            OccupationField::Name};
    if (const auto problem = platform::CheckFieldText(QStringLiteral("Описание"), entry.description,
                                                      platform::TextKind::MultiLine))
        return OccupationProblem{*problem, OccupationField::Description};
    return std::nullopt;
}

bool SameOccupationName(const QString& a, const QString& b) {
    return folded(a) == folded(b);
}

}  // namespace occupations
