#pragma once

#include <QList>
#include <QString>
#include <array>

#include "platform/errors.h"

namespace store {
class Table;
}

namespace testing {

// Score numbers: 1..5 the occupation types, 6 the performing class, 7 the
// creative class. Parts: 1 "Я хочу", 2 "Я могу".
inline constexpr int kScoreCount = 7;
inline constexpr int kTypeCount = 5;
inline constexpr int kPerformingClass = 6;
inline constexpr int kCreativeClass = 7;
inline constexpr int kPartCount = 2;

// Fourteen sums of answer values, indexed by score number and part (both
// counting from 1). An index out of range throws std::out_of_range.
class TScores {
public:
    int& at(int score, int part) { return cells_.at(index(score, part)); }
    int at(int score, int part) const { return cells_.at(index(score, part)); }
    bool operator==(const TScores&) const = default;

private:
    static std::size_t index(int score, int part) {
        if (score < 1 || score > kScoreCount || part < 1 || part > kPartCount)
            return std::size_t(-1);  // at() then throws
        return std::size_t((score - 1) * kPartCount + (part - 1));
    }
    std::array<int, kScoreCount * kPartCount> cells_{};
};

// The damaged questionnaire or answer string that the scoring refuses.
class ScoringError : public platform::Error {
public:
    using Error::Error;
};

// One statement of the questionnaire as the scoring reads it.
struct QuestionRow {
    int NumPart = 0;
    int TypeQuestion = 0;
    QString Question;  // only for naming a damaged row
};

void ClearScores(TScores& scores);

// Adds the answers into scores, character k feeding row k. Returns false
// and leaves scores untouched when the counts differ. A row outside the
// score table or a character other than "0".."3" raises ScoringError, also
// with scores untouched.
bool ScoreAnswers(const QString& answers, const QList<QuestionRow>& rows, TScores& scores);

// The rows of the questionnaire in natural order; moves the table's current
// row and leaves the table open (opening it when it is not).
QList<QuestionRow> ReadQuestionnaire(store::Table& questions);
// The same for a reader in passing: a table that was closed is closed
// again, also when the reading fails.
QList<QuestionRow> ReadQuestionnaireAsFound(store::Table& questions);

// Scores against the questionnaire table. A wrong count gives false with
// scores untouched; the window that asked shows the warning (below).
// Damaged data raises ScoringError for the caller to show.
bool CalcScores(store::Table& questions, const QString& answers, TScores& scores);

// The warning a window shows when CalcScores gives false.
inline const QString kWrongCountCaption = QStringLiteral("Ошибка расчета");
inline const QString kWrongCountText = QStringLiteral("Неверное количество ответов");

int MaxScore(const TScores& scores, int part);
// Never above 50: the search starts there.
int MinScore(const TScores& scores, int part);
int MaxTypeScore(const TScores& scores, int part);
int MaxClassScore(const TScores& scores, int part);

// Headings above the statements of a part (1 or 2).
QString PartCaptions(int part);
// Row captions of the indicator table for a part (1 or 2).
QString PartRowCaptions(int part);
// Names of the score numbers as the conclusion words them (1 to 7).
QString ScoreNames(int score);

}  // namespace testing
