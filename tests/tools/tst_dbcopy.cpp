/*
 * Tests the copy tool end to end against a file store and the server. A fixture folder is filled
 * with awkward rows and copied to the server and back, and the content of source and target is
 * compared table by table with contentOf. Further tests check that new keys continue after the
 * copied ones, that entered data is replaced only with --overwrite, that a failing copy leaves the
 * target unchanged, and that the tool reports command-line mistakes and prints its help. Tests
 * that need the server start with TOOLTEST_REQUIRE_SERVER.
 */
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "store/session.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "toolrun.h"

using namespace tooltest;
using testsupport::Engine;
using Rows = QList<QList<QVariant>>;

namespace {

// A text of exactly width characters, repeating the pattern.
QString atWidth(const QString& pattern, int width) {
    // One repetition more than width needs, then cut: pattern "ё'" of length 2 at width 16 repeats
    // 9 times, 18 characters, and keeps 16.
    return pattern.repeated(width / pattern.size() + 1).left(width);
}

// A null QVariant stands for a NULL field in the rows below, and shown prints it as NULL.
const QVariant null;

// What counsellors could have typed, at the edges: apostrophes, quotes,
// backslashes, SQL look-alikes, Ё, empty texts beside empty values, keys
// with gaps, a subject of a deleted database, every text at its width.
const Rows kDatabases = {
    {1, QStringLiteral("Школа №1 «Ёлочка»"), null},
    {3, QStringLiteral("О'Брайен & \"Ко\"; DROP TABLE \"USER\"; --"),
     QStringLiteral("p'a\"s\\s$$")},
    {7, atWidth(QStringLiteral("Щёлковский центр \"Профи\" O'K "), 150),
     atWidth(QStringLiteral("ё'"), 16)},
};
// The empty DESC in the first row is an empty text, not a null, so the copy must keep the two
// apart.
const Rows kGroups = {
    {2, QStringLiteral("9 «Б»"), QStringLiteral("")},
    {4, atWidth(QStringLiteral("Ёмкость 'группы' "), 150), atWidth(QStringLiteral("\\'\"Ё "), 250)},
};
// Keys 1, 2, 5 and 40 leave gaps; subject 40 refers to database 99, which has no row; subject 2
// leaves its optional fields null.
const Rows kSubjects = {
    {1, 1, QStringLiteral("Д'Артаньян Шарль"), 17, QStringLiteral("М"), QStringLiteral("9 «Б»"),
     QStringLiteral("01.09.2024"), QStringLiteral("0123").repeated(28)},
    {2, 1, QStringLiteral("Ёжикова Алёна \"Лиса\""), null, QStringLiteral("Ж"), null, null, null},
    {5, 3, atWidth(QStringLiteral("Салтыков-Щедрин Ёрш О'Коннор "), 200), 99, QStringLiteral("Ж"),
     atWidth(QStringLiteral("Группа «Ё» 'x' "), 150), QStringLiteral("31.12.2099"),
     QStringLiteral("3210").repeated(28)},
    {40, 99, QStringLiteral("C:\\new\\table $$ %_ \\' E'x' ; --"), 0, QStringLiteral(""),
     QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
};
// A single occupation with key 500, whose description holds a newline, a tab, quotes, an emoji and
// a trailing backslash.
const Rows kOccupations = {
    {500, atWidth(QStringLiteral("Оператор «ЁЖ» O'Neil "), 200), 5, 2, 1,
     QStringLiteral("Строка первая;\nвторая\tс табуляцией, 'кавычки' и \"ещё\" "
                    "🙂\\")},
};

// Each column list is in the same order as the values in each row of its Rows.
const QStringList kDatabaseColumns = {QStringLiteral("ID_DB"), QStringLiteral("NAME"),
                                      QStringLiteral("PASSWORD")};
const QStringList kGroupColumns = {QStringLiteral("ID_GROUP"), QStringLiteral("NAME"),
                                   QStringLiteral("DESC")};
const QStringList kSubjectColumns = {QStringLiteral("ID_USER"),   QStringLiteral("ID_DBUSER"),
                                     QStringLiteral("FIO"),       QStringLiteral("AGE"),
                                     QStringLiteral("SEX"),       QStringLiteral("GROUP"),
                                     QStringLiteral("Date_Test"), QStringLiteral("Res")};
const QStringList kOccupationColumns = {
    QStringLiteral("ID_Occupation"),   QStringLiteral("Name_Occupation"),
    QStringLiteral("Type_Occupation"), QStringLiteral("Class_Occupation"),
    QStringLiteral("IsPopular"),       QStringLiteral("Description")};

// The counts the tools print for the fixture: the shipped questionnaire,
// types, catalogue and descriptions, one more occupation.
const QStringList kFixtureCounts = {
    QStringLiteral("Скопировано записей:"),
    QStringLiteral("  базы данных (DB): 3"),
    QStringLiteral("  группы (GROUP): 2"),
    QStringLiteral("  тестируемые (USER): 4"),
    QStringLiteral("  утверждения опросника (QUESTIONS): 56"),
    QStringLiteral("  типы профессий (TypesOccupations): 5"),
    QStringLiteral("  профессии (Occupations): 165"),
    QStringLiteral("  описания показателей (Descriptions): 7"),
    QStringLiteral("Числа записей в источнике и назначении совпадают."),
};

// Sets the engine before the TestStore is built, so the new store is made for that engine.
std::unique_ptr<testsupport::TestStore> newStore(Engine engine) {
    testsupport::setEngineUnderTest(engine);
    return std::make_unique<testsupport::TestStore>();
}

// A DB folder holding the fixture beside the shipped tables.
std::unique_ptr<testsupport::TestStore> fixtureFolder() {
    auto folder = newStore(Engine::Files);
    store::Session session;
    folder->open(session);
    insertRows(session, QStringLiteral("DB"), kDatabaseColumns, kDatabases);
    insertRows(session, QStringLiteral("GROUP"), kGroupColumns, kGroups);
    insertRows(session, QStringLiteral("USER"), kSubjectColumns, kSubjects);
    insertRows(session, QStringLiteral("Occupations"), kOccupationColumns, kOccupations);
    return folder;
}

// Keeps the last count lines; with fewer lines than count the whole list is returned.
QStringList lastLines(const QStringList& lines, qsizetype count) {
    return lines.mid(std::max<qsizetype>(0, lines.size() - count));
}

}  // namespace

class TestDbCopy : public QObject {
    Q_OBJECT

private slots:
    // A DB folder copied onto the server and back into a new folder
    // arrives whole: every row of every table, keys and texts unchanged.
    void roundTripKeepsEveryRow() {
        TOOLTEST_REQUIRE_SERVER();
        const auto source = fixtureFolder();
        const auto server = newStore(Engine::Server);
        // Read before copying; the two compares confirm that the fixture went into the folder as
        // written.
        const StoreContent original = contentOfFolder(source->folder());
        QCOMPARE(original.value(QStringLiteral("DB")), shownRows(kDatabases));
        QCOMPARE(original.value(QStringLiteral("USER")), shownRows(kSubjects));

        const ToolRun up = runDbCopy(QStringList{QStringLiteral("to-server"), source->folder()} +
                                     serverOptions(server->server()));
        QVERIFY2(up.exitCode == 0, qPrintable(up.err.join(u'\n')));
        // The first two output lines name the source and the target, and the counts close the
        // output.
        QCOMPARE(up.out.value(0), QStringLiteral("Источник: ") + source->folder());
        QCOMPARE(up.out.value(1), QStringLiteral("Назначение: ") + server->server().describe());
        QCOMPARE(lastLines(up.out, kFixtureCounts.size()), kFixtureCounts);
        const StoreContent onServer = contentOfServer(server->server());
        // Every table read from the source must match on the server; tables found only on the
        // server are not checked.
        for (auto table = original.cbegin(); table != original.cend(); ++table)
            QCOMPARE(onServer.value(table.key()), table.value());
        {
            // The first list after the load reads along the indexes only
            // when the server knows how many rows arrived.
            store::Session session;
            session.openServer(server->server());
            // The server's statistics must show that the subjects table has been analysed since
            // the load.
            const store::FetchResult analysed = session.fetchAll(
                QStringLiteral("SELECT count(*) FROM pg_stat_user_tables "
                               "WHERE relname = 'user' AND last_analyze IS NOT NULL"),
                {});
            QCOMPARE(analysed.rows.at(0).at(0).toInt(), 1);
        }

        QTemporaryDir dir;
        // Points into a folder that does not exist yet, which the tool creates.
        const QString back = dir.filePath(QStringLiteral("new/DB"));
        const ToolRun down = runDbCopy(QStringList{QStringLiteral("from-server"), back} +
                                       serverOptions(server->server()));
        QVERIFY2(down.exitCode == 0, qPrintable(down.err.join(u'\n')));
        QCOMPARE(down.out.value(0),
                 QStringLiteral("Созданы файлы таблиц в папке ") + back + QLatin1Char('.'));
        QCOMPARE(lastLines(down.out, kFixtureCounts.size()), kFixtureCounts);
        const StoreContent arrived = contentOfFolder(back);
        for (auto table = original.cbegin(); table != original.cend(); ++table)
            QCOMPARE(arrived.value(table.key()), table.value());
    }

    // The server, and a DB folder copied back from it, give out keys after
    // the copied ones, never one of them.
    void keysContinueAfterTheCopiedOnes() {
        TOOLTEST_REQUIRE_SERVER();
        const auto source = fixtureFolder();
        const auto server = newStore(Engine::Server);
        QCOMPARE(runDbCopy(QStringList{QStringLiteral("to-server"), source->folder()} +
                           serverOptions(server->server()))
                     .exitCode,
                 0);
        QTemporaryDir dir;
        QCOMPARE(runDbCopy(QStringList{QStringLiteral("from-server"), dir.path()} +
                           serverOptions(server->server()))
                     .exitCode,
                 0);
        // Each insert leaves the key out and expects one past the largest copied key: 7 gives 8, 4
        // gives 5, 40 gives 41 and 500 gives 501.
        const struct {
            const char* insert;
            qint64 key;
        } cases[] = {
            {"insert into DB (NAME) values ('Новая')", 8},
            {"insert into GROUP (NAME) values ('Новая')", 5},
            {"insert into user (ID_DBUSER, FIO) values (1, 'Новый')", 41},
            {"insert into Occupations (Name_Occupation) values ('Новая')", 501},
        };
        store::Session onServer;
        onServer.openServer(server->server());
        store::Session inFolder;
        inFolder.open(dir.path());
        // The same inserts run on the server and on the folder copied back from it, and must give
        // the same keys in both.
        for (store::Session* session : {&onServer, &inFolder}) {
            for (const auto& c : cases) {
                session->execute(QString::fromUtf8(c.insert));
                QCOMPARE(session->lastInsertId(), c.key);
            }
        }
    }

    // Entered data in the target is replaced only when the copy is told to;
    // refused, the copy changes nothing there.
    void enteredDataNeedsOverwrite() {
        TOOLTEST_REQUIRE_SERVER();
        const auto first = fixtureFolder();
        const auto server = newStore(Engine::Server);
        const QStringList options = serverOptions(server->server());
        QCOMPARE(
            runDbCopy(QStringList{QStringLiteral("to-server"), first->folder()} + options).exitCode,
            0);

        // A second folder whose single database row makes it hold entered data of its own.
        const auto second = newStore(Engine::Files);
        {
            store::Session session;
            second->open(session);
            insertRows(session, QStringLiteral("DB"), kDatabaseColumns,
                       {{1, QStringLiteral("Другая"), null}});
        }
        const ToolRun refused =
            runDbCopy(QStringList{QStringLiteral("to-server"), second->folder()} + options);
        // Exit code 3 means refused; the message counts what the target already holds, the 3
        // databases, 2 groups and 4 subjects of the first copy.
        QCOMPARE(refused.exitCode, 3);
        QCOMPARE(refused.err,
                 QStringList{QStringLiteral("zarvelin-dbcopy: Назначение (") +
                             server->server().describe() +
                             QStringLiteral(") уже содержит введённые данные: баз данных 3, групп "
                                            "2, тестируемых 4. Копирование отменено, ничего не "
                                            "изменено.")});
        // After the refusal the server still matches the first folder.
        QCOMPARE(contentOfServer(server->server()), contentOfFolder(first->folder()));

        // The same guard for a DB folder as the target.
        const StoreContent secondBefore = contentOfFolder(second->folder());
        // Copying from the server into the second folder, which holds entered data, is refused in
        // the same way and leaves the folder as it was.
        QCOMPARE(runDbCopy(QStringList{QStringLiteral("from-server"), second->folder()} + options)
                     .exitCode,
                 3);
        QCOMPARE(contentOfFolder(second->folder()), secondBefore);

        const ToolRun replaced =
            runDbCopy(QStringList{QStringLiteral("to-server"), second->folder(),
                                  QStringLiteral("--overwrite")} +
                      options);
        QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err.join(u'\n')));
        QCOMPARE(replaced.out.value(3), QStringLiteral("  базы данных (DB): 1"));
        QCOMPARE(replaced.out.value(5), QStringLiteral("  тестируемые (USER): 0"));
        QCOMPARE(contentOfServer(server->server()), contentOfFolder(second->folder()));
    }

    // A copy that fails half-way leaves the target as it was, and a folder
    // it would have to guess at is not touched.
    void failedCopyChangesNothing() {
        TOOLTEST_REQUIRE_SERVER();
        const auto server = newStore(Engine::Server);
        const QStringList options = serverOptions(server->server());
        const StoreContent before = contentOfServer(server->server());

        // A table file takes a text in a number field; the server must not
        // receive it as 0.
        const auto damaged = fixtureFolder();
        {
            store::Session session;
            damaged->open(session);
            // Written directly into the table file, the text lands in the numeric AGE field of
            // subject 5.
            session.runNative(
                QStringLiteral("UPDATE \"USER\" SET \"AGE\" = 'семнадцать' WHERE "
                               "\"ID_USER\" = 5"));
        }
        const ToolRun failed =
            runDbCopy(QStringList{QStringLiteral("to-server"), damaged->folder()} + options);
        // Exit code 1 for a failed copy; the message names the table, the field and the value, and
        // the server keeps the content it had before.
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.err,
                 QStringList{QStringLiteral(
                     "zarvelin-dbcopy: В таблице USER в поле AGE вместо числа "
                     "записано «семнадцать». Исправьте запись и повторите копирование.")});
        QCOMPARE(contentOfServer(server->server()), before);

        QTemporaryDir dir;
        // Shipped tables minus USER.DAT and GROUP.DAT make a folder that is neither complete nor
        // empty, which the tool refuses without creating the missing files.
        testsupport::TestEnvironment::copyShippedTables(dir.path());
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("USER.DAT"))));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("GROUP.DAT"))));
        const ToolRun partial =
            runDbCopy(QStringList{QStringLiteral("from-server"), dir.path()} + options);
        QCOMPARE(partial.exitCode, 1);
        QCOMPARE(partial.err,
                 QStringList{QStringLiteral("zarvelin-dbcopy: В папке «") + dir.path() +
                             QStringLiteral("» есть не все файлы таблиц (нет GROUP.DAT, "
                                            "USER.DAT). Укажите полную папку DB, пустую папку или "
                                            "папку, которой ещё нет.")});
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("USER.DAT"))));
    }

    // Command lines the tool cannot act on end with code 2 and say why.
    void commandLineMistakes_data() {
        // Each row gives the arguments and the complaint; every mistake gives exit code 2, the
        // complaint and a help line on standard error, and nothing on standard output.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("nothing") << QStringList{}
                                 << QStringLiteral(
                                        "Не указано направление копирования: to-server "
                                        "или from-server.");
        QTest::newRow("direction") << QStringList{QStringLiteral("upload"), QStringLiteral("/x")}
                                   << QStringLiteral(
                                          "Направление копирования — to-server или "
                                          "from-server, а указано «upload».");
        QTest::newRow("no folder")
            << QStringList{QStringLiteral("to-server")} << QStringLiteral("Не указана папка DB.");
        QTest::newRow("extra") << QStringList{QStringLiteral("to-server"), QStringLiteral("/a"),
                                              QStringLiteral("/b")}
                               << QStringLiteral("Лишний аргумент «/b».");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("to-server"), QStringLiteral("/a"),
                           QStringLiteral("--force")}
            << QStringLiteral("Неизвестный параметр --force.");
        QTest::newRow("flag with a value")
            << QStringList{QStringLiteral("to-server"), QStringLiteral("/a"),
                           QStringLiteral("--overwrite=yes")}
            << QStringLiteral("Параметр --overwrite пишется без значения.");
        QTest::newRow("option without its value")
            << QStringList{QStringLiteral("to-server"), QStringLiteral("/a"), QStringLiteral("-U")}
            << QStringLiteral("После параметра -U нужно значение.");
        // The long --port= form is parsed as well, and a value above 65535 is rejected.
        QTest::newRow("port") << QStringList{QStringLiteral("to-server"), QStringLiteral("/a"),
                                             QStringLiteral("--port=70000")}
                              << QStringLiteral(
                                     "Порт сервера (-p) — число от 1 до 65535, а "
                                     "указано «70000».");
    }
    void commandLineMistakes() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, complaint);
        const ToolRun run = runDbCopy(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, (QStringList{QStringLiteral("zarvelin-dbcopy: ") + complaint,
                                       QStringLiteral("Справка: zarvelin-dbcopy --help")}));
        QVERIFY(run.out.isEmpty());
    }

    // --help succeeds and writes to standard output: a usage line for each direction, and the
    // --overwrite option among the options.
    void helpNamesBothDirectionsAndTheExitCodes() {
        const ToolRun run = runDbCopy({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.value(0), QStringLiteral("Использование:"));
        QCOMPARE(run.out.value(1), QStringLiteral("  zarvelin-dbcopy to-server ПАПКА [ПАРАМЕТРЫ]"));
        QCOMPARE(run.out.value(2),
                 QStringLiteral("  zarvelin-dbcopy from-server ПАПКА [ПАРАМЕТРЫ]"));
        QVERIFY(
            run.out.contains(QStringLiteral("      --overwrite        заменить данные, уже "
                                            "введённые в назначении")));
    }
};

ZARVELIN_TEST_MAIN(TestDbCopy)
#include "tst_dbcopy.moc"
