#include "testing/answers.h"

#include <QDir>

#include "platform/errors.h"

namespace testing {

QString AnswerString(const QList<int>& answers, int questionCount) {
    if (answers.size() != questionCount)
        throw platform::Error(
            QStringLiteral("Ответы не сохранены: число ответов (%1) не равно числу утверждений "
                           "анкеты (%2).")
                .arg(answers.size())
                .arg(questionCount));
    QString text;
    text.reserve(answers.size());
    for (int k = 0; k < answers.size(); ++k) {
        const int value = answers[k];
        if (value < 0 || value > 3)
            throw platform::Error(
                QStringLiteral("Ответы не сохранены: ответ на утверждение %1 равен %2, "
                               "а должен быть от 0 до 3.")
                    .arg(k + 1)
                    .arg(value));
        text.append(QChar(u'0' + value));
    }
    return text;
}

void CheckQuestionnaire(const QList<QuestionRow>& rows, const QString& tableFile) {
    if (rows.isEmpty())
        throw platform::Error(
            QStringLiteral("В анкете нет ни одного утверждения (таблица «%1» пуста). "
                           "Тестирование невозможно.")
                .arg(QDir::toNativeSeparators(tableFile)));
    // A row the scoring refuses would make the stored answers unusable.
    TScores probe;
    ScoreAnswers(QString(rows.size(), u'0'), rows, probe);
}

}  // namespace testing
