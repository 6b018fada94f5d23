#include "testing/calc_unit.h"

#include <QScopeGuard>
#include <algorithm>

#include "store/dataset.h"

namespace testing {

namespace {

void requirePart(int part) {
    if (part < 1 || part > kPartCount)
        throw std::out_of_range("part of the questionnaire out of range");
}

QString describeCharacter(QChar c) {
    if (c.isPrint() && !c.isSpace()) return QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("с кодом %1").arg(c.unicode());
}

QString describeRow(int number, const QuestionRow& row) {
    QString text = QStringLiteral("Вопрос %1 анкеты").arg(number);
    if (!row.Question.isEmpty()) text += QStringLiteral(" («%1»)").arg(row.Question);
    return text;
}

// The score table has no place for such a row; refusing it keeps every
// score a sum of its own statements.
void checkRows(const QList<QuestionRow>& rows) {
    for (int k = 0; k < rows.size(); ++k) {
        const QuestionRow& row = rows[k];
        if (row.TypeQuestion < 1 || row.TypeQuestion > kScoreCount)
            throw ScoringError(
                QStringLiteral("%1 поврежден: номер шкалы (TypeQuestion) равен %2, "
                               "а должен быть от 1 до 7. Расчет невозможен.")
                    .arg(describeRow(k + 1, row), QString::number(row.TypeQuestion)));
        if (row.NumPart < 1 || row.NumPart > kPartCount)
            throw ScoringError(QStringLiteral("%1 поврежден: номер части (NumPart) равен %2, "
                                              "а должен быть 1 или 2. Расчет невозможен.")
                                   .arg(describeRow(k + 1, row), QString::number(row.NumPart)));
    }
}

// The answer scale has four values; anything else comes from damaged data.
void checkAnswers(const QString& answers) {
    for (int k = 0; k < answers.size(); ++k) {
        const QChar c = answers[k];
        if (c < QLatin1Char('0') || c > QLatin1Char('3'))
            throw ScoringError(
                QStringLiteral("Недопустимый символ %1 в позиции %2 строки ответов: "
                               "ответ должен быть цифрой от 0 до 3. Расчет невозможен.")
                    .arg(describeCharacter(c), QString::number(k + 1)));
    }
}

}  // namespace

void ClearScores(TScores& scores) {
    scores = TScores{};
}

bool ScoreAnswers(const QString& answers, const QList<QuestionRow>& rows, TScores& scores) {
    if (answers.size() != rows.size()) return false;
    checkRows(rows);
    checkAnswers(answers);
    for (int k = 0; k < rows.size(); ++k)
        scores.at(rows[k].TypeQuestion, rows[k].NumPart) += answers[k].unicode() - '0';
    return true;
}

QList<QuestionRow> ReadQuestionnaire(store::Table& questions) {
    if (!questions.active()) questions.open();
    QList<QuestionRow> rows;
    rows.reserve(questions.recordCount());
    for (questions.first(); !questions.eof(); questions.next()) {
        QuestionRow row;
        row.NumPart = questions.asInteger(QStringLiteral("NumPart"));
        row.TypeQuestion = questions.asInteger(QStringLiteral("TypeQuestion"));
        row.Question = questions.asString(QStringLiteral("Question"));
        rows.append(row);
    }
    return rows;
}

QList<QuestionRow> ReadQuestionnaireAsFound(store::Table& questions) {
    const bool wasOpen = questions.active();
    const auto restore = qScopeGuard([&] {
        if (!wasOpen) questions.close();
    });
    return ReadQuestionnaire(questions);
}

bool CalcScores(store::Table& questions, const QString& answers, TScores& scores) {
    return ScoreAnswers(answers, ReadQuestionnaire(questions), scores);
}

int MaxScore(const TScores& scores, int part) {
    requirePart(part);
    int result = 0;
    for (int s = 1; s <= kScoreCount; ++s) result = std::max(result, scores.at(s, part));
    return result;
}

int MinScore(const TScores& scores, int part) {
    requirePart(part);
    int result = 50;
    for (int s = 1; s <= kScoreCount; ++s) result = std::min(result, scores.at(s, part));
    return result;
}

int MaxTypeScore(const TScores& scores, int part) {
    requirePart(part);
    int result = 0;
    for (int s = 1; s <= kTypeCount; ++s) result = std::max(result, scores.at(s, part));
    return result;
}

int MaxClassScore(const TScores& scores, int part) {
    requirePart(part);
    return std::max({0, scores.at(kPerformingClass, part), scores.at(kCreativeClass, part)});
}

QString PartCaptions(int part) {
    requirePart(part);
    return part == 1 ? QStringLiteral("Я ХОЧУ (мне нравится, меня привлекает, я предпочитаю):")
                     : QStringLiteral("Я МОГУ (способен, умею, обладаю навыками):");
}

QString PartRowCaptions(int part) {
    requirePart(part);
    return part == 1 ? QStringLiteral("Интересы и склонности (Я хочу)")
                     : QStringLiteral("Представления о способностях (Я могу)");
}

QString ScoreNames(int score) {
    switch (score) {
        case 1:
            return QStringLiteral("Человек - человек");
        case 2:
            return QStringLiteral("Человек - техника");
        case 3:
            return QStringLiteral("Человек - знаковая система");
        case 4:
            return QStringLiteral("Человек - художественный образ");
        case 5:
            return QStringLiteral("Человек - природа");
        case 6:
            return QStringLiteral("Исполнительного");
        case 7:
            return QStringLiteral("Творческого");
        default:
            throw std::out_of_range("score number out of range");
    }
}

}  // namespace testing
