#pragma once

#include <QString>
#include <QTemporaryDir>

#include "store/session.h"

namespace testsupport {

// A PostgreSQL cluster of one test's own (scripts/pgcluster in a temporary
// folder), which the test may stop and start again without disturbing the
// tests that share the test server.
class OwnCluster {
public:
    // Starts the cluster; failure() says why it could not.
    OwnCluster();
    // Stops the cluster and deletes its folder.
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    const QString& failure() const { return failure_; }
    // A new database holding the program's tables and the shipped content.
    store::ServerSettings createStore(const QString& database);
    // A shell command that stops the server without waiting for it to end:
    // a statement of the server can run it (COPY ... TO PROGRAM), so the
    // server stops exactly while that statement runs.
    QString stopCommand() const;
    // Starts the stopped server again, once it has wholly stopped.
    void restart();

private:
    bool pgcluster(const QStringList& arguments);

    QTemporaryDir parent_;
    QString folder_;
    QString failure_;
};

}  // namespace testsupport
