#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/security.h"
#include "platform/codepage1251.h"
#include "platform/registry.h"
#include "support/testenv.h"
#include "support/testmain.h"

using core::TSecurity;
using testsupport::TestEnvironment;

namespace {}  // namespace

class TestSecurity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { core::SetPasswordHashIterationsForTesting(1000); }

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
        platform::RegistryKey key(platform::RegistryRoot::LocalMachine, platform::programKeyPath());
        key.writeString("AdmPass", platform::fromCp1251(core::ScramblePassword("pa?s")));
        key.flush();
        TSecurity security;
        security.Load();
        QVERIFY(security.CheckPassword(QStringLiteral("pa?s")));
        QVERIFY(!security.CheckPassword(QStringLiteral("paüs")));
        QVERIFY(!security.CheckPassword(QStringLiteral("pa日s")));
    }

    // Settings written by earlier versions keep working: a text in code page
    // 1251, or binary bytes where a 0 byte had to be kept.
    void oldScrambledValuesStillWork_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("binary");
        QTest::newRow("Latin") << "secret" << false;
        QTest::newRow("Cyrillic") << QStringLiteral("Пароль№1") << false;
        QTest::newRow("byte 0") << QString(28, QLatin1Char('x')) + QLatin1Char(' ') << true;
        QTest::newRow("byte 0 first")
            << QStringLiteral(" ") + QString(28, QLatin1Char('y')) << true;
    }
    void oldScrambledValuesStillWork() {
        QFETCH(QString, password);
        QFETCH(bool, binary);
        TestEnvironment env;
        {
            platform::RegistryKey key(platform::RegistryRoot::LocalMachine,
                                      platform::programKeyPath());
            const QByteArray scrambled = core::ScramblePassword(password);
            if (binary)
                key.writeBinary("AdmPass", scrambled);
            else
                key.writeString("AdmPass", platform::fromCp1251(scrambled));
            key.flush();
        }
        TSecurity loaded;
        loaded.Load();
        QVERIFY(!loaded.PasswordDamaged());
        QVERIFY(!loaded.Hash);
        QVERIFY(loaded.CheckPassword(password));
        QVERIFY(!loaded.CheckPassword(QStringLiteral("kobrid")));
        QVERIFY(!loaded.CheckPassword(password.chopped(1)));
    }

    // A changed password is kept as a salted slow hash; the old value holds
    // a decoy, so no reader of it finds the password or falls back to the
    // default.
    void newPasswordIsHashed() {
        TestEnvironment env;
        core::SetPasswordHashIterationsForTesting(core::kPasswordHashIterations);
        const QString password = QStringLiteral("Ёлка-2026");
        {
            TSecurity security;
            security.SetPassword(password);
            QVERIFY(security.Save());
        }
        // Machine-wide, not per user.
        QVERIFY(QFile::exists(env.machineSettingsDir() + QStringLiteral("/Kelmar/Zarvelin.ini")));
        QVERIFY(!QFile::exists(env.userSettingsDir() + QStringLiteral("/Kelmar/Zarvelin.ini")));
        platform::RegistryKey key(platform::RegistryRoot::LocalMachine, platform::programKeyPath());
        const QStringList hash = key.readString("AdmPassHash").split('$');
        QCOMPARE(hash.size(), 4);
        QCOMPARE(hash[0], "pbkdf2-sha256");
        QVERIFY(hash[1].toInt() >= 100000);
        QCOMPARE(QByteArray::fromBase64(hash[2].toLatin1()).size(), 16);
        QVERIFY(!key.readString("AdmPassHash").contains(password));
        // The old value no longer leads to the password or to "kobrid".
        const QByteArray decoy = platform::toCp1251(key.readString("AdmPass")).value_or("");
        QCOMPARE(decoy.size(), 20);
        QVERIFY(decoy != core::ScramblePassword(password));
        QVERIFY(decoy != core::ScramblePassword("kobrid"));

        TSecurity reloaded;
        reloaded.Load();
        QVERIFY(reloaded.Hash);
        QVERIFY(reloaded.CheckPassword(password));
        QVERIFY(!reloaded.CheckPassword(QStringLiteral("kobrid")));
        QVERIFY(!reloaded.CheckPassword(password.toLower()));
        core::SetPasswordHashIterationsForTesting(1000);
    }

    // Two saves of one password differ by their salt.
    void saltsDiffer() {
        const auto a = core::PasswordHash::make("kobrid", 1000);
        const auto b = core::PasswordHash::make("kobrid", 1000);
        QVERIFY(a.salt != b.salt);
        QVERIFY(a.key != b.key);
        QVERIFY(a.matches("kobrid") && b.matches("kobrid"));
        QCOMPARE(core::PasswordHash::fromText(a.toText())->key, a.key);
    }

    // Only a missing value means the default. A damaged one lets nobody in
    // and says where to reset it.
    void damagedSettingsRefuseTheAdministrator_data() {
        QTest::addColumn<QByteArray>("fileText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty AdmPass") << QByteArray("[General]\nAdmPass=\n") << "пустое";
        QTest::newRow("AdmPass outside the code page")
            << QByteArray("[General]\nAdmPass=\xe6\x97\xa5\xe6\x9c\xac\n") << "не читается";
        QTest::newRow("empty binary AdmPass")
            << QByteArray("[General]\nAdmPass=@ByteArray()\n") << "пустое";
        QTest::newRow("garbage AdmPassHash")
            << QByteArray("[General]\nAdmPassHash=pbkdf2-sha256$x$y$z\nAdmPass=bfYi`[\n")
            << "AdmPassHash";
        QTest::newRow("unknown hash scheme")
            << QByteArray("[General]\nAdmPassHash=md5$1$YQ==$YQ==\n") << "AdmPassHash";
        QTest::newRow("file that cannot be parsed")
            << QByteArray("[General\nAdmPass=bfYi`[\n") << "файл настроек";
    }
    void damagedSettingsRefuseTheAdministrator() {
        QFETCH(QByteArray, fileText);
        QFETCH(QString, reason);
        TestEnvironment env;
        const QString file = env.machineSettingsDir() + "/Kelmar/Zarvelin.ini";
        QDir().mkpath(QFileInfo(file).path());
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(fileText);
        ini.close();
        TSecurity security;
        QVERIFY(security.Load());
        QVERIFY(security.PasswordDamaged());
        for (const QString& typed : {QString("kobrid"), QString(), QString("bfYi`[")})
            QVERIFY2(!security.CheckPassword(typed), qPrintable(typed));
        QVERIFY2(security.DamageMessage().contains(reason), qPrintable(security.DamageMessage()));
        QVERIFY(security.DamageMessage().contains(QDir::toNativeSeparators(file)));
        QVERIFY(security.DamageMessage().contains("\"AdmPass\" и \"AdmPassHash\""));
        // A new password repairs it.
        security.SetPassword("новый");
        QVERIFY(security.CheckPassword("новый"));
    }

    void settingsFileThatIsNoFileIsDamaged() {
        TestEnvironment env;
        QDir().mkpath(env.machineSettingsDir() + "/Kelmar/Zarvelin.ini");
        TSecurity security;
        security.Load();
        QVERIFY(security.PasswordDamaged());
        QVERIFY(!security.CheckPassword("kobrid"));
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

ZARVELIN_TEST_MAIN(TestSecurity)
#include "tst_security.moc"
