#pragma once

#include <QString>

namespace testing {

// Where a subject stands in the test, as the test window shows it.
struct TestProgress {
    QString text;     // "Утверждение 12 из 56"
    int value = 0;    // the statements answered
    int maximum = 1;  // all statements; never 0, which a bar shows as busy
    bool operator==(const TestProgress&) const = default;
};

// The statement on screen (0-based statementIndex) counted from 1; after
// the last answer the last statement, with every statement answered.
TestProgress ProgressAt(int statementIndex, int questionCount);

}  // namespace testing
