#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "core/security.h"
#include "core/ui/beginform.h"
#include "core/ui/changepasswordform.h"
#include "core/ui/inputpasswordform.h"
#include "platform/registry.h"
#include "support/modaldriver.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/widgets.h"
#include "ui/dialogs.h"

using core::TSecurity;
using testsupport::child;
using testsupport::TestEnvironment;
using testsupport::typeText;
using ui::MsgIcon;

namespace {

// How the three ways out of a window are taken.
enum class Leave { Button, Escape, CloseBox };

void leave(QDialog& dialog, Leave how, const char* cancelButton) {
    switch (how) {
        case Leave::Button:
            child<QPushButton>(dialog, cancelButton)->click();
            break;
        case Leave::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            dialog.close();
            break;
    }
}

}  // namespace

Q_DECLARE_METATYPE(Leave)

class TestLoginForms : public QObject {
    Q_OBJECT

private slots:
    // Changing the password hashes it; the tests need not wait for the
    // full strength.
    void initTestCase() { core::SetPasswordHashIterationsForTesting(1000); }

    void beginFormAtStart() {
        TSecurity security;
        core::TBegin_Form form(security);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Вход в программу"));
        QCOMPARE(form.size(), QSize(383, 168));
        QVERIFY(child<QRadioButton>(form, "IsUser_RB")->isChecked());
        QVERIFY(!child<QRadioButton>(form, "IsAdmin_RB")->isChecked());
        auto* edit = child<QLineEdit>(form, "Password_Edit");
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Button));
        QVERIFY(child<QPushButton>(form, "OK_Button")->isDefault());
    }

    // Switching back and forth keeps the typed text; the edit follows the
    // choice; a log-in as user ignores the password typed.
    void radioButtonsKeepTheTypedText() {
        TSecurity security;
        security.IsAdmin = true;
        core::TBegin_Form form(security);
        form.show();
        auto* admin = child<QRadioButton>(form, "IsAdmin_RB");
        auto* user = child<QRadioButton>(form, "IsUser_RB");
        auto* edit = child<QLineEdit>(form, "Password_Edit");

        admin->click();
        QVERIFY(!user->isChecked());
        QVERIFY(edit->isEnabled());
        QCOMPARE(form.focusWidget(), edit);
        QCOMPARE(edit->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
        typeText(edit, QStringLiteral("пароль"));

        user->click();
        QVERIFY(!admin->isChecked());
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("пароль"));
        admin->click();
        QCOMPARE(edit->text(), QStringLiteral("пароль"));
        user->click();

        ui::DialogRecorder recorder;
        child<QPushButton>(form, "OK_Button")->click();
        QCOMPARE(recorder.count(), 0);
        QCOMPARE(form.result(), 1);
        QCOMPARE(security.IsAdmin, false);
    }

    void wrongPasswordKeepsTheWindowOpen_data() {
        QTest::addColumn<QString>("wrong");
        QTest::newRow("other case") << "KOBRID";
        QTest::newRow("empty") << "";
        QTest::newRow("other") << "kobri";
    }
    void wrongPasswordKeepsTheWindowOpen() {
        QFETCH(QString, wrong);
        TestEnvironment env;
        TSecurity security;
        security.Load();
        core::TBegin_Form form(security);
        form.show();
        child<QRadioButton>(form, "IsAdmin_RB")->click();
        auto* edit = child<QLineEdit>(form, "Password_Edit");
        typeText(edit, wrong);

        ui::DialogRecorder recorder;
        QTest::keyClick(edit, Qt::Key_Return);  // the default button
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QCOMPARE(recorder.last().text,
                 QStringLiteral("Неверный пароль администратора! Повторите ввод!"));
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
        QCOMPARE(recorder.last().owner.data(), &form);
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
        QCOMPARE(edit->text(), wrong);
        QCOMPARE(form.focusWidget(), edit);
        QCOMPARE(security.IsAdmin, false);

        edit->setText(QStringLiteral("kobrid"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(form.result(), 1);
        QCOMPARE(security.IsAdmin, true);
    }

    // A damaged stored password lets nobody in, "kobrid" included, and the
    // administrator reads what is wrong and where to reset it.
    void damagedPasswordRefusesWithItsReason() {
        TestEnvironment env;
        {
            platform::RegistryKey key(platform::RegistryRoot::LocalMachine,
                                      platform::programKeyPath());
            key.writeString(QStringLiteral("AdmPass"), QString());
            key.flush();
        }
        TSecurity security;
        security.Load();
        QVERIFY(security.PasswordDamaged());
        ui::DialogRecorder recorder;
        core::TBegin_Form form(security);
        form.show();
        child<QRadioButton>(form, "IsAdmin_RB")->click();
        typeText(child<QLineEdit>(form, "Password_Edit"), QStringLiteral("kobrid"));
        child<QPushButton>(form, "OK_Button")->click();
        QVERIFY(form.isVisible());
        QVERIFY(!security.IsAdmin);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QCOMPARE(recorder.last().text, security.DamageMessage());
        QVERIFY(recorder.last().text.startsWith(
            QStringLiteral("Сохранённый пароль администратора повреждён")));
        QVERIFY(recorder.last().text.contains(env.machineSettingsDir() + "/Kelmar/Zarvelin.ini"));
        // A user still gets in.
        child<QRadioButton>(form, "IsUser_RB")->click();
        child<QPushButton>(form, "OK_Button")->click();
        QCOMPARE(form.result(), 1);
    }

    // Chosen with the arrow keys, the administrator's button leaves the
    // focus in the password field, so the password can be typed at once.
    void arrowKeysLeaveTheFocusInThePassword() {
        TSecurity security;
        core::TBegin_Form form(security);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* user = child<QRadioButton>(form, "IsUser_RB");
        auto* edit = child<QLineEdit>(form, "Password_Edit");
        QCOMPARE(form.focusWidget(), user);
        QTest::keyClick(user, Qt::Key_Up);
        QVERIFY(child<QRadioButton>(form, "IsAdmin_RB")->isChecked());
        QTRY_COMPARE(form.focusWidget(), edit);
        typeText(edit, QStringLiteral("kobrid"));
        QCOMPARE(edit->text(), QStringLiteral("kobrid"));
    }

    void cancellingGivesTwo_data() {
        QTest::addColumn<Leave>("how");
        QTest::newRow("button") << Leave::Button;
        QTest::newRow("Esc") << Leave::Escape;
        QTest::newRow("close box") << Leave::CloseBox;
    }
    void cancellingGivesTwo() {
        QFETCH(Leave, how);
        TSecurity security;
        {
            core::TBegin_Form form(security);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            leave(form, how, "Cancel_Button");
            QCOMPARE(form.result(), 2);
            QVERIFY(!form.isVisible());
        }
        {
            core::TInputPassword_Form prompt(security, QStringLiteral("Пароль"));
            prompt.show();
            QVERIFY(QTest::qWaitForWindowExposed(&prompt));
            leave(prompt, how, "Cancel_But");
            QCOMPARE(prompt.result(), 2);
        }
        QCOMPARE(security.IsAdmin, false);
    }

    // The runners over the program's data module, driven while they are modal.
    void runners() {
        TestEnvironment env;
        env.makePortableDbFolder();
        core::TKelmarApplication app;
        QCOMPARE(core::OpenDataStore(app), core::OpenStoreResult::Opened);
        const auto destroy = qScopeGuard([] { core::DestroyDataModule(); });
        ui::DialogRecorder recorder;
        testsupport::ModalDriver driver;

        driver.on<core::TBegin_Form>([](core::TBegin_Form& form) {
            child<QRadioButton>(form, "IsAdmin_RB")->click();
            typeText(child<QLineEdit>(form, "Password_Edit"), QStringLiteral("kobrid"));
            child<QPushButton>(form, "OK_Button")->click();
        });
        QCOMPARE(core::ShowBeginForm(), 1);
        QVERIFY(app.Security.IsAdmin);

        // A wrong password first, then the right one.
        driver.on<core::TInputPassword_Form>([](core::TInputPassword_Form& prompt) {
            QCOMPARE(prompt.windowTitle(),
                     QStringLiteral("Введите, пожалуйста, пароль администратора"));
            QCOMPARE(prompt.size(), QSize(312, 137));
            auto* edit = child<QLineEdit>(prompt, "Password_Edit");
            QCOMPARE(edit->maxLength(), 20);
            typeText(edit, QStringLiteral("kobri"));
            child<QPushButton>(prompt, "Ok_But")->click();
            QVERIFY(prompt.isVisible());
            typeText(edit, QStringLiteral("d"));
            child<QPushButton>(prompt, "Ok_But")->click();
        });
        QString typed;
        QVERIFY(core::InputAdminPassword(
            QStringLiteral("Введите, пожалуйста, пароль администратора"), typed));
        QCOMPARE(typed, QStringLiteral("kobrid"));
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка ввода пароля"));
        QCOMPARE(recorder.last().text, QStringLiteral("Неверный пароль! Повторите ввод."));
        QCOMPARE(recorder.last().icon, MsgIcon::Information);

        driver.on<core::TInputPassword_Form>(
            [](core::TInputPassword_Form& prompt) { prompt.close(); });
        typed = QStringLiteral("untouched");
        QVERIFY(!core::InputAdminPassword(QStringLiteral("Пароль"), typed));
        QCOMPARE(typed, QStringLiteral("untouched"));

        // The change dialog through its runner: the new password is stored.
        driver.on<core::TChangePassword_Form>([](core::TChangePassword_Form& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Изменить пароль администратора"));
            QCOMPARE(dialog.size(), QSize(312, 182));
            typeText(child<QLineEdit>(dialog, "NewPassword_Edit"), QStringLiteral("Ёлка"));
            typeText(child<QLineEdit>(dialog, "ConfirmPassword_Edit"), QStringLiteral("Ёлка"));
            child<QPushButton>(dialog, "Ok_But")->click();
        });
        core::ShowChangePasswordForm();
        QCOMPARE(recorder.last().title, QStringLiteral("Пароль изменен"));
        QCOMPARE(recorder.last().text, QStringLiteral("Пароль успешно изменен!"));
        QCOMPARE(recorder.last().icon, MsgIcon::Information);
        TSecurity stored;
        stored.Load();
        QVERIFY(stored.CheckPassword(QStringLiteral("Ёлка")));
        QVERIFY(app.Security.CheckPassword(QStringLiteral("Ёлка")));
    }

    // The checks in their order; each refusal keeps the dialog open with the
    // focus on the new password and changes nothing.
    void changeRefusals_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        const QString mismatch = QStringLiteral("Пароли не совпадают! Повторите ввод пароля!");
        const QString empty =
            QStringLiteral("Пароль администратора не может быть пустым! Повторите ввод пароля!");
        const QString tooLong = QStringLiteral(
            "Пароль администратора не может быть длиннее 20 символов! Повторите ввод пароля!");
        QTest::newRow("both empty") << ""
                                    << "" << empty;
        QTest::newRow("confirmation empty") << "abc"
                                            << "" << mismatch;
        QTest::newRow("new empty") << ""
                                   << "abc" << mismatch;
        QTest::newRow("letter case") << "Abc"
                                     << "abc" << mismatch;
        QTest::newRow("21 characters")
            << QString(21, QLatin1Char('a')) << QString(21, QLatin1Char('a')) << tooLong;
        QTest::newRow("long and different")
            << QString(21, QLatin1Char('a')) << QString(22, QLatin1Char('a')) << mismatch;
        QTest::newRow("outside code page 1251")
            << QStringLiteral("straße") << QStringLiteral("straße")
            << QStringLiteral(
                   "Пароль администратора содержит недопустимый символ «ß»! Используйте русские и "
                   "латинские буквы, цифры и знаки препинания. Повторите ввод пароля!");
    }
    void changeRefusals() {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        TestEnvironment env;
        TSecurity security;
        core::TChangePassword_Form dialog(security);
        dialog.show();
        auto* newEdit = child<QLineEdit>(dialog, "NewPassword_Edit");
        auto* confirmEdit = child<QLineEdit>(dialog, "ConfirmPassword_Edit");
        newEdit->setText(newPassword);
        confirmEdit->setText(confirmation);
        confirmEdit->setFocus();

        ui::DialogRecorder recorder;
        child<QPushButton>(dialog, "Ok_But")->click();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QCOMPARE(recorder.last().text, message);
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
        QCOMPARE(recorder.last().owner.data(), &dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), newEdit);
        QCOMPARE(newEdit->text(), newPassword);
        QVERIFY(security.CheckPassword(QStringLiteral("kobrid")));
        QVERIFY(!QFile::exists(env.machineSettingsDir() + QStringLiteral("/Kelmar/Zarvelin.ini")));
    }

    void changeAcceptsTwentyCharacters() {
        TestEnvironment env;
        TSecurity security;
        core::TChangePassword_Form dialog(security);
        dialog.show();
        const QString password = QStringLiteral("Пароль-из-20-знаков!");
        QCOMPARE(password.size(), 20);
        child<QLineEdit>(dialog, "NewPassword_Edit")->setText(password);
        child<QLineEdit>(dialog, "ConfirmPassword_Edit")->setText(password);
        ui::DialogRecorder recorder;
        child<QPushButton>(dialog, "Ok_But")->click();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Пароль изменен"));
        QVERIFY(!dialog.isVisible());
        QVERIFY(security.CheckPassword(password));
    }

    // Without the rights to write the machine-wide value: the registry's
    // error, no success message, the dialog stays, the password is in force.
    void changeWithoutRights() {
        TestEnvironment env;
        env.makeMachineRootUnwritable();
        TSecurity security;
        core::TChangePassword_Form dialog(security);
        dialog.show();
        child<QLineEdit>(dialog, "NewPassword_Edit")->setText(QStringLiteral("новый"));
        child<QLineEdit>(dialog, "ConfirmPassword_Edit")->setText(QStringLiteral("новый"));
        ui::DialogRecorder recorder;
        child<QPushButton>(dialog, "Ok_But")->click();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QVERIFY2(recorder.last().text.startsWith(
                     QStringLiteral("Не удалось записать настройки в файле ")),
                 qPrintable(recorder.last().text));
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
        QVERIFY(dialog.isVisible());
        QVERIFY(security.CheckPassword(QStringLiteral("новый")));
        QVERIFY(!security.CheckPassword(QStringLiteral("kobrid")));
    }

    void changeCancelledChangesNothing() {
        TestEnvironment env;
        TSecurity security;
        core::TChangePassword_Form dialog(security);
        dialog.show();
        child<QLineEdit>(dialog, "NewPassword_Edit")->setText(QStringLiteral("abc"));
        child<QLineEdit>(dialog, "ConfirmPassword_Edit")->setText(QStringLiteral("abc"));
        ui::DialogRecorder recorder;
        child<QPushButton>(dialog, "Cancel_But")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(recorder.count(), 0);
        QVERIFY(security.CheckPassword(QStringLiteral("kobrid")));
    }
};

ZARVELIN_TEST_MAIN(TestLoginForms)
#include "tst_loginforms.moc"
