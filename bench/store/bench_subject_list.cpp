// Times opening a subject list of 100,000 subjects sorted by FIO, and by FIO
// then AGE DESC, with Russian ordering, against the same query with SQLite's
// built-in ASCII NOCASE collation over an equally indexed copy (the floor).
// Usage: bench_subject_list [subjects]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "store/dataset.h"
#include "store/dialect.h"
#include "store/schema.h"
#include "store/session.h"

namespace {

constexpr int kScreenRows = 40;
constexpr int kRepeats = 5;

// A dataset running native SQL as given, for the floor.
class NativeQuery : public store::Dataset {
public:
    NativeQuery(store::Session& s, QString sql) : Dataset(s, QStringLiteral("floor")), sql_(std::move(sql)) {}

protected:
    QString selectSql() const override { return sql_; }

private:
    QString sql_;
};

void fill(store::Session& session, int subjects) {
    const QStringList surnames = {"Иванов", "Смирнов", "Кузнецов", "Попов", "Васильев", "Петров", "Соколов",
                                  "Михайлов", "Новиков", "Фёдоров", "Морозов", "Волков", "Алексеев", "Лебедев",
                                  "Семёнов", "Егоров", "Павлов", "Козлов", "Степанов", "Николаев", "Орлов",
                                  "Андреев", "Макаров", "Никитин", "Захаров", "Зайцев", "Соловьёв", "Борисов",
                                  "Яковлев", "Григорьев", "Романов", "Воробьёв", "Сергеев", "Ёлкин", "Ершов"};
    const QStringList firsts = {"Александр", "Мария", "Дмитрий", "Анна", "Максим", "Елена", "Сергей", "Ольга",
                                "Андрей", "Наталья", "Алексей", "Ирина", "Артём", "Татьяна", "Илья", "Юлия"};
    const QStringList groups = {"7 А", "8 Б", "9 В", "10 А", "11 Б", "Гимназия", "колледж"};
    QRandomGenerator rng(20261212);
    session.runNative(QStringLiteral("BEGIN"));
    QSqlQuery insert(session.database());
    insert.prepare(QStringLiteral(
        "INSERT INTO \"USER\" (ID_DBUSER, FIO, AGE, SEX, \"GROUP\", Date_Test, Res) VALUES (1, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < subjects; ++i) {
        QString fio = surnames[rng.bounded(surnames.size())] + QLatin1Char(' ') + firsts[rng.bounded(firsts.size())] +
                      QStringLiteral(" %1").arg(rng.bounded(1000));
        if (rng.bounded(4) == 0) fio = fio.toUpper();
        insert.addBindValue(fio);
        insert.addBindValue(12 + rng.bounded(9));
        insert.addBindValue(rng.bounded(2) ? QStringLiteral("М") : QStringLiteral("Ж"));
        insert.addBindValue(groups[rng.bounded(groups.size())]);
        insert.addBindValue(QStringLiteral("%1.%2.20%3")
                                .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'))
                                .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
                                .arg(10 + rng.bounded(16)));
        insert.addBindValue(QString(56, QLatin1Char('1')));
        session.run(insert);
    }
    session.runNative(QStringLiteral("COMMIT"));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds to open the list and read its first screen of rows.
template <class MakeDataset>
double timeOpen(MakeDataset make) {
    std::vector<double> times;
    for (int r = 0; r < kRepeats; ++r) {
        auto dataset = make();
        QElapsedTimer timer;
        timer.start();
        dataset->open();
        int shown = 0;
        for (dataset->first(); !dataset->eof() && shown < kScreenRows; dataset->next(), ++shown)
            (void)dataset->value(2).toString();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Milliseconds for the engine alone to hand out the first screen.
double timeFirstScreen(store::Session& session, const QString& sql) {
    std::vector<double> times;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery q(session.database());
        q.setForwardOnly(true);
        q.exec(sql);
        for (int i = 0; i < kScreenRows && q.next(); ++i) (void)q.value(2).toString();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int subjects = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString ours = dir.path() + QStringLiteral("/ours");
    const QString floorDir = dir.path() + QStringLiteral("/floor");
    store::createAllTableFiles(ours);
    store::createAllTableFiles(floorDir);
    {
        // The floor's subject table carries the same indexes with NOCASE.
        store::Session s;
        s.open(floorDir);
        for (const store::IndexDef& index : store::findTable(QStringLiteral("USER"))->indexes) {
            QString columns = store::indexOrderSql(store::Dialect::SQLite, index);
            columns.replace(QStringLiteral("RUNOCASE"), QStringLiteral("NOCASE"));
            columns.replace(QStringLiteral("COLLATE DMY"), QString());
            s.runNative(QStringLiteral("DROP INDEX \"f_USER\".\"USER_%1\"").arg(index.name));
            s.runNative(QStringLiteral("CREATE INDEX \"f_USER\".\"USER_%1\" ON \"USER\" (%2)").arg(index.name, columns));
        }
    }
    store::Session session;
    session.open(ours);
    store::Session floorSession;
    floorSession.open(floorDir);
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(session, subjects);
    const double fillOurs = fillTimer.nsecsElapsed() / 1e6;
    fill(floorSession, subjects);
    std::printf("subjects: %d (filled in %.0f ms with Russian indexes)\n", subjects, fillOurs);

    const QStringList base = {QStringLiteral("select * from user"), QStringLiteral("where id_dbuser = :DBuser")};
    struct Case {
        const char* name;
        QString programOrder;
        QString floorOrder;
    };
    const Case cases[] = {
        {"FIO", QStringLiteral(" order by FIO NOCASE"), QStringLiteral(" order by FIO COLLATE NOCASE")},
        {"FIO, AGE DESC", QStringLiteral(" order by FIO , AGE DESC NOCASE"),
         QStringLiteral(" order by FIO COLLATE NOCASE, AGE DESC")},
    };
    bool allWithin = true;
    for (const Case& c : cases) {
        const double oursMs = timeOpen([&] {
            auto q = std::make_unique<store::Query>(session, QStringLiteral("User_Query"), base);
            q->addLine(c.programOrder);
            q->setParam(QStringLiteral("DBuser"), 1);
            return q;
        });
        const double floorMs = timeOpen([&] {
            return std::make_unique<NativeQuery>(
                floorSession, QStringLiteral("select * from \"USER\" where id_dbuser = 1") + c.floorOrder);
        });
        const double oursScreen = timeFirstScreen(
            session, store::translateSql(QStringLiteral("select * from user where id_dbuser = 1") + c.programOrder));
        const double floorScreen =
            timeFirstScreen(floorSession, QStringLiteral("select * from \"USER\" where id_dbuser = 1") + c.floorOrder);
        const double ratio = oursMs / floorMs;
        allWithin = allWithin && ratio <= 1.5;
        std::printf("order by %-14s list opened: russian %8.1f ms, ascii nocase floor %8.1f ms, ratio %.2f"
                    " | engine first screen: %6.2f ms vs %6.2f ms\n",
                    c.name, oursMs, floorMs, ratio, oursScreen, floorScreen);
    }
    std::printf("goal (within 1.5x of the floor): %s\n", allWithin ? "met" : "NOT met");
    return 0;
}
