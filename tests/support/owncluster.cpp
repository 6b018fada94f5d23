#include "support/owncluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "store/serverschema.h"
#include "support/testenv.h"

namespace testsupport {

namespace {

QString pgctl() {
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& version : versions) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(version);
        if (QFile::exists(path)) return path;
    }
    return {};
}

}  // namespace

OwnCluster::OwnCluster() {
    // The server runs as another user when the tests run as root.
    QFile::setPermissions(parent_.path(), QFile::permissions(parent_.path()) |
                                              QFileDevice::ExeOther | QFileDevice::ReadOther |
                                              QFileDevice::ExeGroup | QFileDevice::ReadGroup);
    folder_ = parent_.path() + QStringLiteral("/cluster");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        failure_ = QStringLiteral("Qt's QPSQL driver is not installed (package libqt6sql6-psql)");
    else if (pgctl().isEmpty())
        failure_ = QStringLiteral("no PostgreSQL server installed (scripts/deps test installs it)");
    else if (!pgcluster({QStringLiteral("start"), folder_}))
        failure_ = QStringLiteral("scripts/pgcluster could not start a cluster");
}

OwnCluster::~OwnCluster() {
    if (failure_.isEmpty()) pgcluster({QStringLiteral("delete"), folder_});
}

bool OwnCluster::pgcluster(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(sourceDir() + QStringLiteral("/scripts/pgcluster"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

store::ServerSettings OwnCluster::createStore(const QString& database) {
    store::ServerSettings server;
    server.host = folder_;
    server.user = QStringLiteral("zarvelin");
    server.database = database;
    {
        const QString name = QStringLiteral("owncluster_") + database;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(folder_);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!db.open()) qFatal("own cluster: %s", qPrintable(db.lastError().text()));
            QSqlQuery create(db);
            if (!create.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE "
                                            "template0")
                                 .arg(database)))
                qFatal("own cluster: %s", qPrintable(create.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }
    store::Session shipped;
    shipped.open(shippedDbFolder());
    store::Session target;
    target.openServer(server, store::Session::TableCheck::Skipped);
    store::CreateServerSchema(target, shipped);
    return server;
}

QString OwnCluster::stopCommand() const {
    // In a session of its own, which the stopping server does not signal.
    return QStringLiteral("setsid -f %1 -D %2/data -m fast -W stop").arg(pgctl(), folder_);
}

void OwnCluster::restart() {
    const QString pid = folder_ + QStringLiteral("/data/postmaster.pid");
    if (!QTest::qWaitFor([&pid] { return !QFile::exists(pid); }, 30000))
        qFatal("own cluster: the server did not stop");
    if (!pgcluster({QStringLiteral("restart"), folder_}))
        qFatal("own cluster: the server did not start again");
}

}  // namespace testsupport
