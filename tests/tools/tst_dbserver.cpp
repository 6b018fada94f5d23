#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "store/session.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "toolrun.h"

using namespace tooltest;
using testsupport::Engine;

namespace {

// An empty database of its own on the test server, dropped afterwards.
class EmptyDatabase {
public:
    explicit EmptyDatabase(const QString& encoding = QStringLiteral("UTF8"),
                           const QString& owner = QString()) {
        static int serial = 0;
        name_ =
            QStringLiteral("zt_schema_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        testsupport::runOnTestServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name_));
        testsupport::runOnTestServer(
            QStringLiteral("CREATE DATABASE \"%1\" ENCODING '%2' LC_COLLATE 'C' LC_CTYPE 'C' "
                           "TEMPLATE template0")
                .arg(name_, encoding));
        if (!owner.isEmpty())
            testsupport::runOnTestServer(
                QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(name_, owner));
    }
    ~EmptyDatabase() {
        testsupport::runOnTestServer(
            QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
    }
    store::ServerSettings server() const { return *testsupport::testServer(name_); }

private:
    QString name_;
};

// Everything the tool makes, as the server's catalogue describes it, and
// every row of every table.
QStringList schemaSnapshot(const store::ServerSettings& server) {
    store::Session session;
    session.openServer(server, store::Session::TableCheck::Skipped);
    QStringList snapshot;
    for (const char* sql : {
             "SELECT table_name, column_name, data_type, collation_name, is_nullable, "
             "column_default, is_identity FROM information_schema.columns WHERE table_schema = "
             "'public' ORDER BY 1, 2",
             "SELECT conrelid::regclass::text, conname, pg_get_constraintdef(oid) FROM "
             "pg_constraint WHERE connamespace = 'public'::regnamespace ORDER BY 1, 2",
             "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' ORDER BY 1",
             "SELECT collname, collprovider, collisdeterministic FROM pg_collation WHERE "
             "collnamespace = 'public'::regnamespace ORDER BY 1",
             "SELECT sequencename, last_value FROM pg_sequences WHERE schemaname = 'public' "
             "ORDER BY 1",
         }) {
        const store::FetchResult rows = session.fetchAll(QString::fromUtf8(sql), {});
        snapshot += shownRows(QList<QList<QVariant>>(rows.rows.begin(), rows.rows.end()));
    }
    const StoreContent content = contentOf(session);
    for (auto table = content.cbegin(); table != content.cend(); ++table)
        for (const QString& row : table.value()) snapshot.append(table.key() + u':' + row);
    return snapshot;
}

int publicTables(const store::ServerSettings& server) {
    store::Session session;
    session.openServer(server, store::Session::TableCheck::Skipped);
    return session
        .fetchAll(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                 "table_schema = 'public'"),
                  {})
        .rows.front()
        .value(0)
        .toInt();
}

}  // namespace

class TestDbServer : public QObject {
    Q_OBJECT

private slots:
    // The first run creates and fills everything, the second finds it all
    // in place and changes nothing; the program then opens the database.
    void secondRunChangesNothing() {
        TOOLTEST_REQUIRE_SERVER();
        const EmptyDatabase database;
        const ToolRun first = runDbServer(serverOptions(database.server()));
        QVERIFY2(first.exitCode == 0, qPrintable(first.err.join(u'\n')));
        QCOMPARE(first.out, (QStringList{
                                QStringLiteral("Подключение: ") + database.server().describe() +
                                    QLatin1Char('.'),
                                QStringLiteral("Создана сортировка ru_nocase."),
                                QStringLiteral("Создана таблица DB."),
                                QStringLiteral("Создана таблица GROUP."),
                                QStringLiteral("Создана таблица USER."),
                                QStringLiteral("Создана таблица QUESTIONS."),
                                QStringLiteral("Создана таблица TypesOccupations."),
                                QStringLiteral("Создана таблица Occupations."),
                                QStringLiteral("Создана таблица Descriptions."),
                                QStringLiteral("Таблица QUESTIONS заполнена (записей: 56)."),
                                QStringLiteral("Таблица TypesOccupations заполнена (записей: 5)."),
                                QStringLiteral("Таблица Occupations заполнена (записей: 164)."),
                                QStringLiteral("Таблица Descriptions заполнена (записей: 7)."),
                                QStringLiteral("Готово: таблицы программы на сервере созданы."),
                            }));
        const QStringList before = schemaSnapshot(database.server());

        const ToolRun second = runDbServer(serverOptions(database.server()));
        QVERIFY2(second.exitCode == 0, qPrintable(second.err.join(u'\n')));
        QCOMPARE(second.out.value(1),
                 QStringLiteral("Все таблицы уже были на месте, ничего не изменено."));
        QCOMPARE(second.out.size(), 2);
        QCOMPARE(schemaSnapshot(database.server()), before);

        // The shipped tables arrive as they are shipped, keys and order kept.
        const StoreContent shipped = contentOfFolder(testsupport::shippedDbFolder());
        const StoreContent onServer = contentOfServer(database.server());
        for (auto table = shipped.cbegin(); table != shipped.cend(); ++table)
            QCOMPARE(onServer.value(table.key()), table.value());
    }

    // A table emptied on the server is filled again; the others stay.
    void fillsOnlyAnEmptyShippedTable() {
        TOOLTEST_REQUIRE_SERVER();
        const EmptyDatabase database;
        QCOMPARE(runDbServer(serverOptions(database.server())).exitCode, 0);
        {
            store::Session session;
            session.openServer(database.server());
            session.runNative(QStringLiteral("DELETE FROM descriptions"));
            session.runNative(
                QStringLiteral("UPDATE occupations SET ispopular = 1 - ispopular "
                               "WHERE id_occupation = 1"));
        }
        const QStringList edited = contentOfServer(database.server()).value("Occupations");
        const ToolRun run = runDbServer(serverOptions(database.server()));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.value(1), QStringLiteral("Таблица Descriptions заполнена (записей: 7)."));
        QCOMPARE(contentOfServer(database.server()).value("Occupations"), edited);
    }

    // Russian texts need a UTF8 database: another one is refused before
    // anything is created in it.
    void refusesADatabaseNotInUtf8() {
        TOOLTEST_REQUIRE_SERVER();
        const EmptyDatabase database(QStringLiteral("SQL_ASCII"));
        const ToolRun run = runDbServer(serverOptions(database.server()));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QStringList{QStringLiteral("zarvelin-dbserver: База данных на сервере (") +
                             database.server().describe() +
                             QStringLiteral(") создана в кодировке SQL_ASCII, а русским текстам "
                                            "нужна кодировка UTF8. Создайте базу данных заново с "
                                            "ENCODING 'UTF8'.")});
        QCOMPARE(publicTables(database.server()), 0);
    }

    // Tables created by another user than the database's owner would be
    // out of the program's reach: refused.
    void refusesAUserWhoDoesNotOwnTheDatabase() {
        TOOLTEST_REQUIRE_SERVER();
        const QString owner = QStringLiteral("zt_owner_%1").arg(QCoreApplication::applicationPid());
        testsupport::runOnTestServer(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(owner));
        testsupport::runOnTestServer(QStringLiteral("CREATE ROLE \"%1\"").arg(owner));
        const QString me = testsupport::testServer()->user;
        {
            const EmptyDatabase database(QStringLiteral("UTF8"), owner);
            const ToolRun run = runDbServer(serverOptions(database.server()));
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(
                run.err,
                QStringList{
                    QStringLiteral("zarvelin-dbserver: Таблицы программы создаёт владелец базы "
                                   "данных на сервере, «") +
                    owner +
                    QStringLiteral("», а подключение выполнено от имени «zarvelin». "
                                   "Подключитесь от имени «") +
                    owner + QStringLiteral("», иначе таблицы будут принадлежать «zarvelin».")});
            QCOMPARE(publicTables(database.server()), 0);
        }
        testsupport::runOnTestServer(QStringLiteral("DROP ROLE \"%1\"").arg(owner));
    }

    // Failures before the server is touched: the server cannot be reached,
    // the shipped tables are not whole, the command line is wrong.
    void failuresSayWhy_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // "*" stands for the client library's own words.
        QTest::addColumn<QString>("complaint");
        QTest::newRow("no server")
            << QStringList{QStringLiteral("-h"), QStringLiteral("/nonexistent/zarvelin"),
                           QStringLiteral("-U"), QStringLiteral("centre")}
            << 1
            << QStringLiteral(
                   "Не могу открыть базу данных! Нет связи с сервером базы данных (сервер "
                   "«/nonexistent/zarvelin», порт 5432, база данных «zarvelin», пользователь "
                   "«centre»): * Проверьте, что сервер запущен и доступен по сети.");
        QTest::newRow("shipped tables")
            << QStringList{QStringLiteral("--shipped=/nonexistent")} << 1
            << QStringLiteral(
                   "В папке «/nonexistent» нет всех семи "
                   "файлов таблиц программы.");
        QTest::newRow("argument") << QStringList{QStringLiteral("zarvelin")} << 2
                                  << QStringLiteral("Лишний аргумент «zarvelin».");
        QTest::newRow("port") << QStringList{QStringLiteral("-p"), QStringLiteral("пять")} << 2
                              << QStringLiteral(
                                     "Порт сервера (-p) — число от 1 до 65535, а указано «пять».");
        QTest::newRow("empty database")
            << QStringList{QStringLiteral("--dbname=")} << 2
            << QStringLiteral("Не указана база данных на сервере (-d).");
    }
    void failuresSayWhy() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, complaint);
        const ToolRun run = runDbServer(arguments);
        QCOMPARE(run.exitCode, exitCode);
        const QString expected = QStringLiteral("zarvelin-dbserver: ") + complaint;
        const QString line = run.err.value(0);
        const qsizetype star = expected.indexOf(u'*');
        if (star < 0) {
            QCOMPARE(line, expected);
        } else {
            QVERIFY2(line.startsWith(expected.left(star)) && line.endsWith(expected.mid(star + 1)),
                     qPrintable(line));
        }
    }
};

ZARVELIN_TEST_MAIN(TestDbServer)
#include "tst_dbserver.moc"
