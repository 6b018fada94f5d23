// Times the main window's transfer and search over a database of 100,000
// subjects, each against a floor measured on an identical copy in the same
// run:
//   delete every selected subject  vs  delete from user where ID_DBUSER = 1
//   move 10,000 (cut, then paste)  vs  one INSERT ... SELECT of the same rows
//   find the last subject by FIO   vs  one SELECT ... WHERE FIO LIKE
// The actions run as the user runs them: rows selected in the list, the
// action triggered, the question answered, the list read again.
// Usage: bench_transfer [subjects] [moved]
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/wiring.h"
#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "register/kshelldbgrid.h"
#include "register/kshellform.h"
#include "register/sourceform.h"
#include "store/schema.h"
#include "store/session.h"
#include "ui/dialogs.h"

namespace {

constexpr int kRepeats = 3;
const QString kLastName = QStringLiteral("Яшина Ядвига Яковлевна");

void fill(store::Session& session, int subjects) {
    const QStringList surnames = {"Иванов",  "Смирнов", "Кузнецов", "Попов",    "Васильев",
                                  "Петров",  "Соколов", "Михайлов", "Новиков",  "Фёдоров",
                                  "Морозов", "Волков",  "Алексеев", "Лебедев",  "Семёнов",
                                  "Егоров",  "Павлов",  "Козлов",   "Степанов", "Николаев"};
    const QStringList firsts = {"Александр", "Мария", "Дмитрий", "Анна",
                                "Максим",    "Елена", "Сергей",  "Ольга"};
    const QStringList groups = {"7 А", "8 Б", "9 В", "10 А", "11 Б", ""};
    QRandomGenerator rng(20240901);
    session.runNative(QStringLiteral("BEGIN"));
    QSqlQuery insert(session.database());
    insert.prepare(
        QStringLiteral("INSERT INTO \"USER\" (ID_DBUSER, FIO, AGE, SEX, \"GROUP\", Date_Test, Res) "
                       "VALUES (1, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < subjects; ++i) {
        const QString fio = i == subjects / 2
                                ? kLastName
                                : surnames[rng.bounded(surnames.size())] + QLatin1Char(' ') +
                                      firsts[rng.bounded(firsts.size())] +
                                      QStringLiteral(" %1").arg(rng.bounded(1000));
        insert.addBindValue(fio);
        insert.addBindValue(12 + rng.bounded(9));
        insert.addBindValue(rng.bounded(2) ? QStringLiteral("М") : QStringLiteral("Ж"));
        const QString group = groups[rng.bounded(groups.size())];
        insert.addBindValue(group.isEmpty() ? QVariant() : QVariant(group));
        insert.addBindValue(QStringLiteral("%1.%2.2024")
                                .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'))
                                .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0')));
        insert.addBindValue(QString(56, QLatin1Char('2')));
        session.run(insert);
    }
    session.runNative(QStringLiteral("COMMIT"));
}

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::remove(QDir(to).filePath(name));
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// One program run over a fresh copy of the filled tables, with its main
// window on database 1.
class Run {
public:
    Run(const QString& filled, const QString& folder) {
        copyFolder(filled, folder);
        app_ = std::make_unique<core::TKelmarApplication>();
        dm_ = std::make_unique<core::TNorvex_DataModule>();
        dm_->App = app_.get();
        dm_->DBPath = folder + QLatin1Char('/');
        dm_->OpenStore(dm_->DBPath);
        dm_->SetCurrentDB(1, QStringLiteral("Школа"), core::CurrentDBSource::Chosen);
        dm_->ReopenSubjectList();
        form_ = shell::CreateMainForm(*dm_, true);
        ConnectMainForm(*form_, *dm_);
    }
    ~Run() {
        form_.reset();
        dm_->DataModuleDestroy();
    }
    core::TNorvex_DataModule& dm() { return *dm_; }
    shell::TKShell_Form& form() { return *form_; }
    void selectRows(int first, int last) {
        shell::KShell_DBGrid& grid = *form_->grid();
        grid.selectionModel()->select(
            QItemSelection(grid.model()->index(first, 0),
                           grid.model()->index(last, grid.model()->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    std::unique_ptr<core::TKelmarApplication> app_;
    std::unique_ptr<core::TNorvex_DataModule> dm_;
    std::unique_ptr<shell::TKShell_Form> form_;
};

// A bare connection to a fresh copy, for the floors.
std::unique_ptr<store::Session> bareCopy(const QString& filled, const QString& folder) {
    copyFolder(filled, folder);
    auto session = std::make_unique<store::Session>();
    session->open(folder);
    return session;
}

QString jsonIds(const store::Query& list, int first, int last) {
    const int column = list.fieldIndex(QStringLiteral("ID_USER"));
    QStringList ids;
    for (int row = first; row <= last; ++row) ids.append(list.valueAt(row, column).toString());
    return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The floor of a move: the same rows, as they are, into database 2.
const QString kCopyToSecond = QStringLiteral(
    "INSERT INTO \"USER\" (ID_DBUSER, FIO, AGE, SEX, \"GROUP\", Date_Test, Res) "
    "SELECT 2, FIO, AGE, SEX, \"GROUP\", Date_Test, Res FROM \"USER\" "
    "WHERE ID_USER IN (SELECT value FROM json_each(?))");

QSqlQuery bound(store::Session& session, const QString& sql, const QString& ids) {
    QSqlQuery query(session.database());
    query.prepare(sql);
    query.addBindValue(ids);
    return query;
}

struct Result {
    const char* name;
    double ours;
    double floor;
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int subjects = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int moved = argc > 2 ? std::atoi(argv[2]) : 10000;

    QTemporaryDir dir;
    const QString root = dir.path();
    QDir(root).mkpath(QStringLiteral("program"));
    platform::setRegistryRootsForTesting(root + QStringLiteral("/hkcu"),
                                         root + QStringLiteral("/hklm"));
    platform::setProgramFileForTesting(root + QStringLiteral("/program/Zarvelin"));
    const QString filled = root + QStringLiteral("/filled");
    store::createAllTableFiles(filled);
    {
        store::Session session;
        session.open(filled);
        QElapsedTimer timer;
        timer.start();
        fill(session, subjects);
        std::printf("subjects: %d (filled in %.0f ms)\n", subjects, msSince(timer));
    }
    ui::DialogRecorder recorder;  // answers every question with Yes
    int serial = 0;
    const auto folder = [&] { return root + QStringLiteral("/run%1").arg(++serial); };

    std::vector<double> oursDelete, floorDelete, oursMove, floorMove, oursFind, floorFind,
        insertAndDelete;
    for (int r = 0; r < kRepeats; ++r) {
        {
            Run run(filled, folder());
            run.form().grid()->selectAll();
            recorder.queueAnswer(ui::Yes);
            QElapsedTimer timer;
            timer.start();
            run.form().DelTest->trigger();
            oursDelete.push_back(msSince(timer));
            if (run.dm().User_Query.recordCount() != 0) std::printf("delete: subjects left!\n");
        }
        {
            auto session = bareCopy(filled, folder());
            QElapsedTimer timer;
            timer.start();
            session->execute(QStringLiteral("delete from user where ID_DBUSER = 1"));
            floorDelete.push_back(msSince(timer));
        }

        QString movedIds;
        {
            Run run(filled, folder());
            movedIds = jsonIds(run.dm().User_Query, 0, moved - 1);
            run.selectRows(0, moved - 1);
            QElapsedTimer timer;
            timer.start();
            run.form().CutTest->trigger();
            double ms = msSince(timer);
            // Opening the other database is no part of the move.
            run.dm().SetCurrentDB(2, QStringLiteral("Лицей"), core::CurrentDBSource::Chosen);
            run.dm().ReopenSubjectList();
            timer.restart();
            run.form().PasteTest->trigger();
            ms += msSince(timer);
            oursMove.push_back(ms);
            if (run.dm().User_Query.recordCount() != moved) std::printf("move: wrong count!\n");
        }
        {
            auto session = bareCopy(filled, folder());
            QSqlQuery insert = bound(*session, kCopyToSecond, movedIds);
            QElapsedTimer timer;
            timer.start();
            session->run(insert);
            floorMove.push_back(msSince(timer));
        }
        {
            // For reference: what the engine needs to insert the rows and
            // delete them again, with no program around it.
            auto session = bareCopy(filled, folder());
            QSqlQuery insert = bound(*session, kCopyToSecond, movedIds);
            QSqlQuery remove =
                bound(*session,
                      QStringLiteral("DELETE FROM \"USER\" WHERE ID_DBUSER = 1 AND ID_USER "
                                     "IN (SELECT value FROM json_each(?))"),
                      movedIds);
            QElapsedTimer timer;
            timer.start();
            session->runNative(QStringLiteral("BEGIN"));
            session->run(insert);
            session->run(remove);
            session->runNative(QStringLiteral("COMMIT"));
            insertAndDelete.push_back(msSince(timer));
        }

        {
            Run run(filled, folder());
            shell::TSource_Form search(run.dm(), &run.form());
            search.Source_Edit->setText(kLastName);
            QElapsedTimer timer;
            timer.start();
            search.OK_ButtonClick();
            oursFind.push_back(msSince(timer));
            if (run.dm().User_Query.asString(QStringLiteral("FIO")) != kLastName ||
                run.dm().User_Query.recNo() != run.dm().User_Query.recordCount() - 1)
                std::printf("find: wrong subject!\n");
            store::Session& session = run.dm().Norvex_Session;
            timer.restart();
            QSqlQuery select(session.database());
            select.setForwardOnly(true);
            select.exec(QStringLiteral("SELECT * FROM \"USER\" WHERE FIO LIKE '") + kLastName +
                        QStringLiteral("%'"));
            int rows = 0;
            while (select.next()) ++rows;
            floorFind.push_back(msSince(timer));
            if (rows != 1) std::printf("find floor: %d rows\n", rows);
        }
        for (int s = serial - 5; s <= serial; ++s)  // keep the disk use small
            QDir(root + QStringLiteral("/run%1").arg(s)).removeRecursively();
    }

    const Result results[] = {
        {"delete every selected subject", median(oursDelete), median(floorDelete)},
        {"move (cut, paste)", median(oursMove), median(floorMove)},
        {"find the last subject by FIO", median(oursFind), median(floorFind)},
    };
    bool allWithin = true;
    std::printf("moved: %d of %d\n", moved, subjects);
    for (const Result& r : results) {
        const double ratio = r.ours / r.floor;
        allWithin = allWithin && ratio <= 3.0;
        std::printf("%-32s ours %9.1f ms, floor %9.1f ms, ratio %.2f\n", r.name, r.ours, r.floor,
                    ratio);
    }
    std::printf(
        "(move against INSERT ... SELECT plus DELETE of the same rows: %.1f ms, ratio %.2f)\n",
        median(insertAndDelete), median(oursMove) / median(insertAndDelete));
    std::printf("goal (each within 3x of its floor): %s\n", allWithin ? "met" : "NOT met");
    return 0;
}
