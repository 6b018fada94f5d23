#include "register/subjectrules.h"

#include "platform/text.h"

namespace shell {

namespace {

SubjectProblem warning(const QString& text, SubjectField field) {
    return {QStringLiteral("Предупреждение"), text, field};
}

}  // namespace

std::optional<SubjectProblem> CheckSubject(const QString& name, const QString& sexText,
                                           const QString& ageText) {
    if (const auto problem = platform::CheckFieldText(QStringLiteral("Фамилия, имя, отчество"),
                                                      name, platform::TextKind::OneLine))
        return warning(*problem, SubjectField::Name);
    if (sexText != kFemale && sexText != kMale)
        return warning(
            QStringLiteral("Поле \"Пол\" должно быть обязательно заполнено! Повторите ввод."),
            SubjectField::Sex);
    const QString age = ageText.isEmpty() ? QStringLiteral("0") : ageText;
    bool isNumber = false;
    const int years = age.toInt(&isNumber);
    if (!isNumber)
        return SubjectProblem{QStringLiteral("Ошибка"),
                              QStringLiteral("\"%1\" не является целым числом.").arg(age),
                              SubjectField::Age, true};
    if (years < 12)
        return warning(QStringLiteral("Возраст должен быть не менее 12 лет! Повторите ввод."),
                       SubjectField::Age);
    if (years > 120)
        return warning(QStringLiteral("Неверный возраст! Повторите ввод."), SubjectField::Age);
    return std::nullopt;
}

QString SexLetter(const QString& sexText) {
    return sexText == kFemale ? QStringLiteral("Ж") : QStringLiteral("М");
}

}  // namespace shell
