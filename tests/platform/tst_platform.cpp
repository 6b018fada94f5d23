#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "platform/codepage1251.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/testenv.h"

using namespace platform;

class TestPlatform : public QObject {
    Q_OBJECT

    QTranslator translator_;

    static QMessageBox* openBox() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(translator_.load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_",
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QApplication::installTranslator(&translator_);
    }

    void recorderAnswersFromItsQueue() {
        DialogRecorder recorder;
        recorder.queueAnswer(Yes);
        QCOMPARE(messageBox(nullptr, "Подтверждение удаления", "Удалить?", MsgIcon::Question,
                            {Yes, No}, No),
                 int(Yes));
        // With the queue empty the default button answers.
        QCOMPARE(messageBox(nullptr, "Подтверждение удаления", "Удалить?", MsgIcon::Question,
                            {Yes, No}, No),
                 int(No));
        QCOMPARE(recorder.count(), 2);
        QCOMPARE(recorder.last().defaultButton, int(No));
        QCOMPARE(recorder.last().buttons, (QList<int>{Yes, No}));
        recorder.queueInput(QString("9 А"));
        recorder.queueInput(std::nullopt);
        QCOMPARE(inputBox(nullptr, "Добавить группу", "Группа"), "9 А");
        QCOMPARE(inputBox(nullptr, "Изменить название группы", "Группа", "8 Б"), "8 Б");
        QCOMPARE(recorder.inputs().size(), 2);
        QCOMPARE(recorder.inputs().last().defaultText, "8 Б");
    }

    void realBoxShowsRussianButtonsAndDefault() {
        int result = 0;
        QStringList buttonTexts;
        bool noIsDefault = false;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(openBox() != nullptr);
            QMessageBox* box = openBox();
            for (QAbstractButton* b : box->buttons()) buttonTexts << b->text().remove('&');
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        result =
            messageBox(nullptr, "Подтверждение удаления", "Вы действительно хотите удалить группу?",
                       MsgIcon::Question, {Yes, No}, No);
        QCOMPARE(result, int(No));
        QVERIFY(noIsDefault);
        buttonTexts.sort();
        QCOMPARE(buttonTexts, (QStringList{"Да", "Нет"}));
    }

    void guardedHandlerShowsTheErrorAndGoesOn() {
        DialogRecorder recorder;
        int after = 0;
        QVERIFY(!guarded(nullptr, [] { throw Error("Запись заблокирована."); }));
        QVERIFY(guarded(nullptr, [&] { ++after; }));
        QCOMPARE(after, 1);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, "Ошибка");
        QCOMPARE(recorder.last().text, "Запись заблокирована.");
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
    }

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
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
