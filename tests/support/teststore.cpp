#include "support/teststore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

#include "store/serverschema.h"
#include "support/testenv.h"

namespace testsupport {

namespace {

Engine& currentEngine() {
    static Engine engine = Engine::Files;
    return engine;
}

// Every test database is made from this one, which holds the tables and the
// shipped content: copying it is much faster than filling each afresh.
const QString kTemplate = QStringLiteral("zarvelin_template");

QSqlDatabase maintenance() {
    const QString name = QStringLiteral("testsupport_maintenance");
    if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name);
    const store::ServerSettings server = *testServer(QStringLiteral("postgres"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    if (!db.open()) qFatal("test server: %s", qPrintable(db.lastError().text()));
    return db;
}

void ensureTemplate() {
    static bool done = false;
    if (done) return;
    // Test processes run in parallel: one of them makes the template.
    runOnTestServer(QStringLiteral("SELECT pg_advisory_lock(20261219)"));
    QSqlQuery exists(maintenance());
    exists.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(kTemplate));
    if (!exists.next()) {
        runOnTestServer(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0")
                            .arg(kTemplate));
        store::Session shipped;
        shipped.open(shippedDbFolder());
        store::Session server;
        server.openServer(*testServer(kTemplate), store::Session::TableCheck::Skipped);
        store::CreateServerSchema(server, shipped);
    }
    runOnTestServer(QStringLiteral("SELECT pg_advisory_unlock(20261219)"));
    done = true;
}

}  // namespace

Engine engineUnderTest() {
    return currentEngine();
}

void setEngineUnderTest(Engine engine) {
    currentEngine() = engine;
}

const char* engineName(Engine engine) {
    return engine == Engine::Files ? "files" : "server";
}

std::optional<store::ServerSettings> testServer(const QString& database) {
    const QString host = qEnvironmentVariable("ZARVELIN_TEST_PGHOST");
    if (host.isEmpty()) return std::nullopt;
    store::ServerSettings server;
    server.host = host;
    server.port = qEnvironmentVariableIntValue("ZARVELIN_TEST_PGPORT");
    if (server.port == 0) server.port = 5432;
    server.user = qEnvironmentVariable("ZARVELIN_TEST_PGUSER");
    server.database = database;
    return server;
}

QString serverMissingReason() {
    if (!testServer())
        return QStringLiteral(
            "no PostgreSQL test server (ZARVELIN_TEST_PGHOST is not set): scripts/test starts one");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("Qt's QPSQL driver is not installed (package libqt6sql6-psql)");
    return {};
}

bool serverRequired() {
    return qEnvironmentVariable("ZARVELIN_TEST_SERVER_REQUIRED") == QLatin1String("1");
}

int runForEachEngine(QObject* testObject, int argc, char* argv[]) {
    const QString only = qEnvironmentVariable("ZARVELIN_TEST_ENGINE");
    int failures = 0;
    for (Engine engine : {Engine::Files, Engine::Server}) {
        if (!only.isEmpty() && only != QLatin1String(engineName(engine))) continue;
        setEngineUnderTest(engine);
        std::printf("********* Engine: %s\n", engineName(engine));
        std::fflush(stdout);
        failures += QTest::qExec(testObject, argc, argv);
    }
    return failures;
}

void writeDataServerSettings(const QString& machineSettingsDir,
                             const store::ServerSettings& server) {
    QSettings settings(machineSettingsDir + QStringLiteral("/Kelmar/Zarvelin.ini"),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("DataServer"));
    settings.setValue(QStringLiteral("Host"), server.host);
    settings.setValue(QStringLiteral("Port"), server.port);
    settings.setValue(QStringLiteral("Database"), server.database);
    settings.setValue(QStringLiteral("User"), server.user);
    settings.endGroup();
    settings.sync();
}

void runOnTestServer(const QString& sql) {
    QSqlQuery query(maintenance());
    if (!query.exec(sql))
        qFatal("test server: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

TestStore::TestStore() : engine_(engineUnderTest()) {
    if (engine_ == Engine::Files) {
        static QAtomicInt serial;
        folder_ = dir_.path() + QStringLiteral("/DB%1").arg(serial.fetchAndAddRelaxed(1));
        TestEnvironment::copyShippedTables(folder_);
        return;
    }
    ensureTemplate();
    static QAtomicInt serial;
    const QString name = QStringLiteral("zt_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(serial.fetchAndAddRelaxed(1));
    runOnTestServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
    runOnTestServer(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(name, kTemplate));
    server_ = *testServer(name);
    folder_ = server_.describe();
}

TestStore::~TestStore() {
    if (engine_ == Engine::Server && !server_.database.isEmpty())
        runOnTestServer(
            QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(server_.database));
}

void TestStore::open(store::Session& session) const {
    if (engine_ == Engine::Files)
        session.open(folder_);
    else
        session.openServer(server_);
}

}  // namespace testsupport
