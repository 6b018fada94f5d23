/*
 * Tests how a finished test is stored: building the answer string, the SQL text of the update and
 * reinsert statements, StoreTestResult against a real database, and the questionnaire check that
 * runs before a test starts. init gives each test a fresh program run with a newly chosen
 * database, and cleanup tears it down. cleanup also resets the default locale, which statements()
 * changes. Rows are read back with plain SQL through readRow, so the checks don't go through the
 * code under test.
 */
#include <QLocale>
#include <QSqlQuery>

#include "register/fixture.h"
#include "support/testmain.h"
#include "testing/answers.h"
#include "testing/teststore.h"

using testing::StoreOutcome;
using testing::TestSubject;

namespace {

// One user row as readRow returns it, in the column order of its select; res and dateTest compare
// equal to an empty QString when nothing was stored.
struct Row {
    QString fio;
    int age = 0;
    QString sex;
    QString group;
    int dbId = 0;
    QString dateTest;
    QString res;
};

// Reads one user row by ID_USER through the session and returns nothing when no row matches, as
// after a delete; the id is put into the SQL text with arg.
std::optional<Row> readRow(core::TNorvex_DataModule& dm, int id) {
    QSqlQuery q = dm.Norvex_Session.prepare(
        QStringLiteral("select FIO, AGE, SEX, GROUP, ID_DBUSER, Date_Test, Res from user "
                       "where ID_USER = %1")
            .arg(id));
    dm.Norvex_Session.run(q);
    if (!q.next()) return std::nullopt;
    return Row{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
               q.value(3).toString(), q.value(4).toInt(), q.value(5).toString(),
               q.value(6).toString()};
}

// Turns a digit string into answers, one per character: "0123" gives {0, 1, 2, 3}.
// QChar::digitValue yields -1 for a character that is not a digit.
QList<int> answersOf(const QString& digits) {
    QList<int> answers;
    for (const QChar c : digits) answers.append(c.digitValue());
    return answers;
}

// The fixed test day; the stored Date_Test is expected as 05.03.2007, day first, under every
// locale.
const QDate kTestDay(2007, 3, 5);

}  // namespace

class TestTestStore : public QObject {
    Q_OBJECT

private slots:
    // Each test starts on its own program run and a newly chosen database; dbId is kept so that a
    // reinserted row can be checked against the database it must belong to.
    void init() {
        program = std::make_unique<fixture::Program>();
        program->startRun();
        dbId = program->chooseNewDatabase(QStringLiteral("Школа"));
    }
    void cleanup() {
        program.reset();
        // statements() changes the default locale; restoring C here keeps one row's locale from
        // leaking into later tests.
        QLocale::setDefault(QLocale::c());
    }

    // Only a whole answer string, on the four-point scale, is ever stored.
    void answerString_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("result");  // or the error's text
        // Five answers for five statements, each from 0 to 3, joined digit by digit into "01233".
        QTest::newRow("whole") << QList<int>{0, 1, 2, 3, 3} << 5 << "01233";
        // A count that differs either way, one short or one over, throws with both numbers in the
        // message.
        QTest::newRow("one missing")
            << QList<int>{0, 1, 2, 3} << 5
            << "Ответы не сохранены: число ответов (4) не равно числу утверждений анкеты (5).";
        QTest::newRow("one too many")
            << QList<int>{0, 1, 2, 3, 0, 0} << 5
            << "Ответы не сохранены: число ответов (6) не равно числу утверждений анкеты (5).";
        // The range check names the statement counting from one: the third answer, 4, is reported
        // as statement 3, and -1 in first place as statement 1.
        QTest::newRow("above the scale")
            << QList<int>{0, 1, 4} << 3
            << "Ответы не сохранены: ответ на утверждение 3 равен 4, а должен быть от 0 до 3.";
        QTest::newRow("below the scale")
            << QList<int>{-1, 1, 2} << 3
            << "Ответы не сохранены: ответ на утверждение 1 равен -1, а должен быть от 0 до 3.";
    }
    void answerString() {
        QFETCH(QList<int>, answers);
        QFETCH(int, count);
        QFETCH(QString, result);
        // AnswerString either returns the string or throws platform::Error; the result column
        // holds either one, so a row passes when whichever comes out matches it.
        try {
            QCOMPARE(testing::AnswerString(answers, count), result);
        } catch (const platform::Error& e) {
            QCOMPARE(e.message(), result);
        }
    }

    // The date reads the same whatever the regional settings.
    void statements_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
        QTest::newRow("Arabic digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
        QTest::newRow("US month first") << QLocale(QLocale::English, QLocale::UnitedStates);
    }
    void statements() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // Under every locale the date is written day first as dd.MM.yyyy, with the id and the
        // answers placed inline in the statement.
        QCOMPARE(testing::StoreAnswersSql(17, kTestDay, QStringLiteral("000")),
                 QStringLiteral("update user set Date_Test = '05.03.2007' , Res = '000' where "
                                "ID_USER = 17"));
        // The apostrophes in the name and the group test the quoting: each single quote is doubled
        // inside the SQL literal, so О'Нил becomes 'О''Нил'.
        const TestSubject subject{
            17, 3, QStringLiteral("О'Нил"), 15, QStringLiteral("М"), QStringLiteral("9 'А'")};
        QCOMPARE(testing::ReinsertSubjectSql(subject, kTestDay, QStringLiteral("0123")),
                 QStringLiteral("insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP, Date_Test, "
                                "Res) values ( 3 , 'О''Нил' , 15 , 'М' , '9 ''А''' , "
                                "'05.03.2007' , '0123' )"));
    }

    void storeWritesTheSubjectsRowOnly() {
        // A second subject, added first, must keep an empty Res, which shows that the update
        // touches only the tested subject's row.
        const int other = program->addSubject(QStringLiteral("Другой"), 20, QStringLiteral("Ж"));
        const int id = program->addSubject(QStringLiteral("Петров"), 15, QStringLiteral("М"));
        const std::optional<TestSubject> subject =
            testing::ReadTestSubject(program->dm().Norvex_Session, id);
        QVERIFY(subject);
        // Four answers for four statements while the row still exists: the outcome keeps the same
        // id and does not report a reinsert.
        const StoreOutcome outcome = testing::StoreTestResult(program->dm().Temp_Query, *subject,
                                                              answersOf("0123"), 4, kTestDay);
        QCOMPARE(outcome.subjectId, id);
        QVERIFY(!outcome.reinserted);
        QCOMPARE(readRow(program->dm(), id)->res, QStringLiteral("0123"));
        QCOMPARE(readRow(program->dm(), id)->dateTest, QStringLiteral("05.03.2007"));
        QCOMPARE(readRow(program->dm(), other)->res, QString());
        // Still two subjects: the result was written in place and no row was added.
        QCOMPARE(program->subjectCount(), 2);
    }

    // Another copy deleted the subject during the test: the answers come
    // back with the particulars, in a new row of the same database.
    void aDeletedSubjectIsInsertedAgain() {
        const int id = program->addSubject(QStringLiteral("Д'Артаньян"), 16, QStringLiteral("М"),
                                           QStringLiteral("9 'Б'"));
        const std::optional<TestSubject> subject =
            testing::ReadTestSubject(program->dm().Norvex_Session, id);
        QVERIFY(subject);
        // Deletes the row after the particulars were read, as another copy of the program would.
        program->dm().Norvex_Session.execute(
            QStringLiteral("delete from user where ID_USER = %1").arg(id));
        QVERIFY(!testing::ReadTestSubject(program->dm().Norvex_Session, id));

        // There is no row left to update, so StoreTestResult inserts one from the TestSubject read
        // earlier, and the outcome carries a new id.
        const StoreOutcome outcome = testing::StoreTestResult(program->dm().Temp_Query, *subject,
                                                              answersOf("3210"), 4, kTestDay);
        QVERIFY(outcome.reinserted);
        QVERIFY(outcome.subjectId != id);
        const std::optional<Row> row = readRow(program->dm(), outcome.subjectId);
        QVERIFY(row);
        QCOMPARE(row->fio, QStringLiteral("Д'Артаньян"));
        QCOMPARE(row->age, 16);
        QCOMPARE(row->sex, QStringLiteral("М"));
        QCOMPARE(row->group, QStringLiteral("9 'Б'"));
        // The new row belongs to the database chosen in init.
        QCOMPARE(row->dbId, dbId);
        QCOMPARE(row->dateTest, QStringLiteral("05.03.2007"));
        QCOMPARE(row->res, QStringLiteral("3210"));
        // Only the reinserted row exists; nothing comes back under the old id.
        QCOMPARE(program->subjectCount(), 1);
    }

    // A partial answer string stores nothing, whether the row is there or gone.
    void partialAnswersStoreNothing() {
        const int id = program->addSubject(QStringLiteral("Петров"), 15, QStringLiteral("М"));
        const std::optional<TestSubject> subject =
            testing::ReadTestSubject(program->dm().Norvex_Session, id);
        QVERIFY(subject);
        // Three answers for four statements throw, and the row is left with empty Res and
        // Date_Test.
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 testing::StoreTestResult(program->dm().Temp_Query, *subject,
                                                          answersOf("012"), 4, kTestDay));
        QCOMPARE(readRow(program->dm(), id)->res, QString());
        QCOMPARE(readRow(program->dm(), id)->dateTest, QString());

        // With the row gone, a bad string (five answers, the last of them out of range) must not
        // take the reinsert path either, so no subject is left.
        program->dm().Norvex_Session.execute(
            QStringLiteral("delete from user where ID_USER = %1").arg(id));
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 testing::StoreTestResult(program->dm().Temp_Query, *subject,
                                                          answersOf("01234"), 4, kTestDay));
        QCOMPARE(program->subjectCount(), 0);
    }

    void questionnaireThatCannotStartATest_data() {
        QTest::addColumn<QString>("statement");  // run on the shipped questionnaire
        QTest::addColumn<QString>("message");
        // The shipped questionnaire passes: an empty statement runs nothing, and an empty message
        // means no error is expected.
        QTest::newRow("shipped") << ""
                                 << "";
        // Here %1 stands for the questionnaire file path, which is filled in with native
        // separators when the messages are compared.
        QTest::newRow("empty") << "delete from QUESTIONS"
                               << "В анкете нет ни одного утверждения (таблица «%1» пуста). "
                                  "Тестирование невозможно.";
        // Puts the part number of the second question out of range; the expected message quotes
        // that question's text.
        QTest::newRow("part out of range")
            << "update QUESTIONS set NumPart = 3 where rowid = 2"
            << "Вопрос 2 анкеты («Находить и устранять поломки в механизмах») поврежден: номер "
               "части (NumPart) равен 3, а должен быть 1 или 2. Расчет невозможен.";
    }
    void questionnaireThatCannotStartATest() {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        core::TNorvex_DataModule& dm = program->dm();
        if (!statement.isEmpty()) dm.Norvex_Session.execute(statement);
        const QString file = QDir(dm.DBPath).filePath(QStringLiteral("QUESTIONS.DAT"));
        const QList<testing::QuestionRow> rows = testing::ReadQuestionnaire(dm.Questions_Table);
        // The table is closed before the check, so CheckQuestionnaire works from the rows already
        // read.
        dm.Questions_Table.close();
        try {
            testing::CheckQuestionnaire(rows, file);
            // Reaching this line means nothing was thrown, which only the shipped row expects: its
            // empty message equals QString(), and all 56 statements must be present.
            QCOMPARE(QString(), message);
            QCOMPARE(rows.size(), 56);
        } catch (const platform::Error& e) {
            // Only a message that holds %1 gets the path; any other message is compared as
            // written.
            const QString expected = message.contains(QStringLiteral("%1"))
                                         ? message.arg(QDir::toNativeSeparators(file))
                                         : message;
            QCOMPARE(e.message(), expected);
        }
    }

private:
    // Recreated by init for every test and released by cleanup.
    std::unique_ptr<fixture::Program> program;
    // The id of the database chosen in init, compared with the ID_DBUSER of a reinserted row.
    int dbId = 0;
};

ZARVELIN_TEST_MAIN(TestTestStore)
#include "tst_teststore.moc"
