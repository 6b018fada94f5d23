#include "testing/teststore.h"

#include "store/dataset.h"
#include "store/quote.h"
#include "testing/answers.h"

namespace testing {

std::optional<TestSubject> ReadTestSubject(store::Session& session, int subjectId) {
    store::Query row(
        session, QStringLiteral("Subject_Query"),
        {QStringLiteral("select * from user"), QStringLiteral("where ID_USER = :Subject")});
    row.setParam(QStringLiteral("Subject"), subjectId);
    row.open();
    if (row.isEmpty()) return std::nullopt;
    TestSubject subject;
    subject.id = subjectId;
    subject.dbId = row.asInteger(QStringLiteral("ID_DBUSER"));
    subject.fio = row.asString(QStringLiteral("FIO"));
    subject.age = row.asInteger(QStringLiteral("AGE"));
    subject.sex = row.asString(QStringLiteral("SEX"));
    subject.group = row.asString(QStringLiteral("GROUP"));
    return subject;
}

QString TestDateText(const QDate& date) {
    // The format string reads digits in the C locale, never the user's.
    return date.toString(u"dd.MM.yyyy");
}

QString StoreAnswersSql(int subjectId, const QDate& date, const QString& answers) {
    return QStringLiteral("update user set Date_Test = '") + TestDateText(date) +
           QStringLiteral("' , Res = '") + store::sqlEscape(answers) +
           QStringLiteral("' where ID_USER = ") + QString::number(subjectId);
}

QString ReinsertSubjectSql(const TestSubject& subject, const QDate& date, const QString& answers) {
    return QStringLiteral(
               "insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP, Date_Test, Res) "
               "values ( %1 , %2 , %3 , %4 , %5 , %6 , %7 )")
        .arg(QString::number(subject.dbId), store::sqlQuote(subject.fio),
             QString::number(subject.age), store::sqlQuote(subject.sex),
             store::sqlQuote(subject.group), store::sqlQuote(TestDateText(date)),
             store::sqlQuote(answers));
}

StoreOutcome StoreTestResult(store::Query& tempQuery, const TestSubject& subject,
                             const QList<int>& answers, int questionCount, const QDate& date) {
    const QString answerString = AnswerString(answers, questionCount);
    tempQuery.setSql({StoreAnswersSql(subject.id, date, answerString)});
    if (tempQuery.execSql() > 0) return {subject.id, false};
    tempQuery.setSql({ReinsertSubjectSql(subject, date, answerString)});
    tempQuery.execSql();
    return {int(tempQuery.session().lastInsertId()), true};
}

}  // namespace testing
