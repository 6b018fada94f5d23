#include <QApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "platform/errors.h"
#include "support/modaldriver.h"
#include "support/testmain.h"
#include "ui/dialogs.h"
#include "ui/textlimit.h"

using namespace ui;

class TestDialogs : public QObject {
    Q_OBJECT

    QTranslator translator_;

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
        QStringList buttonTexts;
        bool noIsDefault = false;
        testsupport::ModalDriver driver;
        driver.on<QMessageBox>([&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons()) buttonTexts << b->text().remove('&');
            noIsDefault = box.defaultButton() == box.button(QMessageBox::No);
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        const int result =
            messageBox(nullptr, "Подтверждение удаления", "Вы действительно хотите удалить группу?",
                       MsgIcon::Question, {Yes, No}, No);
        QCOMPARE(result, int(No));
        QVERIFY(noIsDefault);
        buttonTexts.sort();
        QCOMPARE(buttonTexts, (QStringList{"Да", "Нет"}));
    }

    // The input boxes of the groups dialog show their whole title.
    void inputBoxIsWideEnoughForItsTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("add") << "Добавить группу";
        QTest::newRow("rename") << "Изменить название группы";
        QTest::newRow("long") << "Изменить название группы тестируемых в текущей базе данных";
    }
    void inputBoxIsWideEnoughForItsTitle() {
        QFETCH(QString, title);
        int width = 0;
        QString answer;
        testsupport::ModalDriver driver;
        driver.on<QInputDialog>([&](QInputDialog& box) {
            width = box.width();
            QCOMPARE(box.windowTitle(), title);
            box.setTextValue("5 В");
            box.accept();
        });
        answer = inputBox(nullptr, title, "Группа");
        QCOMPARE(answer, "5 В");
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The title, the window icon and the close box fit.
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(title) + 100,
                 qPrintable(QString::number(width)));
    }

    void guardedHandlerShowsTheErrorAndGoesOn() {
        DialogRecorder recorder;
        int after = 0;
        QVERIFY(!guarded(nullptr, [] { throw platform::Error("Запись заблокирована."); }));
        QVERIFY(guarded(nullptr, [&] { ++after; }));
        QCOMPARE(after, 1);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, "Ошибка");
        QCOMPARE(recorder.last().text, "Запись заблокирована.");
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
    }

    // Typed or pasted, a text stops at the last whole character.
    void limitedEditKeepsWholeCharacters() {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QLineEdit edit;
        LimitCharacters(edit, 3);
        edit.show();
        edit.setFocus();
        edit.insert("Ян" + smile + smile);
        QCOMPARE(edit.text(), "Ян" + smile);
        edit.clear();
        edit.insert("Я" + smile);
        QTest::sendKeyEvent(QTest::KeyAction::Click, &edit, Qt::Key_unknown, QString("н"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Click, &edit, Qt::Key_unknown, QString("а"),
                            Qt::NoModifier);
        QCOMPARE(edit.text(), "Я" + smile + "н");
    }

    void passwordEditsEchoStars() {
        QLineEdit edit;
        MakePasswordEdit(edit);
        edit.setText("kobrid");
        QCOMPARE(edit.displayText(), "******");
    }
};

ZARVELIN_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
