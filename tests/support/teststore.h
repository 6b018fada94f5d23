#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "store/session.h"

namespace testsupport {

// The engine a test of the store runs against. The same test code runs for
// both: the test main runs the test object once per engine (or only the one
// named by ZARVELIN_TEST_ENGINE, "files" or "server", as CTest does).
enum class Engine { Files, Server };
Engine engineUnderTest();
void setEngineUnderTest(Engine engine);
const char* engineName(Engine engine);

// The throw-away server that scripts/test starts (ZARVELIN_TEST_PGHOST,
// ZARVELIN_TEST_PGPORT, ZARVELIN_TEST_PGUSER), with the given database.
std::optional<store::ServerSettings> testServer(const QString& database = QString());
// Why the server half cannot run; empty when it can.
QString serverMissingReason();
// Under scripts/test (ZARVELIN_TEST_SERVER_REQUIRED=1) a missing server
// fails the test instead of skipping it.
bool serverRequired();

// A fresh store holding the shipped tables, on the engine under test: a DB
// folder of its own, or a database of its own on the test server, dropped
// afterwards.
class TestStore {
public:
    TestStore();
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    Engine engine() const { return engine_; }
    void open(store::Session& session) const;
    // A data module's store, as the start-up opens it.
    template <class DataModule>
    void open(DataModule& dm) const {
        if (engine_ == Engine::Files) {
            dm.DBPath = folder_ + QLatin1Char('/');
            dm.OpenStore(dm.DBPath);
        } else {
            dm.DBPath = server_.describe();
            dm.OpenServer(server_);
        }
    }
    // The DB folder (files) or a description of the server database.
    const QString& folder() const { return folder_; }
    const store::ServerSettings& server() const { return server_; }

private:
    Engine engine_;
    QTemporaryDir dir_;
    QString folder_;
    store::ServerSettings server_;
};

// Runs the test object once per engine; returns the failures of all runs.
int runForEachEngine(QObject* testObject, int argc, char* argv[]);

// Names a server in the machine-wide settings under dir (see
// TestEnvironment::machineSettingsDir), as whoever sets up a centre does.
void writeDataServerSettings(const QString& machineSettingsDir,
                             const store::ServerSettings& server);

// Runs one statement on the test server's maintenance database.
void runOnTestServer(const QString& sql);

}  // namespace testsupport

// A test of what only table files do (damaged files, another program's file
// lock) skips on the server, saying why.
#define ZARVELIN_FILES_ONLY(why) \
    if (testsupport::engineUnderTest() != testsupport::Engine::Files) QSKIP(why)

// In a test's init(): the server half skips (or fails under scripts/test)
// when there is no test server.
#define ZARVELIN_REQUIRE_ENGINE()                                             \
    do {                                                                      \
        if (testsupport::engineUnderTest() == testsupport::Engine::Server) {  \
            const QString reason = testsupport::serverMissingReason();        \
            if (!reason.isEmpty()) {                                          \
                if (testsupport::serverRequired()) QFAIL(qPrintable(reason)); \
                QSKIP(qPrintable(reason));                                    \
            }                                                                 \
        }                                                                     \
    } while (false)
