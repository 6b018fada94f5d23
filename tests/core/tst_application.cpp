#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QTest>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "core/ui/entry.h"
#include "platform/environment.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "ui/dialogs.h"

using testsupport::TestEnvironment;

namespace {

// Stages whose log-in only notes that it was reached.
core::EntryStages loginRecordedIn(bool& shown) {
    core::EntryStages stages;
    stages.showBeginForm = [&shown] {
        shown = true;
        return 1;
    };
    return stages;
}

}  // namespace

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void dataFolders_data() {
        QTest::addColumn<QString>("marker");  // "file", "folder" or ""
        QTest::addColumn<bool>("portable");
        QTest::newRow("marker file") << "file" << true;
        QTest::newRow("folder named portable is no marker") << "folder" << false;
        QTest::newRow("no marker") << "" << false;
    }
    void dataFolders() {
        QFETCH(QString, marker);
        QFETCH(bool, portable);
        TestEnvironment env;
        const QString markerPath = env.programFolder() + "/portable";
        if (marker == "file") env.makePortable();
        if (marker == "folder") QDir().mkpath(markerPath);
        // A copy of the data beside the program is ignored without the marker.
        TestEnvironment::copyShippedTables(env.programFolder() + "/DB");

        core::TKelmarApplication app;
        QCOMPARE(app.IsPortable(), portable);
        QCOMPARE(app.ProgramFolder, env.programFolder() + "/");
        if (portable) {
            QCOMPARE(app.DataRoot, env.programFolder() + "/");
            QCOMPARE(app.GetDBFolder(), env.programFolder() + "/DB/");
        } else {
            QCOMPARE(app.DataRoot, env.commonAppData() + "/Kelmar/Zarvelin_Rido");
            QCOMPARE(app.GetDBFolder(), env.commonAppData() + "/Kelmar/Zarvelin_Rido/DB/");
            // Finding the folders creates none of them.
            QVERIFY(!QFileInfo::exists(env.commonAppData() + "/Kelmar"));
        }
    }

    void dataRootWithTrailingSeparatorGivesTheSameShape() {
        TestEnvironment env;
        platform::setSpecialFolderForTesting(35, env.commonAppData() + "/");
        core::TKelmarApplication app;
        QCOMPARE(app.GetDBFolder(), env.commonAppData() + "/Kelmar/Zarvelin_Rido/DB/");
    }

    void specialFolderFailureIsReported() {
        TestEnvironment env;
        platform::setSpecialFolderForTesting(35, std::nullopt);
        QVERIFY_THROWS_EXCEPTION(platform::Error, core::TKelmarApplication());
        try {
            core::TKelmarApplication app;
        } catch (const platform::Error& e) {
            QCOMPARE(e.message(), "Could not find special folder location.");
        }
        // Portable mode never asks for the special folder.
        env.makePortable();
        core::TKelmarApplication app;
        QVERIFY(app.IsPortable());
        platform::setSpecialFolderForTesting(35, env.commonAppData());
    }

    void missingDbFolderShowsOnlyTheErrorAndKeepsTheOptions() {
        TestEnvironment env;
        ui::DialogRecorder dialogs;
        bool beginShown = false;
        const core::EntryStages stages = loginRecordedIn(beginShown);
        QCOMPARE(core::RunEntrySequence(stages), 0);
        QVERIFY(!beginShown);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().title, "Error");
        QCOMPARE(dialogs.last().text, "Не могу открыть базу данных! Не существует папки DB!");
        QCOMPARE(dialogs.last().icon, ui::MsgIcon::Error);
        QCOMPARE(dialogs.last().buttons, QList<int>{ui::Ok});
        QVERIFY(!core::HasProgramDataModule());
        // The options are written back; nothing else is created.
        QSettings written(env.userSettingsDir() + "/Kelmar/Zarvelin.ini", QSettings::IniFormat);
        QCOMPARE(written.value("LastSorting").toString(), "fio");
        QCOMPARE(written.value("BestFit").toInt(), 1);
        QCOMPARE(written.value("IsReqPass").toInt(), 0);
        QVERIFY(!QFileInfo::exists(env.commonAppData() + "/Kelmar"));
        QVERIFY(!QFileInfo::exists(env.machineSettingsDir()));
    }

    // A server the machine-wide settings name but nobody can reach, or
    // settings that name none: the one error box says where, no log-in is
    // shown, and the options are written back, as for a missing DB folder.
    void unreachableServerShowsOnlyTheErrorAndKeepsTheOptions_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("textStart");
        QTest::addColumn<QString>("textEnd");
        QTest::newRow("no server on the local socket")
            << "/nonexistent/zarvelin-socket"
            << "5432"
            << "zarvelin"
            << "Не могу открыть базу данных! Нет связи с сервером базы данных (сервер "
               "«/nonexistent/zarvelin-socket», порт 5432, база данных «zarvelin», "
               "пользователь «консультант»): "
            << "Проверьте, что сервер запущен и доступен по сети.";
        QTest::newRow("nobody listens on the port")
            << "127.0.0.1"
            << "1"
            << "центр"
            << "Не могу открыть базу данных! Нет связи с сервером базы данных (сервер "
               "«127.0.0.1», порт 1, база данных «центр», пользователь «консультант»): "
            << "Проверьте, что сервер запущен и доступен по сети.";
        QTest::newRow("port is no number")
            << "127.0.0.1"
            << "пять"
            << "zarvelin"
            << "Не могу открыть базу данных! В настройках сервера базы данных (группа "
               "«DataServer» в файле "
            << "значение «Port» равно «пять», а должно быть номером порта от 1 до 65535. "
               "Попросите того, кто обслуживает компьютер, исправить настройки (см. справку).";
        QTest::newRow("no database named")
            << "127.0.0.1"
            << "5432"
            << ""
            << "Не могу открыть базу данных! В настройках сервера базы данных (группа "
               "«DataServer» в файле "
            << "не задано значение «Database». Попросите того, кто обслуживает компьютер, "
               "исправить настройки (см. справку).";
    }
    void unreachableServerShowsOnlyTheErrorAndKeepsTheOptions() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, database);
        QFETCH(QString, textStart);
        QFETCH(QString, textEnd);
        if (!QSqlDatabase::isDriverAvailable("QPSQL"))
            QSKIP("Qt's QPSQL driver is not installed (package libqt6sql6-psql)");
        TestEnvironment env;
        // A DB folder beside the program is not used when a server is named.
        env.makePortableDbFolder();
        {
            QSettings machine(env.machineSettingsDir() + "/Kelmar/Zarvelin.ini",
                              QSettings::IniFormat);
            machine.setValue("DataServer/Host", host);
            machine.setValue("DataServer/Port", port);
            machine.setValue("DataServer/Database", database);
            machine.setValue("DataServer/User", "консультант");
        }
        ui::DialogRecorder dialogs;
        bool beginShown = false;
        const core::EntryStages stages = loginRecordedIn(beginShown);
        QCOMPARE(core::RunEntrySequence(stages), 0);
        QVERIFY(!beginShown);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().title, "Error");
        QVERIFY2(dialogs.last().text.startsWith(textStart), qPrintable(dialogs.last().text));
        QVERIFY2(dialogs.last().text.endsWith(textEnd), qPrintable(dialogs.last().text));
        QCOMPARE(dialogs.last().icon, ui::MsgIcon::Error);
        QCOMPARE(dialogs.last().buttons, QList<int>{ui::Ok});
        QVERIFY(!core::HasProgramDataModule());
        QSettings written(env.userSettingsDir() + "/Kelmar/Zarvelin.ini", QSettings::IniFormat);
        QCOMPARE(written.value("LastSorting").toString(), "fio");
        QCOMPARE(written.value("BestFit").toInt(), 1);
    }

    void damagedTableEndsTheStartWithItsName() {
        TestEnvironment env;
        const QString db = env.makePortableDbFolder();
        QFile::remove(db + "/Occupations.DAT");
        ui::DialogRecorder dialogs;
        bool beginShown = false;
        const core::EntryStages stages = loginRecordedIn(beginShown);
        QCOMPARE(core::RunEntrySequence(stages), 1);
        QVERIFY(!beginShown);
        QCOMPARE(dialogs.count(), 1);
        QVERIFY2(dialogs.last().text.contains("Occupations.DAT"), qPrintable(dialogs.last().text));
        QVERIFY(!QFile::exists(db + "/Occupations.DAT"));
    }

    void cancelsEndWithoutMainWindow_data() {
        QTest::addColumn<int>("beginResult");
        QTest::addColumn<int>("dbResult");
        QTest::addColumn<bool>("mainCreated");
        QTest::newRow("log-in cancelled") << 2 << 1 << false;
        QTest::newRow("chooser cancelled") << 1 << 2 << false;
        QTest::newRow("both confirmed") << 1 << 1 << true;
    }
    void cancelsEndWithoutMainWindow() {
        QFETCH(int, beginResult);
        QFETCH(int, dbResult);
        QFETCH(bool, mainCreated);
        TestEnvironment env;
        env.makePortableDbFolder();
        ui::DialogRecorder dialogs;
        bool created = false;
        bool storeOpenDuringLogin = false;
        core::EntryStages stages;
        stages.showBeginForm = [&] {
            storeOpenDuringLogin =
                core::HasProgramDataModule() && core::ProgramDataModule().DB_Table.active();
            core::ProgramDataModule().App->Options.BestFit = false;
            return beginResult;
        };
        stages.showDBForm = [&](bool) { return dbResult; };
        stages.createMainForm = [&](bool) {
            created = true;
            return std::make_unique<QWidget>();
        };
        stages.runMessageLoop = [] { return 0; };
        QCOMPARE(core::RunEntrySequence(stages), 0);
        QCOMPARE(created, mainCreated);
        QVERIFY(storeOpenDuringLogin);
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(!core::HasProgramDataModule());
        QSettings written(env.userSettingsDir() + "/Kelmar/Zarvelin.ini", QSettings::IniFormat);
        QCOMPARE(written.value("BestFit").toInt(), 0);
    }
};

ZARVELIN_TEST_MAIN(TestApplication)
#include "tst_application.moc"
