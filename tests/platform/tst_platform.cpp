#include <QFile>
#include <QTest>

#include "platform/codepage1251.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "support/testenv.h"
#include "support/testmain.h"

using namespace platform;

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void refusedRegistryWriteIsAnError() {
        testsupport::TestEnvironment env;
        env.makeMachineRootUnwritable();
        RegistryKey key(RegistryRoot::LocalMachine, programKeyPath());
        key.writeBinary("AdmPass", QByteArray("\x00\x01", 2));
        QVERIFY_THROWS_EXCEPTION(RegistryError, key.flush());
    }

    void binaryValuesKeepZeroBytes() {
        testsupport::TestEnvironment env;
        const QByteArray bytes("a\x00\xff\x01", 4);
        {
            RegistryKey key(RegistryRoot::LocalMachine, programKeyPath());
            key.writeBinary("AdmPass", bytes);
            key.flush();
        }
        RegistryKey key(RegistryRoot::LocalMachine, programKeyPath());
        QCOMPARE(key.readBinary("AdmPass"), bytes);
        QCOMPARE(programKeyPath(), "Software\\Kelmar\\Zarvelin");
    }

    void codePage1251_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin") << "kobrid" << QByteArray("kobrid");
        QTest::newRow("cyrillic") << "АЯая" << QByteArray("\xc0\xdf\xe0\xff");
        QTest::newRow("yo") << "Ёё" << QByteArray("\xa8\xb8");
        QTest::newRow("punctuation") << "«№»—" << QByteArray("\xab\xb9\xbb\x97");
    }
    void codePage1251() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCp1251(text).value_or(QByteArray("-")), bytes);
        QCOMPARE(fromCp1251(bytes), text);
    }

    void codePage1251RefusesOtherScripts() {
        QVERIFY(!toCp1251("日本").has_value());
        QVERIFY(!toCp1251("ü").has_value());
    }

    // Limits count whole characters: an emoji is one, and is never cut.
    void limitsCountWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("kept");
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("plain") << "Иванов" << 3 << 6 << "Ива";
        QTest::newRow("emoji at the limit") << "Ян" + smile << 3 << 3 << "Ян" + smile;
        QTest::newRow("emoji across the limit") << "Яна" + smile << 4 << 4 << "Яна" + smile;
        QTest::newRow("emoji just past the limit") << "Яна" + smile << 3 << 4 << "Яна";
        QTest::newRow("only emoji") << smile + smile + smile << 2 << 3 << smile + smile;
        QTest::newRow("empty") << "" << 5 << 0 << "";
    }
    void limitsCountWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(int, count);
        QFETCH(QString, kept);
        QCOMPARE(characterCount(text), count);
        QCOMPARE(leftCharacters(text, limit), kept);
    }

    void fieldTextChecks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("ordinary name") << "О'Брайен Анна-Мария 😀" << false << none;
        QTest::newRow("NUL")
            << QString("Ив") + QChar(0) + "ан" << false
            << "Поле \"Поле\" содержит недопустимый управляющий символ (код U+0000) "
               "в позиции 3. Удалите его и повторите ввод.";
        QTest::newRow("escape")
            << QString("a") + QChar(0x1b) << true
            << "Поле \"Поле\" содержит недопустимый управляющий символ (код U+001B) "
               "в позиции 2. Удалите его и повторите ввод.";
        QTest::newRow("tab in one line")
            << "a\tb" << false
            << "Поле \"Поле\" содержит недопустимый управляющий символ (код "
               "U+0009) в позиции 2. Удалите его и повторите ввод.";
        QTest::newRow("line break in one line")
            << "первая\nвторая" << false
            << "Поле \"Поле\" не может содержать перевод строки (позиция 7). Удалите его и "
               "повторите ввод.";
        QTest::newRow("line breaks in many lines") << "первая\r\nвторая\tстрока" << true << none;
        QTest::newRow("half of a character") << QString("Ян") + QChar(0xD83D) << false
                                             << "Поле \"Поле\" содержит повреждённый символ в "
                                                "позиции 3. Удалите его и повторите ввод.";
        QTest::newRow("position counts characters")
            << QString::fromUtf8("\xF0\x9F\x98\x80") + QChar(7) << false
            << "Поле \"Поле\" содержит недопустимый управляющий символ (код U+0007) в позиции 2. "
               "Удалите его и повторите ввод.";
    }
    void fieldTextChecks() {
        QFETCH(QString, text);
        QFETCH(bool, multiLine);
        QFETCH(QString, message);
        const auto problem =
            CheckFieldText("Поле", text, multiLine ? TextKind::MultiLine : TextKind::OneLine);
        QCOMPARE(problem.value_or(QString()), message);
    }
};

ZARVELIN_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
