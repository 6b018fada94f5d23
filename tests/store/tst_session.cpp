/*
 * Tests store::Session against whichever engine the run targets: table files, which appear as
 * separate SQLite files in a DB folder, or a PostgreSQL server. init builds a fresh TestStore
 * before each test and cleanup ends it, so each test starts from that store's tables and data;
 * open hands a Session to it. Helpers read one column of a query, return an EngineError's message,
 * and probe pg_stat_activity for a server process. Tests of faults that only one engine can have
 * skip on the other, and the server tests cut connections or change rights through a separate test
 * connection.
 */
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "store/quote.h"
#include "store/session.h"
#include "support/filelock.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"

using store::EngineError;
using store::Session;
using testsupport::Engine;
using testsupport::engineUnderTest;

namespace {

// Goes through the session's own prepare and run, so its translation and error handling apply,
// then reads the first field of each row as text. A query with no rows gives an empty list.
QStringList column(Session& s, const QString& sql) {
    QSqlQuery q = s.prepare(sql);
    s.run(q);
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Skips a test of a fault that only one engine can have.
#define FILES_ONLY() ZARVELIN_FILES_ONLY("a fault of table files")
// Skips the rest of the test unless the run targets the server.
#define SERVER_ONLY() \
    if (engineUnderTest() != Engine::Server) QSKIP("a fault of the server")

// The server process of a connection has ended.
bool serverProcessGone(const QString& pid) {
    // A separate session on the postgres database skips the program's table check and counts
    // pg_stat_activity rows for pid; zero means the process has exited. pid is pasted into the
    // SQL, so it must be the digits read from pg_backend_pid.
    Session probe;
    probe.openServer(*testsupport::testServer(QStringLiteral("postgres")),
                     Session::TableCheck::Skipped);
    return probe.fetchAll("select count(*) from pg_stat_activity where pid = " + pid, {})
               .rows.front()
               .value(0)
               .toInt() == 0;
}

// Returns the message of an EngineError thrown by f, or an empty string when f returns normally.
// Exceptions of other types are not caught here.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EngineError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestSession : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestStore> store_;
    QString db_;  // the DB folder of the table files

    // Delegates to store_, so it can be used only between init and cleanup.
    void open(Session& s) const { store_->open(s); }

private slots:
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        // A new store for each test keeps one test's rows away from the next. db_ is its folder,
        // used by the tests that damage, lock or rebuild table files.
        store_ = std::make_unique<testsupport::TestStore>();
        db_ = store_->folder();
    }
    // Resetting an empty pointer does nothing, so a test may end the store itself before cleanup.
    void cleanup() { store_.reset(); }

    // Tables are read under their plain names, with no engine prefix: user starts empty, QUESTIONS
    // has rows and TypesOccupations has five.
    void opensShippedTablesWithoutPrefixes() {
        Session s;
        open(s);
        QCOMPARE(column(s, "select count(*) from user"), QStringList{"0"});
        QVERIFY(column(s, "select count(*) from QUESTIONS").first().toInt() > 0);
        QCOMPARE(column(s, "select count(*) from TypesOccupations"), QStringList{"5"});
    }

    // Two rows delete a file; two replace it with 4096 bytes of 'x', which lack the SQLite file
    // header.
    void missingOrDamagedFileIsNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("damage");
        QTest::newRow("missing USER.DAT") << "USER.DAT" << false;
        QTest::newRow("missing TypesOccupations.dat") << "TypesOccupations.dat" << false;
        QTest::newRow("damaged GROUP.DAT") << "GROUP.DAT" << true;
        QTest::newRow("damaged Descriptions.DAT") << "Descriptions.DAT" << true;
    }
    void missingOrDamagedFileIsNamed() {
        FILES_ONLY();
        QFETCH(QString, file);
        QFETCH(bool, damage);
        const QString path = QDir(db_).filePath(file);
        // Removing first means a damaged file is written from scratch rather than over the old
        // one.
        QFile::remove(path);
        if (damage) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        Session s;
        // Opening must fail with a message that names the file and leave the session closed.
        const QString message = errorOf([&] { s.open(db_); });
        QVERIFY2(message.contains(file), qPrintable(message));
        QVERIFY(!s.isOpen());
        // Opening never creates a table file.
        QCOMPARE(QFile::exists(path), damage);
    }

    void russianOrderIgnoresCaseAndKeepsYoBesideYe() {
        Session s;
        open(s);
        // The names mix upper and lower case, Ё with Е, Cyrillic with Latin.
        const QStringList names = {"ёлкин",   "Яковлев", "Ершов", "абрамов", "Ёжиков",
                                   "Борисов", "smith",   "Adams", "еремин",  "Жуков"};
        // sqlQuote turns each name into a quoted literal for the insert text.
        for (const QString& n : names)
            s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , " + store::sqlQuote(n) +
                      " )");
        // Expected order: case is ignored and Cyrillic precedes Latin. Ёжиков and ёлкин count as
        // starting with е, so they sort among the е names by their next letters (ж before л before
        // р).
        const QStringList sorted =
            column(s, "select FIO from user where id_dbuser = 1 order by FIO NOCASE");
        // Ё is Е with a mark: it counts as Е unless the rest is equal.
        const QStringList expected = {"абрамов", "Борисов", "Ёжиков",  "ёлкин", "еремин",
                                      "Ершов",   "Жуков",   "Яковлев", "Adams", "smith"};
        QCOMPARE(sorted, expected);
        QStringList descending =
            column(s, "select FIO from user where id_dbuser = 1 order by FIO DESC NOCASE");
        // DESC with NOCASE must give exactly the reverse, so reversing it must equal the ascending
        // list.
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(descending, expected);
    }

    void secondColumnOrdersOnlyTies() {
        Session s;
        open(s);
        s.execute("insert into user (ID_DBUSER, FIO, AGE) values ( 1 , 'Петров' , 14 )");
        s.execute("insert into user (ID_DBUSER, FIO, AGE) values ( 1 , 'ПЕТРОВ' , 16 )");
        s.execute("insert into user (ID_DBUSER, FIO, AGE) values ( 1 , 'Андреев' , 15 )");
        // 'Петров' and 'ПЕТРОВ' tie under NOCASE, so AGE DESC decides between them: 16 then 14,
        // after 15 for 'Андреев'.
        QCOMPARE(
            column(s, "select AGE from user where id_dbuser = 1 order by FIO , AGE DESC NOCASE"),
            (QStringList{"15", "16", "14"}));
    }

    void testDateOrdersChronologically() {
        Session s;
        open(s);
        // Four dates, an empty text and a text that is no date go into Date_Test.
        for (const char* d : {"05.03.2007", "28.02.2008", "", "01.12.2006", "не был", "17.03.2007"})
            s.execute(QStringLiteral("insert into user (ID_DBUSER, Date_Test) values ( 1 , '%1' )")
                          .arg(d));
        // Never tested: no date at all, which comes before every text.
        s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'без даты' )");
        // coalesce shows a null as the text 'null', so it can be told apart from the empty text.
        // Ascending gives null, then the two texts that are no dates, then the dates from oldest
        // to newest.
        QCOMPARE(column(s,
                        "select coalesce(Date_Test, 'null') from user where id_dbuser = 1 "
                        "order by Date_Test NOCASE"),
                 (QStringList{"null", "", "не был", "01.12.2006", "05.03.2007", "17.03.2007",
                              "28.02.2008"}));
        // Descending is the exact reverse, with the null last.
        QCOMPARE(column(s,
                        "select coalesce(Date_Test, 'null') from user where id_dbuser = 1 "
                        "order by Date_Test DESC NOCASE"),
                 (QStringList{"28.02.2008", "17.03.2007", "05.03.2007", "01.12.2006", "не был", "",
                              "null"}));
    }

    void hostileNamesAreStoredAsTyped() {
        Session s;
        open(s);
        s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'Кто-то' )");
        // Apostrophes, a comment marker, an empty pair and an always-true condition are all stored
        // as text.
        const QStringList hostile = {"О'Брайен", "x'); delete from user; --", "''", "a' or '1'='1"};
        for (const QString& name : hostile) {
            // Each name is escaped with sqlEscape and wrapped in apostrophes by hand, in both FIO
            // and GROUP.
            s.execute("insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP) values ( 1 , '" +
                      store::sqlEscape(name) + "' , 15 , 'М' , '" + store::sqlEscape(name) + "' )");
        }
        // The FIO list starts with 'Кто-то'. ID_USER > 1 skips that first row, whose GROUP was
        // never set.
        QCOMPARE(column(s, "select FIO from user order by ID_USER"),
                 QStringList{"Кто-то"} + hostile);
        QCOMPARE(column(s, "select GROUP from user where ID_USER > 1 order by ID_USER"), hostile);
    }

    // Each row breaks one limit by one character: 201 for a width of 200, 151 for 150, 51 for 50,
    // 17 for PASSWORD's 16, two letters for SEX's one. Two rows leave the group's NAME empty or
    // unset.
    void fieldWidthsAndRequiredFieldsAreEnforced_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("field");
        QTest::newRow("FIO over 200")
            << "insert into user (FIO) values ( '" + QString(201, u'Я') + "' )"
            << "FIO";
        QTest::newRow("GROUP over 150")
            << "insert into user (GROUP) values ( '" + QString(151, u'a') + "' )"
            << "GROUP";
        QTest::newRow("SEX over 1") << "insert into user (SEX) values ( 'МЖ' )"
                                    << "SEX";
        QTest::newRow("database NAME over 150")
            << "insert into DB (NAME) values ( '" + QString(151, u'б') + "' )"
            << "NAME";
        QTest::newRow("PASSWORD over 16")
            << "insert into DB (PASSWORD) values ( '" + QString(17, u'x') + "' )"
            << "PASSWORD";
        QTest::newRow("group NAME required") << "insert into \"GROUP\" (NAME) values ( '' )"
                                             << "NAME";
        QTest::newRow("group NAME null") << "insert into \"GROUP\" (DESC) values ( 'x' )"
                                         << "NAME";
        QTest::newRow("occupation name over 200")
            << "insert into Occupations (Name_Occupation) values ( '" + QString(201, u'ж') + "' )"
            << "Name_Occupation";
        QTest::newRow("type name over 50")
            << "insert into TypesOccupations (Name_TypeOccupation) values ( '" + QString(51, u'ж') +
                   "' )"
            << "Name_TypeOccupation";
    }
    void fieldWidthsAndRequiredFieldsAreEnforced() {
        QFETCH(QString, statement);
        QFETCH(QString, field);
        Session s;
        open(s);
        // The summed row count of four tables is taken before and after, so a refused statement
        // must leave no row behind.
        const QString before =
            column(s,
                   "select (select count(*) from user) + (select count(*) from DB) + "
                   "(select count(*) from \"GROUP\") + (select count(*) from Occupations)")
                .first();
        const QString message = errorOf([&] { s.execute(statement); });
        // The message must name the field in double quotes.
        QVERIFY2(message.contains("\"" + field + "\""), qPrintable(message));
        const QString after =
            column(s,
                   "select (select count(*) from user) + (select count(*) from DB) + "
                   "(select count(*) from \"GROUP\") + (select count(*) from Occupations)")
                .first();
        QCOMPARE(after, before);
    }

    // The table files keep a zero character as typed; the server refuses
    // it in words instead of cutting the statement there.
    void zeroCharacterIsKeptOrRefusedInWords() {
        Session s;
        open(s);
        // The zero character sits between two parts of the name, so cutting the text there would
        // drop the 5.
        const QString name = QString("Школа") + QChar(0) + "5";
        // Tried both ways: a named parameter through execute, and a positional value bound to a
        // prepared statement.
        const QStringList messages = {
            errorOf([&] {
                s.execute("insert into DB (NAME) values ( :name )", {{"name", name}});
            }),
            errorOf([&] {
                QSqlQuery insert = s.prepare("insert into DB (NAME) values ( ? )");
                insert.addBindValue(name);
                s.run(insert);
            })};
        const store::FetchResult stored = s.fetch("select NAME from DB");
        // On the table files both inserts succeed, and the first row read back equals the whole
        // name. On the server both are refused with the same message and nothing is stored.
        if (engineUnderTest() == Engine::Files) {
            QCOMPARE(messages, (QStringList{QString(), QString()}));
            QCOMPARE(stored.rows.size(), size_t(2));
            QCOMPARE(stored.rows.front().value(0).toString(), name);
        } else {
            const QString refused = QStringLiteral(
                "Изменения не сохранены: текст содержит недопустимый управляющий символ (код "
                "U+0000), который сервер базы данных не хранит. Удалите его и повторите ввод.");
            QCOMPARE(messages, (QStringList{refused, refused}));
            QCOMPARE(stored.rows.size(), size_t(0));
        }
    }

    void widthsCountCharactersNotBytes() {
        Session s;
        open(s);
        // 200 Ё and 150 ж fill FIO and GROUP to their limits. Each letter takes two bytes in
        // UTF-8, so counting bytes would go past the widths and refuse the insert.
        s.execute("insert into user (FIO, GROUP) values ( '" + QString(200, u'Ё') + "' , '" +
                  QString(150, u'ж') + "' )");
        QCOMPARE(column(s, "select length(FIO) from user"), QStringList{"200"});
    }

    void lastInsertIdIsTheInsertedRow() {
        Session s;
        open(s);
        s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'a' )");
        s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'b' )");
        // lastInsertId must be the id of the second row, not the first.
        const qint64 id = s.lastInsertId();
        QCOMPARE(column(s, QStringLiteral("select FIO from user where ID_USER = %1").arg(id)),
                 QStringList{"b"});
        // Ids are never given out twice, even after the last row is deleted.
        s.execute(QStringLiteral("delete from user where ID_USER = %1").arg(id));
        s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'c' )");
        // The deleted id was the highest, and the new id must still be larger.
        QVERIFY(s.lastInsertId() > id);
    }

    // Another copy holds a record in a write transaction: the same Russian
    // message after the retries (15 x 20 ms here), or after as long a wait
    // on the server; once the lock is gone the statement goes through.
    void lockConflictGivesUpAfterItsRetries() {
        Session holder;
        open(holder);
        holder.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'держит' )");
        const qint64 id = holder.lastInsertId();
        Session waiter;
        open(waiter);
        // 15 retries 20 ms apart: at least 300 ms pass before giving up, which the timer checks.
        waiter.setLockRetry(15, 20);
        const QString update =
            QStringLiteral("update user set AGE = 15 where ID_USER = %1").arg(id);
        // The holder's transaction is on the heap so it can be committed and destroyed in the
        // middle of the test, which releases the lock.
        auto transaction = std::make_unique<Session::ImmediateTransaction>(holder);
        holder.execute(update);
        QElapsedTimer timer;
        timer.start();
        QString message;
        try {
            waiter.execute(update);
        } catch (const store::LockError& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Запись заблокирована другой программой, работающей с "
                                         "той же папкой DB. Повторите действие позже."));
        // The retry count is checked only for the table files; the server waits instead of
        // retrying.
        if (engineUnderTest() == Engine::Files) QCOMPARE(waiter.busyRetriesOfLastWait(), 15);
        QVERIFY(timer.elapsed() >= 15 * 20);
        transaction->commit();
        transaction.reset();
        // After the commit the update finds its row, and execute reports one changed row.
        QCOMPARE(waiter.execute(update), 1);
        QCOMPARE(column(waiter, "select count(*) from user"), QStringList{"1"});
    }

    // The writers that check before they write wait for each other on the
    // server as on the table files.
    void checkingWritersWaitForEachOther() {
        Session first;
        open(first);
        Session second;
        open(second);
        // 5 retries 20 ms apart bound how long the second session tries before it gives up.
        second.setLockRetry(5, 20);
        Session::ImmediateTransaction holding(first);
        // A second immediate transaction must throw LockError while the first is open; after the
        // commit the same start succeeds.
        QVERIFY_THROWS_EXCEPTION(store::LockError, Session::ImmediateTransaction{second});
        holding.commit();
        Session::ImmediateTransaction now(second);
        now.commit();
    }

    // Another copy writing while this one starts: the lock is waited out
    // like any other lock.
    void lockAtStartUpIsWaitedOut() {
        FILES_ONLY();
        testsupport::TimedFileLock writer(QDir(db_).filePath("DB.DAT"), 300);
        // The lock must be held before open starts, or open would not meet it.
        writer.waitUntilHeld();
        Session s;
        // Few short retries are enough here, since the lock is released while they run.
        s.setLockRetry(3, 40);
        s.open(db_);
        QVERIFY(s.isOpen());
        QCOMPARE(column(s, "select count(*) from DB"), QStringList{"0"});
    }

    // A lock that outlasts every retry is reported as a lock, naming the
    // file, and never as a damaged file.
    void persistentLockAtStartUpIsALock() {
        FILES_ONLY();
        testsupport::FileLock writer(QDir(db_).filePath("GROUP.DAT"));
        writer.take();
        Session s;
        // Two retries 10 ms apart cannot outlast a lock that is never released.
        s.setLockRetry(2, 10);
        QString message;
        try {
            s.open(db_);
        } catch (const store::LockError& e) {
            message = e.message();
        }
        // The LockError must say the file is in use by another program, name GROUP.DAT, and must
        // not call it damaged (повреждён).
        QVERIFY2(message.contains("занят другой программой"), qPrintable(message));
        QVERIFY2(message.contains("GROUP.DAT"), qPrintable(message));
        QVERIFY(!message.contains("повреждён"));
        QVERIFY(!s.isOpen());
        // After the release the same Session object opens, so a failed open leaves it usable.
        writer.release();
        s.open(db_);
        QVERIFY(s.isOpen());
    }

    // A table file with the right table but not every field fails at once,
    // in Russian, naming the file and the field.
    void missingColumnIsNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("createSql");
        QTest::addColumn<QString>("field");
        // Each createSql builds its table with one field left out: USER without Res, DB without
        // NAME.
        QTest::newRow("USER.DAT without Res")
            << "USER.DAT"
            << "CREATE TABLE USER (ID_USER INTEGER PRIMARY KEY AUTOINCREMENT, ID_DBUSER INTEGER, "
               "FIO TEXT, "
               "AGE INTEGER, SEX TEXT, \"GROUP\" TEXT, Date_Test TEXT)"
            << "Res";
        QTest::newRow("DB.DAT without NAME")
            << "DB.DAT"
            << "CREATE TABLE DB (ID_DB INTEGER PRIMARY KEY AUTOINCREMENT, PASSWORD TEXT)"
            << "NAME";
    }
    void missingColumnIsNamed() {
        FILES_ONLY();
        QFETCH(QString, file);
        QFETCH(QString, createSql);
        QFETCH(QString, field);
        const QString path = QDir(db_).filePath(file);
        QFile::remove(path);
        {
            sqlite3* raw = nullptr;
            // The raw SQLite API builds a valid database that lacks one field, and it is closed
            // before the session opens it.
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, createSql.toUtf8().constData(), nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(raw);
        }
        Session s;
        const QString message = errorOf([&] { s.open(db_); });
        // The message is compared in full: the file with native separators, then the missing
        // field.
        QCOMPARE(message,
                 QStringLiteral("В файле таблицы \"%1\" нет поля \"%2\": файл повреждён или создан "
                                "другой программой.")
                     .arg(QDir::toNativeSeparators(path), field));
        QVERIFY(!s.isOpen());
    }

    void oneRowStatementsCheckTheirRow() {
        Session s;
        open(s);
        s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'Есть' )");
        const qint64 id = s.lastInsertId();
        // executeOneRow passes when its row is changed. id + 1 names no row, and a second delete
        // of the same id finds none, so both throw RowGoneError.
        s.executeOneRow(QStringLiteral("update user set FIO = 'Был' where ID_USER = %1").arg(id));
        QVERIFY_THROWS_EXCEPTION(
            store::RowGoneError,
            s.executeOneRow(
                QStringLiteral("update user set FIO = 'x' where ID_USER = %1").arg(id + 1)));
        s.executeOneRow(QStringLiteral("delete from user where ID_USER = %1").arg(id));
        QVERIFY_THROWS_EXCEPTION(
            store::RowGoneError,
            s.executeOneRow(QStringLiteral("delete from user where ID_USER = %1").arg(id)));
    }

    // A table that another user's rights leave readable only is attached
    // for reading (the engine's fallback); tests run as root, so the file
    // is attached that way here on purpose.
    void unwritableTableIsNamed() {
        FILES_ONLY();
        Session s;
        open(s);
        const QString path = QDir(db_).filePath(QStringLiteral("USER.DAT"));
        // The table is detached and attached again with mode=ro. SQLite reads query parameters
        // only from a URI filename, so the path goes through QUrl::fromLocalFile, fully encoded.
        const QByteArray reattach =
            QStringLiteral(
                "DETACH DATABASE \"f_USER\"; ATTACH DATABASE '%1?mode=ro' AS \"f_USER\";")
                .arg(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded))
                .toUtf8();
        // handle() exposes the raw connection, so this reattach goes around the session's own
        // open.
        QCOMPARE(sqlite3_exec(s.handle(), reattach.constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The refused insert must name USER.DAT by its native path.
        QCOMPARE(
            errorOf([&] { s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'А' )"); }),
            QStringLiteral("Изменения не сохранены: нет права записи в файл таблицы \"%1\". "
                           "Попросите того, кто обслуживает компьютер, разрешить запись (см. "
                           "справку, раздел «Где хранятся данные»).")
                .arg(QDir::toNativeSeparators(path)));
        // Reading goes on; other tables are still written.
        QCOMPARE(column(s, "select count(*) from user"), QStringList{"0"});
        s.execute("insert into DB (NAME) values ( 'можно' )");
    }

    // The journal cannot be created beside the table: the folder is named.
    void unwritableFolderIsNamed() {
        FILES_ONLY();
        Session s;
        open(s);
        // A folder named USER.DAT-journal takes the place of the rollback journal SQLite creates
        // beside the table, so the write fails at the folder rather than at the file.
        QVERIFY(QDir(db_).mkdir(QStringLiteral("USER.DAT-journal")));
        const QString message =
            errorOf([&] { s.execute("insert into user (ID_DBUSER, FIO) values ( 1 , 'А' )"); });
        // Only the start is compared; the text in brackets comes from the engine.
        QVERIFY2(message.startsWith(
                     QStringLiteral(
                         "Изменения не сохранены: не удаётся записать в папку \"%1\" или в файлы "
                         "таблиц в ней (")
                         .arg(QDir::toNativeSeparators(db_))),
                 qPrintable(message));
    }

    // WriteFailureText takes the read-only table files, the DB folder, whether that folder is
    // writable, and the engine's error text.
    void writeFailureTexts_data() {
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QString>("expected");
        const QString advice = QStringLiteral(
            " Попросите того, кто обслуживает компьютер, разрешить запись (см. справку, раздел "
            "«Где хранятся данные»).");
        // Both read-only files are named in one message, in the order given.
        QTest::newRow("two tables") << QStringList{"/d/DB/USER.DAT", "/d/DB/DB.DAT"} << false
                                    << "Изменения не сохранены: нет права записи в файлы таблиц "
                                       "\"/d/DB/USER.DAT\", \"/d/DB/DB.DAT\"." +
                                           advice;
        // No read-only file and a folder that cannot be written: the folder is blamed, since the
        // journal is created there.
        QTest::newRow("folder") << QStringList{} << false
                                << "Изменения не сохранены: нет права записи в папку \"/d/DB\", "
                                   "где рядом с таблицами создаётся журнал изменений." +
                                       advice;
        // Neither cause is known: the folder and its files are named together, and the engine's
        // text is quoted in brackets.
        QTest::newRow("neither known")
            << QStringList{} << true
            << "Изменения не сохранены: не удаётся записать в папку \"/d/DB\" или в файлы таблиц "
               "в ней (unable to open database file)." +
                   advice;
    }
    void writeFailureTexts() {
        QFETCH(QStringList, readOnly);
        QFETCH(bool, folderWritable);
        QFETCH(QString, expected);
        QCOMPARE(store::WriteFailureText(readOnly, QStringLiteral("/d/DB"), folderWritable,
                                         QStringLiteral("unable to open database file")),
                 expected);
    }

    void transactionKeepsOnlyWhatIsCommitted() {
        Session s;
        open(s);
        {
            // This transaction ends without commit, so its row must not be kept.
            Session::ImmediateTransaction t(s);
            s.execute("insert into DB (NAME) values ( 'отменена' )");
        }
        {
            Session::ImmediateTransaction t(s);
            s.execute("insert into DB (NAME) values ( 'сохранена' )");
            t.commit();
        }
        // Only the committed row is left.
        QCOMPARE(column(s, "select NAME from DB"), QStringList{"сохранена"});
    }

    void memoryTables() {
        Session s;
        open(s);
        // The table must not exist before it is created.
        QVERIFY(!s.memoryTableExists("occ"));
        // Fields are given as name and type, and a text field also takes a width.
        s.createMemoryTable("occ", {{"ID_TypeOccupation", store::FieldType::Integer},
                                    {"Class_1", store::FieldType::Text, 250},
                                    {"IsRow", store::FieldType::Boolean}});
        QVERIFY(s.memoryTableExists("occ"));
        // Names of memory tables are found regardless of case: occ and OCC find the same table.
        QVERIFY(s.memoryTableExists("OCC"));
        const auto memoryColumn = [&s](const QString& sql) {
            QStringList out;
            for (const QList<QVariant>& row : s.fetchAll(sql, {}, store::Place::Memory).rows)
                out << row.value(0).toString();
            return out;
        };
        // Each insert is translated for Place::Memory, so True is written as the memory table
        // needs, then run natively in the same place.
        for (int i : {3, 1, 2})
            s.runNative(s.translate(QStringLiteral("insert into occ (ID_TypeOccupation, IsRow) "
                                                   "values (%1, True)")
                                        .arg(i),
                                    store::Place::Memory),
                        store::Place::Memory);
        // The rows are expected back in the order they were inserted: 3, 1, 2.
        QCOMPARE(memoryColumn("select ID_TypeOccupation from occ"), (QStringList{"3", "1", "2"}));
        // emptyMemoryTable removes the rows but keeps the table; dropMemoryTable then removes the
        // table itself.
        s.emptyMemoryTable("occ");
        QCOMPARE(memoryColumn("select count(*) from occ"), QStringList{"0"});
        s.dropMemoryTable("occ");
        QVERIFY(!s.memoryTableExists("occ"));
    }

    // Memory tables never reach the store, also while they exist.
    void memoryTablesStayInTheProgram() {
        Session s;
        open(s);
        s.createMemoryTable("sys", {{"FIO", store::FieldType::Text, 200}});
        if (engineUnderTest() == Engine::Files) {
            // The DB folder must still hold 7 files after the memory table is created.
            QCOMPARE(QDir(db_).entryList(QDir::Files).size(), 7);
        } else {
            QCOMPARE(column(s,
                            "select count(*) from information_schema.tables where "
                            "table_name = 'sys'"),
                     QStringList{"0"});
        }
        // The store's tables and the memory tables are written in one
        // transaction, and undone together.
        {
            // The transaction is never committed; the zero counts after the block show the
            // rollback reached both the memory table and DB.
            Session::ImmediateTransaction t(s);
            s.execute("insert into DB (NAME) values ( 'вместе' )");
            s.runNative("insert into sys (FIO) values ('вместе')", store::Place::Memory);
        }
        QCOMPARE(s.fetchAll("select count(*) from sys", {}, store::Place::Memory)
                     .rows.front()
                     .value(0)
                     .toInt(),
                 0);
        QCOMPARE(column(s, "select count(*) from DB"), QStringList{"0"});
    }

    // ---- the server ----------------------------------------------------

    void unreachableServerIsNamed() {
        SERVER_ONLY();
        // The host is a path under the temp folder where nothing listens; PostgreSQL reads a host
        // that starts with a slash as a socket directory.
        store::ServerSettings nowhere = store_->server();
        nowhere.host = QDir::tempPath() + "/no-server-here";
        Session s;
        try {
            s.openServer(nowhere);
            QFAIL("opened a server that is not there");
        } catch (const store::ServerUnavailableError& e) {
            // Only the start, with the host, and the advice at the end are checked; what lies
            // between them is not.
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Не могу открыть базу данных! Нет связи с сервером базы "
                                        "данных (сервер «%1», порт")
                             .arg(nowhere.host)),
                     qPrintable(e.message()));
            QVERIFY2(e.message().endsWith("Проверьте, что сервер запущен и доступен по сети."),
                     qPrintable(e.message()));
        }
        QVERIFY(!s.isOpen());
    }

    void missingServerTableOrFieldIsNamed_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        // Each row damages the server in one way: drops the user table, drops the Res column, or
        // drops the ru_nocase collation with cascade, which also drops what depends on it.
        QTest::newRow("no USER") << "drop table \"user\""
                                 << "нет таблицы \"USER\": таблицы программы на нём не созданы. "
                                    "Их создаёт программа zarvelin-dbserver (см. справку).";
        QTest::newRow("no Res") << "alter table \"user\" drop column res"
                                << "нет поля \"Res\": таблица повреждена или создана другой "
                                   "программой.";
        QTest::newRow("no case-insensitive collation")
            << "drop collation ru_nocase cascade"
            << "нет русской сортировки \"ru_nocase\". Её создаёт программа zarvelin-dbserver "
               "вместе с таблицами (см. справку).";
    }
    void missingServerTableOrFieldIsNamed() {
        SERVER_ONLY();
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        {
            Session s;
            // TableCheck::Skipped lets this session open without the check; the scope closes it
            // before the checked open below.
            s.openServer(store_->server(), Session::TableCheck::Skipped);
            s.runNative(damage);
        }
        Session s;
        const QString message = errorOf([&] { s.openServer(store_->server()); });
        // The end of the message must say what is missing.
        QVERIFY2(message.endsWith(expected), qPrintable(message));
        QVERIFY(!s.isOpen());
    }

    // Another program (or the server's administrator) cuts the connection:
    // the action fails with a message, nothing of it is stored, and the next
    // action works over a new connection.
    void lostConnectionIsReportedAndMadeAgain() {
        SERVER_ONLY();
        Session s;
        open(s);
        // pg_backend_pid is this session's server process, which is then cut from another
        // connection while a transaction is open.
        const QString pid = column(s, "select pg_backend_pid()").first();
        QString message;
        {
            Session::ImmediateTransaction t(s);
            s.execute("insert into DB (NAME) values ( 'половина' )");
            testsupport::runOnTestServer("select pg_terminate_backend(" + pid + ")");
            message = errorOf([&] { s.execute("insert into DB (NAME) values ( 'вторая' )"); });
        }
        // The message must report the lost connection and that nothing of the action was saved.
        QVERIFY2(message.startsWith("Связь с сервером базы данных (сервер «"), qPrintable(message));
        QVERIFY2(message.contains("Действие не выполнено, его изменения не сохранены."),
                 qPrintable(message));
        // The next change works with no extra call, over a new connection.
        s.execute("insert into DB (NAME) values ( 'после' )");
        // A read is repeated over a new connection at once.
        testsupport::runOnTestServer(
            "select pg_terminate_backend(pid) from pg_stat_activity "
            "where datname = '" +
            store_->server().database + "'");
        const store::FetchResult names = s.fetch("select NAME from DB");
        QCOMPARE(names.rows.size(), size_t(1));
        // 'половина', inserted before the first cut, is gone: only 'после' is left.
        QCOMPARE(names.rows.front().value(0).toString(), "после");
        // A connection the server closed while the program stood idle (a
        // restart overnight) is made again before a change, which goes
        // through.
        const QString again = column(s, "select pg_backend_pid()").first();
        // QTRY_VERIFY polls until the process is gone from pg_stat_activity, so the session meets
        // a connection already closed, and the insert must reconnect before it runs.
        testsupport::runOnTestServer("select pg_terminate_backend(" + again + ")");
        QTRY_VERIFY(serverProcessGone(again));
        s.execute("insert into DB (NAME) values ( 'утром' )");
        // Two rows: 'после' and 'утром'.
        QCOMPARE(column(s, "select count(*) from DB"), QStringList{"2"});
    }

    // A user the server lets read but not write gets a message about rights.
    void refusedWriteIsWorded() {
        SERVER_ONLY();
        // The role is named after the test database, so each test database gets its own role.
        const QString role = "reader_" + store_->server().database;
        // A role of that name left from an earlier run is dropped first, so that create role does
        // not fail.
        testsupport::runOnTestServer("drop role if exists " + role);
        testsupport::runOnTestServer("create role " + role + " login");
        {
            Session owner;
            open(owner);
            // The owner grants only SELECT, so the reader can read the tables but not write to
            // them.
            owner.runNative("grant select on all tables in schema public to " + role);
        }
        store::ServerSettings reader = store_->server();
        reader.user = role;
        QString message;
        {
            Session s;
            s.openServer(reader);
            QCOMPARE(column(s, "select count(*) from DB"), QStringList{"0"});
            message = errorOf([&] { s.execute("insert into DB (NAME) values ( 'нельзя' )"); });
        }
        // The store and the role are cleared before the message is checked, since a failing check
        // returns from the test and would skip them.
        store_.reset();
        testsupport::runOnTestServer("drop role " + role);
        // The message must name the server and end by asking for rights on the program's tables.
        QVERIFY2(message.startsWith("Изменения не сохранены: сервер базы данных (сервер «"),
                 qPrintable(message));
        QVERIFY2(message.endsWith("Попросите того, кто обслуживает сервер, выдать пользователю "
                                  "права на таблицы программы."),
                 qPrintable(message));
    }
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestSession)
#include "tst_session.moc"
