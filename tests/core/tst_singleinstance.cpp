#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <memory>
#include <vector>

#include "core/singleinstance.h"
#include "core/ui/instancecheck.h"
#include "support/testmain.h"
#include "ui/activation.h"
#include "ui/dialogs.h"

namespace {

// A guard name no other test or running program uses.
QString freshName() {
    return QStringLiteral("ZarvelinTest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The runtime folder of the copies these tests start, removed at the end.
QString runtimeFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

// A copy of the program (the helper, or the program itself) under a name.
std::unique_ptr<QProcess> startCopy(const QString& program, const QString& name) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZARVELIN_INSTANCE_NAME"), name);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, {});
    return process;
}

QString helper() {
    return QStringLiteral(ZARVELIN_INSTANCE_HELPER);
}

// Reads what the copy has printed so far (the event loop is run by QTRY).
QString& output(QProcess& p, QHash<QProcess*, QString>& seen) {
    seen[&p] += QString::fromUtf8(p.readAllStandardOutput());
    return seen[&p];
}

void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(5000);
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void namePerUserAndSession_data() {
        QTest::addColumn<uint>("uid");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("expected");
        QTest::newRow("session") << 1000u << "3"
                                 << ":0"
                                 << "NorvexProgrammUniqueString-1000-3";
        QTest::newRow("another user") << 1001u << "3"
                                      << ":0"
                                      << "NorvexProgrammUniqueString-1001-3";
        QTest::newRow("display without session") << 1000u << ""
                                                 << ":1"
                                                 << "NorvexProgrammUniqueString-1000-_1";
        QTest::newRow("neither") << 0u << ""
                                 << ""
                                 << "NorvexProgrammUniqueString-0-console";
        QTest::newRow("unsafe characters") << 1000u << "c/2 x"
                                           << ""
                                           << "NorvexProgrammUniqueString-1000-c_2_x";
    }
    void namePerUserAndSession() {
        QFETCH(uint, uid);
        QFETCH(QString, session);
        QFETCH(QString, display);
        QFETCH(QString, expected);
        QCOMPARE(core::UniqueInstanceName(uid, session, display), expected);
    }

    void testsNeverUseTheRealName() {
        QVERIFY(!core::InstanceGuardName().startsWith(QLatin1String("NorvexProgramm")));
    }

    void secondCopyEndsAndWakesTheFirst() {
        const QString name = freshName();
        QHash<QProcess*, QString> seen;
        auto first = startCopy(helper(), name);
        QTRY_COMPARE_WITH_TIMEOUT(output(*first, seen), QStringLiteral("first\n"), 20000);

        auto second = startCopy(helper(), name);
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardOutput(), QByteArray());
        // The first copy restored its minimised window.
        QTRY_COMPARE_WITH_TIMEOUT(output(*first, seen),
                                  QStringLiteral("first\nwoken minimized=0\n"), 20000);
        QCOMPARE(first->state(), QProcess::Running);
        stop(*first);
    }

    // The program itself checks first: as a second copy it ends at once,
    // without a log-in window, although its DB folder does not matter.
    void programAsSecondCopyEndsWithStatusZero() {
        const QString name = freshName();
        QHash<QProcess*, QString> seen;
        auto first = startCopy(helper(), name);
        QTRY_COMPARE_WITH_TIMEOUT(output(*first, seen), QStringLiteral("first\n"), 20000);

        auto program =
            startCopy(QDir(testsupport::programDir()).filePath(QStringLiteral("Zarvelin")), name);
        QVERIFY2(program->waitForFinished(30000), "the second copy of the program did not end");
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(output(*first, seen).contains(QLatin1String("woken")), 20000);
        stop(*first);
    }

    void simultaneousStartsLeaveOne() {
        const QString name = freshName();
        QHash<QProcess*, QString> seen;
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int k = 0; k < 4; ++k) copies.push_back(startCopy(helper(), name));
        // Exactly one goes on; the others end with status 0 and wake it.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::count_if(copies.begin(), copies.end(),
                          [](const auto& p) { return p->state() == QProcess::NotRunning; }) == 3,
            30000);
        QProcess* survivor = nullptr;
        for (const auto& p : copies) {
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitCode(), 0);
                QCOMPARE(p->readAllStandardOutput(), QByteArray());
            } else {
                survivor = p.get();
            }
        }
        QVERIFY(survivor);
        QTRY_COMPARE_WITH_TIMEOUT(output(*survivor, seen).count(QLatin1String("woken")), 3, 20000);
        QVERIFY(output(*survivor, seen).startsWith(QLatin1String("first\n")));
        stop(*survivor);
    }

    void killedCopyLeavesNothingThatBlocks() {
        const QString name = freshName();
        QHash<QProcess*, QString> seen;
        auto first = startCopy(helper(), name);
        QTRY_COMPARE_WITH_TIMEOUT(output(*first, seen), QStringLiteral("first\n"), 20000);
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(10000));

        core::SingleInstanceGuard guard(name, runtimeFolder());
        QVERIFY(QFile::exists(guard.socketPath()));  // left behind by the killed copy
        QCOMPARE(guard.acquire(), core::SingleInstanceGuard::Outcome::First);

        // And the new holder is woken by the next copy.
        QSignalSpy woken(&guard, &core::SingleInstanceGuard::wakeUpRequested);
        auto next = startCopy(helper(), name);
        QVERIFY(next->waitForFinished(20000));
        QCOMPARE(next->exitCode(), 0);
        QTRY_COMPARE(woken.count(), 1);
    }

    void leftoverSocketFileWithoutHolder() {
        QTemporaryDir folder;
        const QString name = freshName();
        QFile stale(QDir(folder.path()).filePath(name));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        core::SingleInstanceGuard guard(name, folder.path());
        QCOMPARE(guard.acquire(std::chrono::milliseconds(200)),
                 core::SingleInstanceGuard::Outcome::First);
        core::SingleInstanceGuard second(name, folder.path());
        QCOMPARE(second.acquire(std::chrono::milliseconds(200)),
                 core::SingleInstanceGuard::Outcome::AlreadyRunning);
    }

    void unusableFolderIsReportedAndEnds() {
        QTemporaryDir root;
        QFile file(QDir(root.path()).filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Below a regular file nothing can be created, also for root.
        core::SingleInstanceGuard guard(freshName(), file.fileName() + QStringLiteral("/run"));
        ui::DialogRecorder recorder;
        QCOMPARE(core::CheckSingleInstance(guard), core::SingleInstanceGuard::Outcome::Failed);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("Ошибка создания Mutex."));
        QCOMPARE(recorder.last().buttons, (QList<int>{ui::Ok}));
    }

    // What the first copy does when woken: whatever is on top comes forward.
    void wakeUpRestoresAndRaisesTheWindowOnTop() {
        QMainWindow main;
        main.setWindowTitle(QStringLiteral("main"));
        main.show();
        QDialog dialog(&main);
        dialog.setWindowTitle(QStringLiteral("dialog"));
        dialog.setModal(true);
        dialog.show();
        QWidget other;
        other.setWindowTitle(QStringLiteral("another program"));
        other.show();
        main.showMinimized();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);

        ui::BringApplicationToFront();
        QVERIFY(!main.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    }

    void wakeUpLeavesHiddenWindowsHidden() {
        QMainWindow main;
        main.hide();  // as while a subject is being tested
        QWidget test;
        test.showMinimized();
        ui::BringApplicationToFront();
        QVERIFY(!test.isMinimized());
        QVERIFY(main.isHidden());
        QTRY_COMPARE(QApplication::activeWindow(), &test);
    }
};

ZARVELIN_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
