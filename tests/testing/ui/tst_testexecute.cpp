/*
 * Drives the whole test procedure through its real windows. testing::TestExecute is started from
 * the main window's "Тестировать..." action, while a ModalDriver holds one queued handler for each
 * modal window expected: the subject dialog, the instructions, the test form and the password
 * prompts. Each handler notes a step in a Trail, so a test can compare which windows appeared and
 * whether the main window was visible at that moment. The DialogRecorder keeps the message boxes,
 * which are read back by count, title and text, and the results callback counts how often the
 * results were reached. The fixture program fixes the clock at the test day and puts the
 * instruction documents beside the program.
 */
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

#include "core/security.h"
#include "core/ui/inputpasswordform.h"
#include "register/agespinedit.h"
#include "register/kshellform.h"
#include "register/userform.h"
#include "sessionfixture.h"
#include "support/modaldriver.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "support/widgets.h"
#include "testing/ui/instrform.h"
#include "testing/ui/testexecute.h"
#include "ui/dialogs.h"

using testing::TInstrForm;
using testing::TTest_Form;
using testsupport::child;

namespace {

// The title the first password handler expects on the prompt.
const QString kPasswordCaption = QStringLiteral("Введите, пожалуйста, пароль администратора");

// What the procedure did, step by step, as the subject and operator saw it.
class Trail {
public:
    // A step gets a marker when the main window is visible at that moment, so an entry such as
    // "test (main window shown)" fails a comparison that expects the bare step.
    void note(const QString& step, const QWidget& main) {
        steps.append(main.isVisible() ? step + QStringLiteral(" (main window shown)") : step);
    }
    QStringList steps;
};

}  // namespace

class TestTestExecute : public QObject {
    Q_OBJECT

private slots:
    // Each test gets its own program, recorder and driver; results and trail are reset because
    // every slot runs on the same object.
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<session::Program>();
        boxes = std::make_unique<ui::DialogRecorder>();
        driver = std::make_unique<testsupport::ModalDriver>();
        results = 0;
        trail = Trail();
    }
    // The main window is released before the program, because it was created over the program's
    // data module.
    void cleanup() {
        driver.reset();
        boxes.reset();
        mainForm.reset();
        program.reset();
    }

    // A user tests a subject from the main loop, as the program runs: every
    // window in turn, the main window hidden throughout, and the results of
    // the tested subject at the end although "Результаты..." is locked.
    void aUserTestsASubjectToTheResults() {
        // Opened as a non-admin, so the results action starts disabled; the procedure still
        // reaches the tested subject's results.
        openMainForm(false);
        QVERIFY(!mainForm->Res_Action->isEnabled());
        enterSubject(QStringLiteral("Сидорова Анна"));
        readInstruction(QStringLiteral("Начать тестирование"),
                        QStringLiteral("Как проходить тестирование"));
        // 0, 1, 2 and 3 answer statements one to four, Esc goes back to the fourth, which is
        // answered 2, and 52 threes answer the rest: 56 answers whose first six digits are 012233.
        answer(QStringLiteral("0123<2") + QString(52, u'3'));
        readInstruction(QStringLiteral("Результаты"), QString());
        QString shown;
        // The handler is set here rather than through run(), because the action has to be
        // triggered from inside the event loop below.
        mainForm->setHandler(mainForm->Test, [this, &shown] {
            testing::TestExecute(*mainForm, program->dm(), [this, &shown] {
                trail.note(QStringLiteral("results"), *mainForm);
                const store::Query& list = program->dm().User_Query;
                shown = list.asString(QStringLiteral("FIO")) + QStringLiteral(" ") +
                        list.asString(QStringLiteral("Date_Test")) + QStringLiteral(" ") +
                        list.asString(QStringLiteral("Res")).left(6);
                ++results;
            });
        });
        // From the program's main loop, where the closing of the last visible
        // window ends the program once the loop runs with no window shown.
        QTimer::singleShot(0, this, [this] {
            mainForm->Test->trigger();
            // This exit is queued behind the trigger, so a return code of 7 shows that the loop
            // stayed alive through the whole procedure instead of quitting when its windows
            // closed.
            QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(QCoreApplication::exec(), 7);
        QVERIFY(driver->finished());
        QCOMPARE(trail.steps, (QStringList{"subject", "instruction Начать тестирование", "test",
                                           "instruction Результаты", "results"}));
        QCOMPARE(results, 1);
        // The date comes from the fixed test clock, and the answers are cut to their first six
        // digits.
        QCOMPARE(shown, QStringLiteral("Сидорова Анна 05.03.2007 012233"));
        QVERIFY(mainForm->isVisible());
        QCOMPARE(program->subjectCount(), 1);
        QCOMPARE(boxes->count(), 3);  // the two parts and the end
    }

    // With the option on, the password comes back after a cancel and after a
    // wrong password; without it, the results instruction follows the test.
    void passwordAfterTheTest_data() {
        QTest::addColumn<bool>("isReqPass");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked") << false;
    }
    void passwordAfterTheTest() {
        QFETCH(bool, isReqPass);
        // The option is set on the running program before the main window opens.
        program->app->Options.IsReqPass = isReqPass;
        openMainForm(true);
        enterSubject(QStringLiteral("Иванов"));
        readInstruction(QStringLiteral("Начать тестирование"), QString());
        answer(QString(56, u'1'));
        if (isReqPass) {
            // Two prompts are queued: the first is cancelled, and the prompt must come back
            // because the results need the password.
            driver->on<core::TInputPassword_Form>([this](core::TInputPassword_Form& prompt) {
                trail.note(QStringLiteral("password cancelled"), *mainForm);
                QCOMPARE(prompt.windowTitle(), kPasswordCaption);
                child<QPushButton>(prompt, "Cancel_But")->click();
            });
            driver->on<core::TInputPassword_Form>([this](core::TInputPassword_Form& prompt) {
                trail.note(QStringLiteral("password"), *mainForm);
                auto* edit = child<QLineEdit>(prompt, "Password_Edit");
                // The first entry is refused and the prompt stays open; one more character is
                // appended to the same edit before OK is pressed again.
                testsupport::typeText(edit, QStringLiteral("kobri"));
                child<QPushButton>(prompt, "Ok_But")->click();
                QVERIFY(prompt.isVisible());
                testsupport::typeText(edit, QStringLiteral("d"));
                child<QPushButton>(prompt, "Ok_But")->click();
            });
        }
        readInstruction(QStringLiteral("Результаты"), QString());
        run();
        QStringList expected = {"subject", "instruction Начать тестирование", "test"};
        if (isReqPass)
            expected << "password cancelled"
                     << "password";
        expected << "instruction Результаты"
                 << "results";
        QCOMPARE(trail.steps, expected);
        // With the password asked, the last box is the wrong-password warning; without it, the
        // last box is the end-of-test message.
        QCOMPARE(boxes->last().text, isReqPass ? QStringLiteral("Неверный пароль! Повторите ввод.")
                                               : QStringLiteral("Тестирование закончено"));
    }

    // A damaged stored password can never be typed: said once, and the
    // procedure ends with the answers stored but without the results.
    void damagedPasswordEndsWithoutResults() {
        // The run is ended so that the machine settings can be rewritten before the next start
        // reads them.
        program->endRun();
        const QString ini =
            program->env.machineSettingsDir() + QStringLiteral("/Kelmar/Zarvelin.ini");
        QDir().mkpath(QFileInfo(ini).path());
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Leaves AdmPass present but without a value; the check below confirms that the next run
        // reports the stored password as damaged.
        file.write("[General]\nAdmPass=\n");
        file.close();
        program->startRun();
        // A restart needs a database chosen again.
        program->chooseNewDatabase(QStringLiteral("Гимназия"));
        program->app->Options.IsReqPass = true;
        QVERIFY(program->app->Security.PasswordDamaged());
        openMainForm(false);
        enterSubject(QStringLiteral("Иванов"));
        readInstruction(QStringLiteral("Начать тестирование"), QString());
        answer(QString(56, u'2'));
        run();
        // After the test there is neither a password prompt nor the results instruction.
        QCOMPARE(trail.steps, (QStringList{"subject", "instruction Начать тестирование", "test"}));
        QCOMPARE(boxes->last().title, QStringLiteral("Ошибка"));
        QCOMPARE(boxes->last().text,
                 program->app->Security.DamageMessage() +
                     QStringLiteral("\n\nОтветы испытуемого сохранены, но без пароля "
                                    "администратора результаты не показываются."));
        // One more box than the three of a full run: the damage error.
        QCOMPARE(boxes->count(), 4);
        // The answers were stored even though the results were withheld.
        QCOMPARE(program->dm().User_Query.asString(QStringLiteral("Res")), QString(56, u'2'));
        QVERIFY(mainForm->isVisible());
    }

    // What the procedure needs is checked before a subject is added.
    void nothingIsAddedWithoutTheMaterial_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");  // %1: the folder of the file
        QTest::newRow("empty questionnaire")
            << "delete from QUESTIONS"
            << "В анкете нет ни одного утверждения (таблица «%1/DB/QUESTIONS.DAT» пуста). "
               "Тестирование невозможно.";
        // A bare file name means the file is deleted; "name:text" replaces the file with that
        // text.
        QTest::newRow("no TestInstr.rtf")
            << "TestInstr.rtf"
            << "Не найден файл «%1/TestInstr.rtf». Тестирование не начато, испытуемый не добавлен.";
        QTest::newRow("no ResInstr.rtf")
            << "ResInstr.rtf"
            << "Не найден файл «%1/ResInstr.rtf». Тестирование не начато, испытуемый не добавлен.";
        QTest::newRow("ResInstr.rtf that is no document")
            << "ResInstr.rtf:plain text"
            << "Файл «%1/ResInstr.rtf» не является документом в формате RTF. Тестирование не "
               "начато, испытуемый не добавлен.";
    }
    void nothingIsAddedWithoutTheMaterial() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const QString folder = program->env.programFolder();
        if (damage.startsWith(QStringLiteral("delete"))) {
            program->dm().Norvex_Session.execute(damage);
        } else {
            // The part before ':' names the file, and a second part, when present, becomes the new
            // file's content.
            const QString name = damage.section(u':', 0, 0);
            QVERIFY(QFile::remove(folder + u'/' + name));
            if (damage.contains(u':')) {
                QFile file(folder + u'/' + name);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(damage.section(u':', 1).toUtf8());
            }
        }
        openMainForm(false);
        // No step is noted: the material is checked before even the subject dialog opens.
        run();
        QCOMPARE(trail.steps, QStringList());
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->last().title, QStringLiteral("Ошибка"));
        QString expected = message.arg(folder);
        // With the questionnaire on a database server, the message names the server through DBPath
        // instead of a file path.
        if (program->onServer() && damage.startsWith(QStringLiteral("delete")))
            expected = QStringLiteral(
                           "В анкете нет ни одного утверждения (таблица «QUESTIONS на "
                           "сервере базы данных (%1)» пуста). Тестирование невозможно.")
                           .arg(program->dm().DBPath);
        QCOMPARE(boxes->last().text, expected);
        QCOMPARE(program->subjectCount(), 0);
        QVERIFY(mainForm->isVisible());
    }

    // A cancelled subject dialog ends the procedure at once.
    void cancelledSubjectDialog() {
        openMainForm(false);
        // Cancel is pressed without entering anything, so no subject should be added.
        driver->on<shell::TUser_Form>([this](shell::TUser_Form& f) {
            trail.note(QStringLiteral("subject"), *mainForm);
            f.Cancel_Button->click();
        });
        run();
        QCOMPARE(trail.steps, QStringList{"subject"});
        QCOMPARE(boxes->count(), 0);
        QCOMPARE(program->subjectCount(), 0);
        QVERIFY(mainForm->isVisible());
    }

    // Another copy deletes the subject during the test: the answers are
    // stored in a new row, the user is told, and the results show it.
    void subjectDeletedDuringTheTest() {
        openMainForm(true);
        enterSubject(QStringLiteral("О'Нил Пётр"));
        readInstruction(QStringLiteral("Начать тестирование"), QString());
        driver->on<TTest_Form>([this](TTest_Form& f) {
            trail.note(QStringLiteral("test"), *mainForm);
            // Deletes the subject's row by the id the form carries while the test form is open,
            // before any answer is given.
            program->dm().Norvex_Session.execute(
                QStringLiteral("delete from user where ID_USER = %1").arg(f.UserId));
            session::answerByKeys(f, QString(56, u'3'));
        });
        readInstruction(QStringLiteral("Результаты"), QString());
        QString shown;
        run([&] {
            const store::Query& list = program->dm().User_Query;
            shown = list.asString(QStringLiteral("FIO")) + QStringLiteral(" ") +
                    list.asString(QStringLiteral("Res")).left(3);
        });
        // The steps are the subject dialog, the instruction, the test, the results instruction and
        // the results.
        QCOMPARE(trail.steps.size(), 5);
        QCOMPARE(shown, QStringLiteral("О'Нил Пётр 333"));
        QCOMPARE(program->subjectCount(), 1);
        // The last box is an information message about the reinsert, not an error.
        QCOMPARE(boxes->last().title, QStringLiteral("Информация"));
        QCOMPARE(boxes->last().text,
                 QStringLiteral("Пока шло тестирование, запись испытуемого «О'Нил Пётр» была "
                                "удалена из базы данных (вероятно, в другой копии программы). "
                                "Ответы не потеряны: испытуемый добавлен заново вместе с ответами "
                                "и датой тестирования."));
    }

    // An error during the procedure ends it and shows the main window again.
    void anErrorShowsTheMainWindowAgain() {
        openMainForm(true);
        enterSubject(QStringLiteral("Иванов"));
        // Deleting every user while the first instruction is open leaves the start of the test
        // with no subject row to find.
        driver->on<TInstrForm>([this](TInstrForm& f) {
            trail.note(QStringLiteral("instruction"), *mainForm);
            program->dm().Norvex_Session.execute(QStringLiteral("delete from user"));
            f.OKButton->click();
        });
        run();
        QCOMPARE(trail.steps, (QStringList{"subject", "instruction"}));
        QCOMPARE(boxes->last().title, QStringLiteral("Ошибка"));
        QCOMPARE(boxes->last().text,
                 QStringLiteral("Запись испытуемого не найдена: её удалили в другой копии "
                                "программы. Тестирование не начато."));
        QVERIFY(mainForm->isVisible());
        // After the error the questionnaire table must be closed again.
        QVERIFY(!program->dm().Questions_Table.active());
    }

private:
    // isAdmin is passed to CreateMainForm; with false, the results action starts disabled, as the
    // first test checks.
    void openMainForm(bool isAdmin) {
        mainForm = shell::CreateMainForm(program->dm(), isAdmin);
        mainForm->show();
        // Waits until the window is really shown, so that the visibility marks in the trail and
        // the keyboard focus reflect an exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(mainForm.get()));
    }

    // Fills the subject dialog with the given name, a sex and age 15, then presses OK; the title
    // is checked as well.
    void enterSubject(const QString& fio) {
        driver->on<shell::TUser_Form>([this, fio](shell::TUser_Form& f) {
            trail.note(QStringLiteral("subject"), *mainForm);
            QCOMPARE(f.windowTitle(), QStringLiteral("Добавить нового испытуемого"));
            fixture::type(f.Fio_Edit, fio);
            fixture::choose(f.Sex_ComboBox, QStringLiteral("Женский"));
            QTest::keyClicks(f.Age_SpinEdit, QStringLiteral("15"));
            f.Ok_Button->click();
        });
    }

    // Reads the instruction and closes it with its button; the text's first
    // line is checked when given.
    void readInstruction(const QString& caption, const QString& heading) {
        driver->on<TInstrForm>([this, caption, heading](TInstrForm& f) {
            trail.note(QStringLiteral("instruction ") + f.OKButton->text(), *mainForm);
            QCOMPARE(f.OKButton->text(), caption);
            if (!heading.isEmpty())
                QCOMPARE(f.InstrRichEdit->toPlainText().section(u'\n', 0, 0), heading);
            session::saveShot(f, QStringLiteral("instruction ") + caption);
            f.OKButton->click();
        });
    }

    // Answers the test form by plan, after checking that the user listed in the main window is the
    // one the form tests.
    void answer(const QString& plan) {
        driver->on<TTest_Form>([this, plan](TTest_Form& f) {
            trail.note(QStringLiteral("test"), *mainForm);
            // The subject in the window is the one just entered, listed.
            QCOMPARE(program->dm().User_Query.asInteger(QStringLiteral("ID_USER")), f.UserId);
            session::answerByKeys(f, plan);
        });
    }

    // Runs "Тестировать..." as the main window does.
    void run(std::function<void()> onResults = {}) {
        // Each call replaces the action's handler; the results callback notes the step, counts it
        // and then runs onResults when one is given.
        mainForm->setHandler(mainForm->Test, [this, onResults] {
            testing::TestExecute(*mainForm, program->dm(), [this, onResults] {
                trail.note(QStringLiteral("results"), *mainForm);
                ++results;
                if (onResults) onResults();
            });
        });
        mainForm->Test->trigger();
        QVERIFY(driver->finished());
        // The results are counted exactly once when the trail reaches them, and never otherwise.
        QCOMPARE(results, trail.steps.contains(QStringLiteral("results")) ? 1 : 0);
    }

    std::unique_ptr<session::Program> program;
    // Keeps every message box shown during the test, read back through count() and last().
    std::unique_ptr<ui::DialogRecorder> boxes;
    // Holds the queued handlers for the modal windows; run() checks that it has finished with
    // them.
    std::unique_ptr<testsupport::ModalDriver> driver;
    std::unique_ptr<shell::TKShell_Form> mainForm;
    // The steps noted by the window handlers, compared at the end of each test.
    Trail trail;
    // The number of times the results callback ran, reset in init.
    int results = 0;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestTestExecute)
#include "tst_testexecute.moc"
