#pragma once

#include <QList>
#include <QString>

#include "testing/calc_unit.h"

namespace testing {

// The answer string of a finished test: one digit "0".."3" per statement.
// Anything else (a missing or extra answer, a value off the scale) raises
// platform::Error, so a partial string is never stored.
QString AnswerString(const QList<int>& answers, int questionCount);

// A questionnaire a test can be run with: at least one statement, and
// every row within the score table. Raises platform::Error naming
// tableFile (or the row at fault) otherwise.
void CheckQuestionnaire(const QList<QuestionRow>& rows, const QString& tableFile);

}  // namespace testing
