#pragma once

#include <QString>
#include <optional>

namespace shell {

enum class SubjectField { Name, Sex, Age };

// Why the subject dialog cannot store what was typed: the box's title and
// text, and the field that gets the focus.
struct SubjectProblem {
    QString title;
    QString message;
    SubjectField field;
    bool isError = false;  // an error box rather than a warning
};

inline const QString kFemale = QStringLiteral("Женский");
inline const QString kMale = QStringLiteral("Мужской");
inline constexpr int kSubjectNameLength = 200;

// The checks of the subject dialog's OK, in the order the dialog makes
// them. sexText is the chosen item ("" when none); ageText is the age box's
// text (an empty box counts as "0", which the dialog shows first).
std::optional<SubjectProblem> CheckSubject(const QString& name, const QString& sexText,
                                           const QString& ageText);

// The letter stored for a sex item: "Ж" or "М".
QString SexLetter(const QString& sexText);

}  // namespace shell
