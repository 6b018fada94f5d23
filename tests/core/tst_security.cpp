#include <QDir>
#include <QFile>
#include <QTest>

#include "core/security.h"
#include "platform/codepage1251.h"
#include "platform/registry.h"
#include "support/testenv.h"

using core::TSecurity;
using testsupport::TestEnvironment;

namespace {}  // namespace

class TestSecurity : public QObject {
    Q_OBJECT

private slots:
    void scramble_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("scrambled");
        QTest::newRow("three letters lower by 6") << "abc" << QByteArray("[\\]");
        QTest::newRow("below 6 wraps round")
            << QStringLiteral("\x01z\x05") << QByteArray("\xFBt\xFF");
        QTest::newRow("Cyrillic in code page 1251")
            << QStringLiteral("Жук") << QByteArray("\xC0\xED\xE4");
        QTest::newRow("default") << "kobrid" << QByteArray("bfYi`[");
        QTest::newRow("empty") << "" << QByteArray();
        // A blank in a password of 29 characters scrambles to the byte 0.
        QTest::newRow("byte 0") << QString(28, QLatin1Char('x')) + QLatin1Char(' ')
                                << QByteArray(28, char('x' - 32)) + QByteArray(1, '\0');
    }
    void scramble() {
        QFETCH(QString, password);
        QFETCH(QByteArray, scrambled);
        QCOMPARE(core::ScramblePassword(password), scrambled);
    }

    void freshInstallationTakesOnlyTheDefault_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default") << "kobrid" << true;
        QTest::newRow("other case") << "KOBRID" << false;
        QTest::newRow("first capital") << "Kobrid" << false;
        QTest::newRow("shorter") << "kobri" << false;
        QTest::newRow("longer") << "kobrid " << false;
        QTest::newRow("empty") << "" << false;
    }
    void freshInstallationTakesOnlyTheDefault() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestEnvironment env;
        TSecurity security;
        QVERIFY(security.Load());
        QCOMPARE(security.IsAdmin, false);
        QCOMPARE(security.CheckPassword(typed), accepted);
    }

    void charactersOutsideTheCodePageNeverMatch() {
        TestEnvironment env;
        TSecurity security;
        security.SetPassword(QStringLiteral("pa?s"));
        QVERIFY(security.CheckPassword(QStringLiteral("pa?s")));
        QVERIFY(!security.CheckPassword(QStringLiteral("paüs")));
        QVERIFY(!security.CheckPassword(QStringLiteral("pa日s")));
    }

    void savedPasswordSurvivesReload_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("Latin") << "secret";
        QTest::newRow("Cyrillic") << QStringLiteral("Пароль№1");
        QTest::newRow("byte 0") << QString(28, QLatin1Char('x')) + QLatin1Char(' ');
        QTest::newRow("byte 0 first") << QStringLiteral(" ") + QString(28, QLatin1Char('y'));
    }
    void savedPasswordSurvivesReload() {
        QFETCH(QString, password);
        TestEnvironment env;
        {
            TSecurity security;
            security.SetPassword(password);
            QVERIFY(security.Save());
        }
        // Machine-wide, not per user.
        QVERIFY(QFile::exists(env.machineSettingsDir() + QStringLiteral("/Kelmar/Zarvelin.ini")));
        QVERIFY(!QFile::exists(env.userSettingsDir() + QStringLiteral("/Kelmar/Zarvelin.ini")));

        TSecurity reloaded;
        reloaded.Load();
        QCOMPARE(reloaded.ScrambledPassword, core::ScramblePassword(password));
        QVERIFY(reloaded.CheckPassword(password));
        QVERIFY(!reloaded.CheckPassword(QStringLiteral("kobrid")));
        QVERIFY(!reloaded.CheckPassword(password.chopped(1)));
    }

    void passwordStoredAsTextInCodePage1251() {
        // The value is a text whose characters are the scrambled bytes, as
        // an existing installation or another tool leaves it.
        TestEnvironment env;
        const QString password = QStringLiteral("пароль");
        {
            platform::RegistryKey key(platform::RegistryRoot::LocalMachine,
                                      platform::programKeyPath());
            key.writeString(QStringLiteral("AdmPass"),
                            platform::fromCp1251(core::ScramblePassword(password)));
            key.flush();
        }
        TSecurity loaded;
        loaded.Load();
        QVERIFY(loaded.CheckPassword(password));
        QVERIFY(!loaded.CheckPassword(QStringLiteral("kobrid")));
        // Saving writes the same kind of value back.
        loaded.Save();
        platform::RegistryKey key(platform::RegistryRoot::LocalMachine, platform::programKeyPath());
        QVERIFY(!key.holdsBinary(QStringLiteral("AdmPass")));
        QCOMPARE(key.readString(QStringLiteral("AdmPass")),
                 platform::fromCp1251(core::ScramblePassword(password)));
    }

    void unreadableRootKeepsTheDefault() {
        TestEnvironment env;
        env.makeMachineRootUnwritable();
        TSecurity security;
        QVERIFY(security.Load());
        QVERIFY(security.CheckPassword(QStringLiteral("kobrid")));
    }

    void failedSaveRaisesTheRegistryError() {
        TestEnvironment env;
        env.makeMachineRootUnwritable();
        TSecurity security;
        security.SetPassword(QStringLiteral("new"));
        QVERIFY_THROWS_EXCEPTION(platform::RegistryError, security.Save());
        QVERIFY(security.CheckPassword(QStringLiteral("new")));
    }
};

QTEST_GUILESS_MAIN(TestSecurity)
#include "tst_security.moc"
