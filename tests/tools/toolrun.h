#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/session.h"
#include "support/teststore.h"

namespace tooltest {

struct ToolRun {
    int exitCode = -1;
    QStringList out;  // the lines of the standard output
    QStringList err;  // and of the standard error
};

// Runs zarvelin-dbserver or zarvelin-dbcopy as the administrator would,
// without PostgreSQL's environment variables, so only the options count.
ToolRun runDbServer(const QStringList& arguments);
ToolRun runDbCopy(const QStringList& arguments);

// The options that name the server and database.
QStringList serverOptions(const store::ServerSettings& server);

// A value as the comparisons show it: NULL, or the text between quotes.
QString shown(const QVariant& value);

// Every row of every table, in the table's natural order, written out with
// shown(); by table name.
using StoreContent = QMap<QString, QStringList>;
StoreContent contentOf(store::Session& session);
StoreContent contentOfFolder(const QString& folder);
StoreContent contentOfServer(const store::ServerSettings& server);

// Rows given as values, as contentOf writes them.
QStringList shownRows(const QList<QList<QVariant>>& rows);

// Inserts rows with their keys into a table of the store.
void insertRows(store::Session& session, const QString& table, const QStringList& columns,
                const QList<QList<QVariant>>& rows);

}  // namespace tooltest

// At the start of a test that needs the throw-away server: skips without
// one (fails under scripts/test). A macro, so the skip leaves the test.
#define TOOLTEST_REQUIRE_SERVER()                                     \
    do {                                                              \
        testsupport::setEngineUnderTest(testsupport::Engine::Server); \
        ZARVELIN_REQUIRE_ENGINE();                                    \
    } while (false)
