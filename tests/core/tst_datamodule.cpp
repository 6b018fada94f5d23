#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "platform/registry.h"
#include "store/quote.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"

using core::TNorvex_DataModule;
using testsupport::Engine;
using testsupport::TestEnvironment;

namespace {

// A data module over a fresh store of its own on the engine under test.
struct Fixture {
    Fixture() {
        dm.App = &app;
        store.open(dm);
    }
    TestEnvironment env;
    testsupport::TestStore store;
    core::TKelmarApplication app;
    TNorvex_DataModule dm;
};

}  // namespace

class TestDataModule : public QObject {
    Q_OBJECT

private slots:
    void init() { ZARVELIN_REQUIRE_ENGINE(); }

    void sortClause_data() {
        QTest::addColumn<QStringList>("sortList");
        QTest::addColumn<QString>("clause");
        QTest::newRow("no markers: order of adding") << QStringList{} << " order by ID_USER";
        QTest::newRow("default") << QStringList{"fio"} << " order by fio NOCASE";
        QTest::newRow("two items")
            << QStringList{"FIO", "AGE DESC"} << " order by FIO , AGE DESC NOCASE";
        QTest::newRow("a column twice sorts once")
            << QStringList{"GROUP", "fio", "group DESC", "FIO"} << " order by GROUP , fio NOCASE";
        QTest::newRow("blank items") << QStringList{" ", ""} << " order by ID_USER";
    }
    void sortClause() {
        QFETCH(QStringList, sortList);
        QFETCH(QString, clause);
        QCOMPARE(core::SortClause(sortList), clause);
    }

    // A hand-edited list of thousands of items still opens the list.
    void longSortListStillOpens() {
        Fixture f;
        f.app.Options.SortList = QStringList(3000, "FIO");
        f.dm.CurrentDBId = 1;
        f.dm.ReopenSubjectList();
        QVERIFY(f.dm.User_Query.active());
        QCOMPARE(f.dm.User_Query.text(),
                 "select * from user\nwhere id_dbuser = :DBuser\n order by FIO NOCASE");
    }

    void refreshDataNeverAccumulates() {
        Fixture f;
        f.app.Options.SortList = {"FIO", "AGE DESC"};
        f.dm.RefreshData();
        f.dm.RefreshData();
        QCOMPARE(f.dm.User_Query.text(),
                 "select * from user\nwhere id_dbuser = :DBuser\n order by FIO , AGE DESC NOCASE");
    }

    void reopeningFollowsTheCurrentDatabase() {
        Fixture f;
        auto& dm = f.dm;
        for (const char* row : {"( 1 , 'Юрьев' , 15 )", "( 1 , 'анисимов' , 14 )",
                                "( 2 , 'Другая' , 16 )", "( 1 , 'Белов' , 13 )"}) {
            dm.Temp_Query.setSql(
                {QStringLiteral("insert into user (ID_DBUSER, FIO, AGE) values ") + row});
            dm.Temp_Query.execSql();
        }
        // Before a database is chosen no subject is listed.
        dm.ReopenSubjectList();
        QCOMPARE(dm.User_Query.recordCount(), 0);
        dm.CurrentDBId = 1;
        dm.ReopenSubjectList(4);
        QCOMPARE(dm.User_Query.recordCount(), 3);
        QCOMPARE(dm.User_Query.asString("FIO"), "Белов");
        QStringList order;
        for (dm.User_Query.first(); !dm.User_Query.eof(); dm.User_Query.next())
            order << dm.User_Query.asString("FIO");
        QCOMPARE(order, (QStringList{"анисимов", "Белов", "Юрьев"}));
        f.app.Options.SortList = {"AGE DESC"};
        dm.ReopenSubjectList(1);
        QCOMPARE(dm.User_Query.recNo(), 0);
        QCOMPARE(dm.User_Query.asString("FIO"), "Юрьев");
        // With no markers the subjects come in the order they were added.
        f.app.Options.SortList.clear();
        dm.ReopenSubjectList();
        order.clear();
        for (dm.User_Query.first(); !dm.User_Query.eof(); dm.User_Query.next())
            order << dm.User_Query.asString("FIO");
        QCOMPARE(order, (QStringList{"Юрьев", "анисимов", "Белов"}));
    }

    // The current database is set in one step, and the windows hear how.
    void currentDatabaseIsAnnounced() {
        Fixture f;
        QSignalSpy spy(&f.dm, &TNorvex_DataModule::currentDatabaseChanged);
        f.dm.SetCurrentDB(7, "Лицей", core::CurrentDBSource::Saved);
        QCOMPARE(f.dm.CurrentDBId, 7);
        QCOMPARE(f.dm.CurrentDBName, "Лицей");
        QCOMPARE(f.dm.OpenDBId(), 7);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().value<core::CurrentDBSource>(), core::CurrentDBSource::Saved);
    }

    // The store is the DB folder, or the server the machine-wide settings
    // name, which needs no DB folder at all.
    void openDataStoreFindsTheStoreAndDestroySavesTheOptions() {
        TestEnvironment env;
        testsupport::TestStore store;
        QString where;
        if (store.engine() == Engine::Files) {
            env.makePortableDbFolder();
            where = env.programFolder() + "/DB/";
        } else {
            testsupport::writeDataServerSettings(env.machineSettingsDir(), store.server());
            where = QStringLiteral("сервер «%1», порт %2, база данных «%3», пользователь «%4»")
                        .arg(store.server().host)
                        .arg(store.server().port)
                        .arg(store.server().database, store.server().user);
        }
        core::TKelmarApplication app;
        QCOMPARE(core::OpenDataStore(app), core::OpenStoreResult::Opened);
        QVERIFY(core::HasProgramDataModule());
        QCOMPARE(core::ProgramDataModule().DBPath, where);
        QCOMPARE(core::ProgramDataModule().Norvex_Session.onServer(),
                 store.engine() == Engine::Server);
        QVERIFY(core::ProgramDataModule().DB_Table.active());
        app.Options.SortList = {"GROUP", "FIO DESC"};
        app.Options.IsReqPass = true;
        QCOMPARE(core::DestroyDataModule(), QStringList());
        QVERIFY(!core::HasProgramDataModule());
        QSettings written(env.userSettingsDir() + "/Kelmar/Zarvelin.ini", QSettings::IniFormat);
        QCOMPARE(written.value("LastSorting").toString(), "GROUP,FIO DESC");
        QCOMPARE(written.value("IsReqPass").toInt(), 1);
        // Nothing of the data is looked for or made on this machine.
        if (store.engine() == Engine::Server)
            QVERIFY(!QFileInfo::exists(env.commonAppData() + "/Kelmar"));
    }

    // Options that cannot be written are reported to the caller, and the
    // store is closed all the same.
    void destroyReportsWhatItCouldNotSave() {
        Fixture f;
        QFile blocker(f.env.root() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        platform::setRegistryRootsForTesting(blocker.fileName() + "/hkcu",
                                             f.env.machineSettingsDir());
        const QStringList errors = f.dm.DataModuleDestroy();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith("Не удалось записать"), qPrintable(errors.first()));
        QVERIFY(!f.dm.Norvex_Session.isOpen());
    }

    void missingFolderIsReportedNotShown() {
        if (testsupport::engineUnderTest() == Engine::Server)
            QSKIP("the server needs no DB folder (see openDataStoreFindsTheStore...)");
        TestEnvironment env;
        core::TKelmarApplication app;
        QCOMPARE(core::OpenDataStore(app), core::OpenStoreResult::NoDBFolder);
        QVERIFY(core::HasProgramDataModule());
        core::DestroyDataModule();
    }
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestDataModule)
#include "tst_datamodule.moc"
