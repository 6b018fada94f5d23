#include "testing/progress.h"

#include <algorithm>

namespace testing {

TestProgress ProgressAt(int statementIndex, int questionCount) {
    if (questionCount <= 0) return {};
    const int answered = std::clamp(statementIndex, 0, questionCount);
    const int shown = std::min(answered + 1, questionCount);
    return {QStringLiteral("Утверждение %1 из %2").arg(shown).arg(questionCount), answered,
            questionCount};
}

}  // namespace testing
