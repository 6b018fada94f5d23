#include <QSettings>
#include <QTest>

#include "core/applicationoptions.h"
#include "platform/registry.h"
#include "support/testenv.h"
#include "support/testmain.h"

using core::TApplicationOptions;
using testsupport::TestEnvironment;

class TestOptions : public QObject {
    Q_OBJECT

    static QString iniPath(const TestEnvironment& env) {
        return env.userSettingsDir() + "/Kelmar/Zarvelin.ini";
    }

private slots:
    void firstRunUsesAndWritesTheDefaults() {
        TestEnvironment env;
        TApplicationOptions options;
        QVERIFY(options.Load());
        QCOMPARE(options.BestFit, true);
        QCOMPARE(options.IsReqPass, false);
        QCOMPARE(options.SortList, QStringList{"fio"});
        QVERIFY(options.Save());
        QSettings written(iniPath(env), QSettings::IniFormat);
        QCOMPARE(written.value("BestFit").toInt(), 1);
        QCOMPARE(written.value("IsReqPass").toInt(), 0);
        QCOMPARE(written.value("LastSorting").toString(), "fio");
    }

    void lastSorting_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("sortList");
        QTest::newRow("two items") << "FIO,AGE DESC" << QStringList{"FIO", "AGE DESC"};
        QTest::newRow("extra commas") << ",,FIO,,GROUP DESC,,," << QStringList{"FIO", "GROUP DESC"};
        QTest::newRow("empty keeps the default") << "" << QStringList{"fio"};
        QTest::newRow("only commas") << ",,," << QStringList{};
        QTest::newRow("date descending") << "Date_Test DESC" << QStringList{"Date_Test DESC"};
        QTest::newRow("unknown column dropped")
            << "FIO,NAME,AGE DESC" << QStringList{"FIO", "AGE DESC"};
        QTest::newRow("nothing usable keeps the default")
            << "NAME;DROP TABLE user,Res" << QStringList{"fio"};
        QTest::newRow("letter case of names and DESC")
            << "group desc,Fio" << QStringList{"group desc", "Fio"};
        QTest::newRow("a column once, first item wins")
            << "FIO,AGE,fio DESC,AGE DESC,FIO" << QStringList{"FIO", "AGE"};
        QTest::newRow("thousands of repeats")
            << QStringList(3000, "FIO").join(',') << QStringList{"FIO"};
    }
    void lastSorting() {
        QFETCH(QString, stored);
        QFETCH(QStringList, sortList);
        TestEnvironment env;
        {
            platform::RegistryKey key(platform::RegistryRoot::CurrentUser,
                                      platform::programKeyPath());
            key.writeString("LastSorting", stored);
            key.flush();
        }
        TApplicationOptions options;
        options.Load();
        QCOMPARE(options.SortList, sortList);
    }

    void handEditedListWithoutQuotes() {
        // An unquoted value with commas in the settings file.
        TestEnvironment env;
        QDir().mkpath(env.userSettingsDir() + "/Kelmar");
        QFile f(iniPath(env));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nLastSorting=GROUP,FIO DESC\nBestFit=0\nIsReqPass=7\n");
        f.close();
        TApplicationOptions options;
        options.Load();
        QCOMPARE(options.SortList, (QStringList{"GROUP", "FIO DESC"}));
        QCOMPARE(options.BestFit, false);
        QCOMPARE(options.IsReqPass, true);
    }

    void valueOfAnotherKindFailsTheLoad() {
        TestEnvironment env;
        {
            platform::RegistryKey key(platform::RegistryRoot::CurrentUser,
                                      platform::programKeyPath());
            key.writeString("BestFit", "да");
            key.flush();
        }
        TApplicationOptions options;
        QVERIFY_THROWS_EXCEPTION(platform::RegistryError, options.Load());
    }

    void roundTrip() {
        TestEnvironment env;
        TApplicationOptions saved;
        saved.BestFit = false;
        saved.IsReqPass = true;
        saved.SortList = {"GROUP", "AGE DESC"};
        saved.Save();
        TApplicationOptions loaded;
        loaded.Load();
        QCOMPARE(loaded.BestFit, false);
        QCOMPARE(loaded.IsReqPass, true);
        QCOMPARE(loaded.SortList, saved.SortList);
        QSettings written(iniPath(env), QSettings::IniFormat);
        QCOMPARE(written.value("LastSorting").toString(), "GROUP,AGE DESC");
    }

    void wordFunctions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "FIO,AGE DESC" << 2 << QList<int>{1, 5}
                               << QStringList{"FIO", "AGE DESC"};
        QTest::newRow("commas around")
            << ",a,,bc," << 2 << QList<int>{2, 5} << QStringList{"a", "bc"};
        QTest::newRow("empty") << "" << 0 << QList<int>{} << QStringList{};
        QTest::newRow("one word") << "fio" << 1 << QList<int>{1} << QStringList{"fio"};
    }
    void wordFunctions() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QList<int>, positions);
        QFETCH(QStringList, words);
        const QString comma = ",";
        QCOMPARE(core::CountDelimitedWords(text, comma), count);
        for (int n = 1; n <= count; ++n) {
            QCOMPARE(core::FindDelimitedWord(n, text, comma), positions[n - 1]);
            QCOMPARE(core::ExtractDelimitedWord(n, text, comma), words[n - 1]);
        }
        QCOMPARE(core::FindDelimitedWord(count + 1, text, comma), 0);
        QCOMPARE(core::ExtractDelimitedWord(count + 1, text, comma), QString());
    }
};

ZARVELIN_TEST_MAIN(TestOptions)
#include "tst_options.moc"
