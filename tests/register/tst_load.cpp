// Ten copies of the program write into one store at once: each adds a
// thousand subjects, retrying what a lock refused, and then they move
// subjects between databases, two copies reaching for every moved subject.
// Afterwards every subject is there exactly once, as it was written.
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <memory>
#include <vector>

#include "store/quote.h"
#include "store/session.h"
#include "support/testmain.h"

namespace {

constexpr int kWriters = 10;
constexpr int kSubjectsEach = 1000;
constexpr int kMovedEach = 100;  // of its own, and as many of its neighbour's

// Long enough for a thousand writes each under the sanitizers.
constexpr int kStepMs = 400000;

// The next line the copy prints, without its line break; empty when it
// ended or said nothing in time.
QString nextLine(QProcess& copy, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!copy.canReadLine()) {
        if (deadline.hasExpired() || !copy.waitForReadyRead(int(deadline.remainingTime())))
            return QString::fromUtf8(copy.readAll()).trimmed();
    }
    return QString::fromUtf8(copy.readLine()).trimmed();
}

struct Subject {
    int dbId;
    int age;
    QString sex;
    QString group;
};

}  // namespace

class TestLoad : public QObject {
    Q_OBJECT

private slots:
    void init() { ZARVELIN_REQUIRE_ENGINE(); }

    void tenCopiesAddAndMoveWithoutLossOrDuplicates() {
        testsupport::TestStore store;
        store::Session session;
        store.open(session);
        const auto newDatabase = [&](const QString& name) {
            session.execute(
                QStringLiteral("insert into DB (NAME) values (%1)").arg(store::sqlQuote(name)));
            return int(session.lastInsertId());
        };
        const int school = newDatabase(QStringLiteral("Школа"));
        const int lyceum = newDatabase(QStringLiteral("Лицей"));
        const int gymnasium = newDatabase(QStringLiteral("Гимназия"));
        // Odd copies move into the lyceum, even ones into the gymnasium.
        const auto targetOf = [&](int writer) { return writer % 2 ? lyceum : gymnasium; };

        QStringList where;
        if (store.engine() == testsupport::Engine::Files) {
            where = {QStringLiteral("--folder"), store.folder()};
        } else {
            const store::ServerSettings& server = store.server();
            where = {QStringLiteral("--server"), server.host, QString::number(server.port),
                     server.user, server.database};
        }
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int w = 0; w < kWriters; ++w) {
            auto copy = std::make_unique<QProcess>();
            copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copy->start(QStringLiteral(ZARVELIN_LOAD_WRITER),
                        QStringList{QString::number(w)} + where);
            copies.push_back(std::move(copy));
        }
        const auto cleanUp = qScopeGuard([&] {
            for (auto& copy : copies) {
                copy->kill();
                copy->waitForFinished(5000);
            }
        });
        for (auto& copy : copies) QCOMPARE(nextLine(*copy, 60000), QStringLiteral("ready"));

        // All start adding at once.
        for (auto& copy : copies)
            copy->write(QStringLiteral("add %1 %2\n").arg(school).arg(kSubjectsEach).toUtf8());
        for (auto& copy : copies) {
            const QStringList answer = nextLine(*copy, kStepMs).split(QLatin1Char(' '));
            QVERIFY2(answer.value(0) == QLatin1String("added"), qPrintable(answer.join(' ')));
            // Each insert's id, as the dialog reads it, is that subject's.
            QCOMPARE(answer.value(2), QStringLiteral("0"));
        }

        // Copy w moves its own first subjects and those of copy w + 1, so
        // each moved subject is reached for by two copies at once.
        for (int w = 0; w < kWriters; ++w)
            copies[size_t(w)]->write(QStringLiteral("move %1 %2 %3 %4 %5\n")
                                         .arg(school)
                                         .arg(targetOf(w))
                                         .arg(kMovedEach)
                                         .arg(w)
                                         .arg((w + 1) % kWriters)
                                         .toUtf8());
        int pasted = 0;
        for (auto& copy : copies) {
            const QStringList answer = nextLine(*copy, kStepMs).split(QLatin1Char(' '));
            QVERIFY2(answer.value(0) == QLatin1String("moved"), qPrintable(answer.join(' ')));
            pasted += answer.value(1).toInt();
            // The clipboard holds what the copy moved.
            QCOMPARE(answer.value(4), answer.value(1));
        }
        QCOMPARE(pasted, kWriters * kMovedEach);
        for (auto& copy : copies) {
            copy->closeWriteChannel();
            QVERIFY(copy->waitForFinished(60000));
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy->exitCode(), 0);
        }

        QHash<QString, Subject> found;
        const store::FetchResult rows =
            session.fetch(QStringLiteral("select FIO, ID_DBUSER, AGE, SEX, GROUP from user"));
        for (const QList<QVariant>& row : rows.rows) {
            const QString name = row.value(0).toString();
            QVERIFY2(!found.contains(name), qPrintable(QStringLiteral("twice: ") + name));
            found.insert(name, {row.value(1).toInt(), row.value(2).toInt(), row.value(3).toString(),
                                row.value(4).toString()});
        }
        QCOMPARE(int(rows.rows.size()), kWriters * kSubjectsEach);
        for (int w = 0; w < kWriters; ++w) {
            for (int k = 0; k < kSubjectsEach; ++k) {
                const QString name = QStringLiteral("Писатель %1-%2").arg(w).arg(k);
                const auto it = found.constFind(name);
                QVERIFY2(it != found.cend(), qPrintable(QStringLiteral("lost: ") + name));
                if (k < kMovedEach) {
                    // Moved by itself or by the copy before it.
                    const int by = (w + kWriters - 1) % kWriters;
                    QVERIFY2(it->dbId == targetOf(w) || it->dbId == targetOf(by), qPrintable(name));
                } else {
                    QVERIFY2(it->dbId == school, qPrintable(name));
                }
                QCOMPARE(it->age, 14 + k % 5);
                QCOMPARE(it->sex, k % 2 ? QStringLiteral("М") : QStringLiteral("Ж"));
                QCOMPARE(it->group, QStringLiteral("9 Б"));
            }
        }
    }
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestLoad)
#include "tst_load.moc"
