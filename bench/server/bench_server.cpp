// Times the store on the server against the table files, in one run, over
// a database of 100,000 subjects on each engine:
//   the subject list opened sorted by FIO, as the main window opens it;
//   one move of 10,000 subjects into another database (cut, then paste);
//   ten copies of the program adding 1,000 subjects each at the same time,
//   through the subject dialog's statement, retrying what a lock refused.
// The table files are the floor: each figure is given as server / files.
// Goal: the list and the move within 2x of the files, the ten writers at
// least as many subjects a second as with the files.
// Run it through bench/server/run, which starts a throw-away server that
// keeps its durability (fsync and synchronous commits on), as the files do.
// Usage: bench_server [subjects] [moved] [added by each writer]
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "register/subjecttransfer.h"
#include "store/dialect.h"
#include "store/quote.h"
#include "store/schema.h"
#include "store/serverschema.h"
#include "store/session.h"

namespace {

constexpr int kListRepeats = 5;
constexpr int kMoveRepeats = 3;
constexpr int kWriters = 10;
constexpr int kScreenRows = 40;
constexpr int kBatch = 500;

enum Database { kSchool = 1, kLyceum = 2, kWritten = 3 };

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same subjects on both engines, in statements of kBatch rows.
void fill(store::Session& session, int subjects) {
    const QStringList surnames = {
        "Иванов",  "Смирнов", "Кузнецов", "Попов",    "Васильев", "Петров",  "Соколов", "Михайлов",
        "Новиков", "Фёдоров", "Морозов",  "Волков",   "Алексеев", "Лебедев", "Семёнов", "Егоров",
        "Павлов",  "Козлов",  "Степанов", "Николаев", "Орлов",    "Андреев", "Макаров", "Никитин",
        "Захаров", "Зайцев",  "Соловьёв", "Борисов",  "Яковлев",  "Ёлкин"};
    const QStringList firsts = {"Александр", "Мария", "Дмитрий", "Анна",    "Максим",  "Елена",
                                "Сергей",    "Ольга", "Андрей",  "Наталья", "Алексей", "Ирина"};
    const QStringList groups = {"7 А", "8 Б", "9 В", "10 А", "11 Б", ""};
    const store::Dialect dialect = session.dialect();
    const auto name = [dialect](const char* n) { return store::nameSql(dialect, n); };
    const QString head = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES ")
                             .arg(name("USER"), name("ID_DBUSER"), name("FIO"), name("AGE"),
                                  name("SEX"), name("GROUP"), name("Date_Test"), name("Res"));
    QRandomGenerator rng(20261212);
    store::Session::ImmediateTransaction transaction(session);
    for (int first = 0; first < subjects; first += kBatch) {
        QStringList rows;
        for (int i = first; i < std::min(subjects, first + kBatch); ++i) {
            QString fio = surnames[rng.bounded(surnames.size())] + QLatin1Char(' ') +
                          firsts[rng.bounded(firsts.size())] +
                          QStringLiteral(" %1").arg(rng.bounded(1000));
            if (rng.bounded(4) == 0) fio = fio.toUpper();
            const QString group = groups[rng.bounded(groups.size())];
            rows.append(QStringLiteral("(%1, %2, %3, %4, %5, '%6.%7.2024', '%8')")
                            .arg(kSchool)
                            .arg(store::sqlQuote(fio))
                            .arg(12 + rng.bounded(9))
                            .arg(rng.bounded(2) ? QStringLiteral("'М'") : QStringLiteral("'Ж'"))
                            .arg(group.isEmpty() ? QStringLiteral("null") : store::sqlQuote(group))
                            .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'))
                            .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
                            .arg(QString(56, QLatin1Char('2'))));
        }
        session.runNative(head + rows.join(QStringLiteral(", ")));
    }
    for (const char* db : {"Школа", "Лицей", "Запись"})
        session.runNative(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(name("DB"), name("NAME"), store::sqlQuote(QString::fromUtf8(db))));
    transaction.commit();
}

// A fresh database on the server with the program's tables.
store::ServerSettings createServerDatabase(const QString& emptyFolder) {
    store::ServerSettings server;
    server.host = qEnvironmentVariable("ZARVELIN_TEST_PGHOST");
    server.port = qEnvironmentVariableIntValue("ZARVELIN_TEST_PGPORT");
    server.user = qEnvironmentVariable("ZARVELIN_TEST_PGUSER");
    server.database = QStringLiteral("zarvelin_bench");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("m"));
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) qFatal("server: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages = warning"));
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS zarvelin_bench"));
        if (!q.exec(QStringLiteral(
                "CREATE DATABASE zarvelin_bench ENCODING 'UTF8' TEMPLATE template0")))
            qFatal("server: %s", qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("m"));
    store::Session shipped;
    shipped.open(emptyFolder);
    store::Session session;
    session.openServer(server, store::Session::TableCheck::Skipped);
    store::CreateServerSchema(session, shipped);
    return server;
}

struct Figures {
    double fillMs = 0;
    double listMs = 0;
    double moveMs = 0;
    double writersPerSecond = 0;
    int lockRefusals = 0;
};

QString nextLine(QProcess& copy) {
    const QDeadlineTimer deadline(30 * 60 * 1000);
    while (!copy.canReadLine())
        if (!copy.waitForReadyRead(int(deadline.remainingTime())))
            return QString::fromUtf8(copy.readAll()).trimmed();
    return QString::fromUtf8(copy.readLine()).trimmed();
}

// Subjects a second that ten copies add together.
double timeWriters(const QStringList& where, int each, int& refusals) {
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int w = 0; w < kWriters; ++w) {
        auto copy = std::make_unique<QProcess>();
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy->start(QStringLiteral(ZARVELIN_LOAD_WRITER), QStringList{QString::number(w)} + where);
        copies.push_back(std::move(copy));
    }
    for (auto& copy : copies)
        if (nextLine(*copy) != QLatin1String("ready")) qFatal("a writer did not start");
    QElapsedTimer timer;
    timer.start();
    for (auto& copy : copies)
        copy->write(QStringLiteral("add %1 %2\n").arg(kWritten).arg(each).toUtf8());
    for (auto& copy : copies) {
        const QString answer = nextLine(*copy);
        if (!answer.startsWith(QLatin1String("added "))) qFatal("writer: %s", qPrintable(answer));
        refusals += answer.section(QLatin1Char(' '), 1).toInt();
    }
    const double seconds = msSince(timer) / 1000;
    for (auto& copy : copies) {
        copy->closeWriteChannel();
        copy->waitForFinished();
    }
    return kWriters * each / seconds;
}

Figures measure(core::TKelmarApplication& app, bool server, const QString& root, int subjects,
                int moved, int each) {
    Figures figures;
    const QString empty = root + QStringLiteral("/empty");
    store::createAllTableFiles(empty);
    core::TNorvex_DataModule dm;
    dm.App = &app;
    QStringList where;
    if (server) {
        const store::ServerSettings settings = createServerDatabase(empty);
        dm.DBPath = settings.describe();
        dm.OpenServer(settings);
        where = {QStringLiteral("--server"), settings.host, QString::number(settings.port),
                 settings.user, settings.database};
    } else {
        const QString folder = root + QStringLiteral("/files");
        store::createAllTableFiles(folder);
        dm.DBPath = folder + QLatin1Char('/');
        dm.OpenStore(dm.DBPath);
        where = {QStringLiteral("--folder"), folder};
    }
    QElapsedTimer timer;
    timer.start();
    fill(dm.Norvex_Session, subjects);
    // A server in use has its statistics: the autovacuum gathers them within
    // a minute of a bulk load. Without them the server sorts the whole list
    // instead of reading it along the FIO index, about three times slower.
    if (server) dm.Norvex_Session.runNative(QStringLiteral("ANALYZE"));
    figures.fillMs = msSince(timer);

    dm.SetCurrentDB(kSchool, QStringLiteral("Школа"), core::CurrentDBSource::Chosen);
    std::vector<double> times;
    for (int r = 0; r < kListRepeats; ++r) {
        timer.restart();
        dm.ReopenSubjectList();
        const store::Query& list = dm.User_Query;
        const int fio = list.fieldIndex(QStringLiteral("FIO"));
        for (int row = 0; row < kScreenRows && row < list.recordCount(); ++row)
            (void)list.valueAt(row, fio).toString();
        times.push_back(msSince(timer));
        if (list.recordCount() != subjects) qFatal("list: %d subjects", list.recordCount());
    }
    figures.listMs = median(times);

    times.clear();
    QList<int> rows;
    for (int row = 0; row < moved; ++row) rows.append(row);
    for (int r = 0; r < kMoveRepeats; ++r) {
        dm.SetCurrentDB(kSchool, QStringLiteral("Школа"), core::CurrentDBSource::Chosen);
        dm.ReopenSubjectList();
        timer.restart();
        const shell::PendingCut cut = shell::CutSubjects(dm, rows);
        const shell::PasteOutcome outcome = shell::MoveSubjects(dm, cut, kLyceum);
        times.push_back(msSince(timer));
        if (outcome.pasted != moved) qFatal("move: %d pasted", outcome.pasted);
    }
    figures.moveMs = median(times);

    figures.writersPerSecond = timeWriters(where, each, figures.lockRefusals);
    dm.DataModuleDestroy();
    return figures;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int subjects = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int moved = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int each = argc > 3 ? std::atoi(argv[3]) : 1000;
    if (qEnvironmentVariableIsEmpty("ZARVELIN_TEST_PGHOST")) {
        std::fprintf(stderr, "no server: run this through bench/server/run\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir(root).mkpath(QStringLiteral("program"));
    platform::setRegistryRootsForTesting(root + QStringLiteral("/hkcu"),
                                         root + QStringLiteral("/hklm"));
    platform::setProgramFileForTesting(root + QStringLiteral("/program/Zarvelin"));
    core::TKelmarApplication app;
    // The list as the main window opens it, sorted by FIO.
    app.Options.SortList = {QStringLiteral("FIO")};

    const Figures files = measure(app, false, root + QStringLiteral("/f"), subjects, moved, each);
    const Figures server = measure(app, true, root + QStringLiteral("/s"), subjects, moved, each);

    std::printf("subjects: %d; filled in %.0f ms (files), %.0f ms (server)\n", subjects,
                files.fillMs, server.fillMs);
    std::printf("%-34s %12s %12s %14s\n", "", "files", "server", "server/files");
    const double listRatio = server.listMs / files.listMs;
    const double moveRatio = server.moveMs / files.moveMs;
    const double writeRatio = server.writersPerSecond / files.writersPerSecond;
    std::printf("%-34s %9.1f ms %9.1f ms %14.2f   (goal <= 2)\n", "list opened sorted by FIO",
                files.listMs, server.listMs, listRatio);
    std::printf("%-34s %9.1f ms %9.1f ms %14.2f   (goal <= 2)\n",
                qPrintable(QStringLiteral("move of %1 subjects").arg(moved)), files.moveMs,
                server.moveMs, moveRatio);
    std::printf("%-34s %9.0f /s %9.0f /s %14.2f   (goal >= 1)\n",
                qPrintable(QStringLiteral("%1 writers x %2 subjects").arg(kWriters).arg(each)),
                files.writersPerSecond, server.writersPerSecond, writeRatio);
    std::printf("(lock refusals retried by the writers: files %d, server %d)\n", files.lockRefusals,
                server.lockRefusals);
    const bool met = listRatio <= 2 && moveRatio <= 2 && writeRatio >= 1;
    std::printf("goal: %s\n", met ? "met" : "NOT met");
    return 0;
}
