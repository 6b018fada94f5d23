#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace store {
class Query;
class Session;
}  // namespace store

namespace testing {

// The particulars of the subject being tested, kept from the start of the
// test so the answers can still be stored when the row is gone.
struct TestSubject {
    int id = 0;
    int dbId = 0;
    QString fio;
    int age = 0;
    QString sex;
    QString group;
};

// The subject's row; nullopt when there is none.
std::optional<TestSubject> ReadTestSubject(store::Session& session, int subjectId);

// "05.03.2007", whatever the regional settings.
QString TestDateText(const QDate& date);

// update user set Date_Test = '05.03.2007' , Res = '000' where ID_USER = 17
QString StoreAnswersSql(int subjectId, const QDate& date, const QString& answers);
// The subject inserted again with its particulars, the date and the answers.
QString ReinsertSubjectSql(const TestSubject& subject, const QDate& date, const QString& answers);

struct StoreOutcome {
    int subjectId = 0;        // the row that holds the answers now
    bool reinserted = false;  // the row was gone and was inserted again
};

// Stores a finished test through tempQuery: the answer string (see
// AnswerString; a partial one raises platform::Error and stores nothing)
// and the date. When the update finds no row, because another copy of the
// program deleted the subject meanwhile, the subject is inserted again.
StoreOutcome StoreTestResult(store::Query& tempQuery, const TestSubject& subject,
                             const QList<int>& answers, int questionCount, const QDate& date);

}  // namespace testing
