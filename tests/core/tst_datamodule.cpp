#include <QSettings>
#include <QTest>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "store/quote.h"
#include "support/testenv.h"

using core::Norvex_DataModule;
using testsupport::TestEnvironment;

class TestDataModule : public QObject {
    Q_OBJECT

private slots:
    void refreshDataClause_data() {
        QTest::addColumn<QStringList>("sortList");
        QTest::addColumn<QString>("text");
        const QString base = "select * from user\nwhere id_dbuser = :DBuser";
        QTest::newRow("empty list: base text alone") << QStringList{} << base;
        QTest::newRow("default") << QStringList{"fio"} << base + "\n order by fio NOCASE";
        QTest::newRow("two items") << QStringList{"FIO", "AGE DESC"} << base + "\n order by FIO , AGE DESC NOCASE";
    }
    void refreshDataClause() {
        QFETCH(QStringList, sortList);
        QFETCH(QString, text);
        TestEnvironment env;
        env.makePortableDbFolder();
        core::TKelmarApplication app;
        QVERIFY(core::OpenDataStore(app));
        app.Options.SortList = sortList;
        Norvex_DataModule->RefreshData();
        QCOMPARE(Norvex_DataModule->User_Query.text(), text);
        // Clauses never accumulate.
        Norvex_DataModule->RefreshData();
        QCOMPARE(Norvex_DataModule->User_Query.text(), text);
        core::DestroyDataModule();
    }

    void reopeningFollowsTheCurrentDatabase() {
        TestEnvironment env;
        env.makePortableDbFolder();
        core::TKelmarApplication app;
        QVERIFY(core::OpenDataStore(app));
        auto& dm = *Norvex_DataModule;
        QCOMPARE(core::DBPath, env.programFolder() + "/DB/");
        for (const char* row : {"( 1 , 'Юрьев' , 15 )", "( 1 , 'анисимов' , 14 )", "( 2 , 'Другая' , 16 )",
                                "( 1 , 'Белов' , 13 )"}) {
            dm.Temp_Query.setSql({QStringLiteral("insert into user (ID_DBUSER, FIO, AGE) values ") + row});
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
        app.Options.SortList = {"AGE DESC"};
        dm.ReopenSubjectList(1);
        QCOMPARE(dm.User_Query.recNo(), 0);
        QCOMPARE(dm.User_Query.asString("FIO"), "Юрьев");
        core::DestroyDataModule();
    }

    void destroySavesTheOptionsAndClosesTheStore() {
        TestEnvironment env;
        env.makePortableDbFolder();
        core::TKelmarApplication app;
        QVERIFY(core::OpenDataStore(app));
        app.Options.SortList = {"GROUP", "FIO DESC"};
        app.Options.IsReqPass = true;
        QVERIFY(Norvex_DataModule->DB_Table.active());
        core::DestroyDataModule();
        QVERIFY(Norvex_DataModule == nullptr);
        QSettings written(env.userSettingsDir() + "/Kelmar/Zarvelin.ini", QSettings::IniFormat);
        QCOMPARE(written.value("LastSorting").toString(), "GROUP,FIO DESC");
        QCOMPARE(written.value("IsReqPass").toInt(), 1);
    }
};

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
