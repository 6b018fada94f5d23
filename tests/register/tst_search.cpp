// Finding subjects: the match rule, the search dialog and "Найти далее",
// through the main window as the program wires it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/wiring.h"
#include "fixture.h"
#include "register/kshelldbgrid.h"
#include "register/kshellform.h"
#include "register/sourceform.h"
#include "register/subjectsearch.h"
#include "support/testmain.h"
#include "ui/dialogs.h"

using shell::TKShell_Form;
using shell::TSource_Form;

namespace {

// The exact text of the information box that a failed dialog search and a fruitless F3 both show.
// Three cases compare it verbatim, so a change to the program's wording breaks all three.
const QString kNotFound = QStringLiteral("Тестируемый по заданному критерию не найден!");

}  // namespace

// Each case gets a fresh program with one new database. The search dialog is modal, so every case
// registers a driver handler for TSource_Form before triggering the action that opens it; the
// handler then fills in or checks the dialog while it is shown.
class TestSearch : public QObject {
    Q_OBJECT

private slots:
    // Builds a new program and database for each case, so subjects added by one case never show up
    // in the next.
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        program->chooseNewDatabase(QStringLiteral("Школа"));
        driver = std::make_unique<testsupport::ModalDriver>();
    }
    // The form is created on program->dm(), so it is released before the program that owns that
    // data module.
    void cleanup() {
        driver.reset();
        form.reset();
        program.reset();
    }

    // These rows pin down the rule. Without "whole", the value must begin with the text, ignoring
    // case, and a match only inside the value does not count. With "whole", the value must equal
    // the text, again ignoring case. Numbers are compared as their decimal text, so 21 does not
    // begin with "1" but 100 does. A missing age reads as 0. Empty text matches only when "whole"
    // is set and the value is empty or absent. Blanks in the text are matched like any other
    // character.
    void subjectMatches_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("matches");
        const QVariant none;
        QTest::newRow("beginning, other case") << QVariant("Иванов Пётр") << "FIO"
                                               << "иван" << false << true;
        QTest::newRow("only inside") << QVariant("Петров Иван") << "FIO"
                                     << "иван" << false << false;
        QTest::newRow("whole, other case") << QVariant("ИВАН") << "FIO"
                                           << "иван" << true << true;
        QTest::newRow("whole, longer value") << QVariant("Иванов") << "FIO"
                                             << "иван" << true << false;
        QTest::newRow("whole word inside a name") << QVariant("Пётр Иван") << "FIO"
                                                  << "иван" << true << false;
        QTest::newRow("Latin") << QVariant("Smith John") << "FIO"
                               << "sMI" << false << true;
        QTest::newRow("ё and Ё") << QVariant("Ёлкин") << "FIO"
                                 << "ёл" << false << true;
        QTest::newRow("age 12 begins with 1") << QVariant(12) << "AGE"
                                              << "1" << false << true;
        QTest::newRow("age 100 begins with 1") << QVariant(100) << "AGE"
                                               << "1" << false << true;
        QTest::newRow("age 21") << QVariant(21) << "AGE"
                                << "1" << false << false;
        QTest::newRow("age exactly 15") << QVariant(15) << "AGE"
                                        << "15" << true << true;
        QTest::newRow("age 150 is not 15") << QVariant(150) << "AGE"
                                           << "15" << true << false;
        QTest::newRow("no age reads as 0") << none << "AGE"
                                           << "0" << true << true;
        QTest::newRow("empty text, beginning") << QVariant("Иванов") << "FIO"
                                               << "" << false << false;
        QTest::newRow("empty text, empty group") << QVariant("") << "GROUP"
                                                 << "" << false << false;
        QTest::newRow("empty text, whole, empty group") << QVariant("") << "GROUP"
                                                        << "" << true << true;
        QTest::newRow("empty text, whole, no group") << none << "GROUP"
                                                     << "" << true << true;
        QTest::newRow("empty text, whole, a group") << QVariant("7 А") << "GROUP"
                                                    << "" << true << false;
        QTest::newRow("trailing blank counts") << QVariant("Иванов") << "FIO"
                                               << "иванов " << false << false;
        QTest::newRow("blank inside counts") << QVariant("Иванов Пётр") << "FIO"
                                             << "иванов п" << false << true;
        QTest::newRow("leading blank counts") << QVariant("Иванов") << "FIO"
                                              << " иванов" << false << false;
        QTest::newRow("value shorter than the text") << QVariant("Ив") << "FIO"
                                                     << "иван" << false << false;
        QTest::newRow("group beginning") << QVariant("10 Б") << "GROUP"
                                         << "10 б" << false << true;
    }
    // Feeds one data row straight to shell::SubjectMatches, without the dialog or a store.
    void subjectMatches() {
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(bool, matches);
        QCOMPARE(shell::SubjectMatches(value, field, text, whole), matches);
    }

    // The handler must be registered before SeekTest is triggered, because the modal dialog blocks
    // until the handler closes it.
    void dialog() {
        addSubjects();
        openForm();
        // The current-row change counter is read here so that the case can prove the search jumps
        // straight to the match: exactly one change, not one per row scanned.
        const int movesBefore = moves;
        driver->on<TSource_Form>([&](TSource_Form& f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Поиск тестируемого"));
            QCOMPARE(items(*f.SourceField_ComboBox),
                     (QStringList{"Фамилия, имя, отчество", "Возраст", "Группа"}));
            QCOMPARE(f.SourceField_ComboBox->currentText(),
                     QStringLiteral("Фамилия, имя, отчество"));
            QVERIFY(f.Source_Edit->text().isEmpty());
            QVERIFY(!f.WordFull_CheckBox->isChecked());
            QVERIFY(f.OK_Button->isDefault());
            QVERIFY(f.OK_Button->font().bold() && f.Cancel_Button->font().bold());
            QVERIFY(f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            fixture::type(f.Source_Edit, QStringLiteral("ИВАН"));
            QTest::keyClick(f.Source_Edit, Qt::Key_Return);
        });
        form->SeekTest->trigger();
        // "ИВАН" finds "иванов Пётр" because case is ignored. "Петров Иван" is passed over because
        // its "Иван" is not at the beginning.
        QCOMPARE(current(), QStringLiteral("иванов Пётр"));
        QCOMPARE(moves - movesBefore, 1);  // straight to the match
        QVERIFY(form->SearchNext->isEnabled());

        // Opened again it shows the last search; a failed one clears it.
        ui::DialogRecorder recorder;
        driver->on<TSource_Form>([&](TSource_Form& f) {
            QCOMPARE(f.Source_Edit->text(), QStringLiteral("ИВАН"));
            QCOMPARE(f.SourceField_ComboBox->currentText(),
                     QStringLiteral("Фамилия, имя, отчество"));
            fixture::choose(f.SourceField_ComboBox, QStringLiteral("Группа"));
            f.Source_Edit->selectAll();
            fixture::type(f.Source_Edit, QStringLiteral("Нет такой"));
            QTest::mouseClick(f.OK_Button, Qt::LeftButton);
            // The not-found box is already shown while the dialog is still open, and it belongs to
            // the dialog rather than the main window.
            QVERIFY(recorder.count() == 1 && recorder.last().owner == &f);
        });
        form->SeekTest->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Информация"));
        QCOMPARE(recorder.last().text, kNotFound);
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Information);
        QCOMPARE(recorder.last().buttons, QList<int>{ui::Ok});
        QCOMPARE(current(), QStringLiteral("иванов Пётр"));
        QCOMPARE(moves - movesBefore, 1);  // the scan moved nothing
        // A failed search clears the data module's stored criteria. The next opening of the dialog
        // therefore shows the defaults checked below.
        QVERIFY(program->dm().SearchField.isEmpty());

        driver->on<TSource_Form>([&](TSource_Form& f) {
            QVERIFY(f.Source_Edit->text().isEmpty());
            QCOMPARE(f.SourceField_ComboBox->currentText(),
                     QStringLiteral("Фамилия, имя, отчество"));
            QVERIFY(!f.WordFull_CheckBox->isChecked());
            // Escape cancels the dialog. The recorder count stays at 1 after the trigger, which
            // proves that cancelling runs no search and shows no box.
            QTest::keyClick(&f, Qt::Key_Escape);
        });
        form->SeekTest->trigger();
        QCOMPARE(recorder.count(), 1);
    }

    // Age "1" from the first row, then F3 to the last match and past it.
    void searchNextToTheLastMatch() {
        // Of the ages 12, 21, 100, 30, 41 and 15, only 12 (Алексеев), 100 (Борисова) and 15
        // (Смирнов) begin with "1". The dialog lands on Алексеев, and F3 then finds Борисова and
        // Смирнов. The third F3 finds nothing, stays on Смирнов and shows one box.
        addSubjects();
        openForm();
        driver->on<TSource_Form>([](TSource_Form& f) {
            fixture::choose(f.SourceField_ComboBox, QStringLiteral("Возраст"));
            fixture::type(f.Source_Edit, QStringLiteral("1"));
            QTest::mouseClick(f.OK_Button, Qt::LeftButton);
        });
        form->SeekTest->trigger();
        QCOMPARE(current(), QStringLiteral("Алексеев Илья"));
        ui::DialogRecorder recorder;
        QStringList found;
        for (int i = 0; i < 3; ++i) {
            pressF3();
            found.append(current());
        }
        QCOMPARE(found, (QStringList{"Борисова Анна", "Смирнов Иван", "Смирнов Иван"}));
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().text, kNotFound);
        // The box from F3 is owned by the main window, because F3 is pressed there.
        QCOMPARE(recorder.last().owner.data(), form.get());
        QVERIFY(form->SearchNext->isEnabled());
    }

    // Борисова and Смирнов were added without a group. Empty text with "whole" set therefore
    // matches exactly these two, skipping Алексеев (group "7 А"), on whose row the search starts.
    void emptyGroupWithWholeValue() {
        addSubjects();
        openForm();
        driver->on<TSource_Form>([](TSource_Form& f) {
            fixture::choose(f.SourceField_ComboBox, QStringLiteral("Группа"));
            f.WordFull_CheckBox->click();
            QTest::mouseClick(f.OK_Button, Qt::LeftButton);
        });
        form->SeekTest->trigger();
        QCOMPARE(current(), QStringLiteral("Борисова Анна"));
        ui::DialogRecorder recorder;
        pressF3();
        QCOMPARE(current(), QStringLiteral("Смирнов Иван"));
        QCOMPARE(recorder.count(), 0);
        // The dialog comes back on the empty group, whole value.
        driver->on<TSource_Form>([](TSource_Form& f) {
            QCOMPARE(f.SourceField_ComboBox->currentText(), QStringLiteral("Группа"));
            QVERIFY(f.WordFull_CheckBox->isChecked());
            // reject() closes the dialog without searching. The case only needs to check the
            // fields that were restored.
            f.reject();
        });
        form->SeekTest->trigger();
    }

    // After a failed dialog search "Найти далее" stays enabled with no
    // criteria: it says so and leaves the list alone.
    void searchNextAfterAFailedSearch() {
        // The two handlers serve the two SeekTest triggers below in turn. The first search finds
        // Смирнов; the second, for "Яшин", fails and clears the criteria.
        addSubjects();
        openForm();
        driver->on<TSource_Form>([](TSource_Form& f) {
            fixture::type(f.Source_Edit, QStringLiteral("Смирнов"));
            QTest::mouseClick(f.OK_Button, Qt::LeftButton);
        });
        driver->on<TSource_Form>([](TSource_Form& f) {
            f.Source_Edit->clear();
            fixture::type(f.Source_Edit, QStringLiteral("Яшин"));
            QTest::mouseClick(f.OK_Button, Qt::LeftButton);
        });
        ui::DialogRecorder recorder;
        form->SeekTest->trigger();
        form->SeekTest->trigger();
        QCOMPARE(current(), QStringLiteral("Смирнов Иван"));
        QVERIFY(form->SearchNext->isEnabled());
        // Clears the box recorded by the failed search, so the count below covers only what F3
        // shows.
        recorder.clear();
        const int movesBefore = moves;
        pressF3();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Информация"));
        QCOMPARE(recorder.last().text, kNotFound);
        QCOMPARE(current(), QStringLiteral("Смирнов Иван"));
        QCOMPARE(moves, movesBefore);
        // The scan started by F3 with no criteria leaves the subject dataset's controls enabled.
        QVERIFY(!program->dm().User_Query.controlsDisabled());
    }

private:
    // Listed by name: ages and groups chosen so that each rule picks
    // another subject.
    void addSubjects() {
        // The ages and groups are chosen so that each rule in the cases above picks a different
        // subject.
        program->addSubject(QStringLiteral("Алексеев Илья"), 12, QStringLiteral("М"),
                            QStringLiteral("7 А"));
        program->addSubject(QStringLiteral("Андреев Олег"), 21, QStringLiteral("М"),
                            QStringLiteral("9 Б"));
        // Борисова and Смирнов have no group; emptyGroupWithWholeValue relies on exactly this
        // pair.
        program->addSubject(QStringLiteral("Борисова Анна"), 100, QStringLiteral("Ж"));
        program->addSubject(QStringLiteral("Петров Иван"), 30, QStringLiteral("М"),
                            QStringLiteral("7 А"));
        program->addSubject(QStringLiteral("иванов Пётр"), 41, QStringLiteral("М"),
                            QStringLiteral("9 Б"));
        program->addSubject(QStringLiteral("Смирнов Иван"), 15, QStringLiteral("М"));
        // Reopens the list so that the rows just added are shown.
        program->dm().ReopenSubjectList();
    }

    void openForm() {
        form = shell::CreateMainForm(program->dm(), true);
        ConnectMainForm(*form, program->dm());
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Puts focus on the grid so that the keys sent later reach it.
        form->grid()->setFocus();
        QCOMPARE(current(), QStringLiteral("Алексеев Илья"));
        // The counter is connected only after the first row has been checked, so it counts only
        // the moves made by searches. Using the form as the context ends the connection when the
        // form is released.
        connect(&program->dm().User_Query, &store::Dataset::currentChanged, form.get(),
                [this] { ++moves; });
    }

    // The main window, active again after the dialog, gets F3.
    void pressF3() {
        // After a modal dialog closes, the main window has to be active again before F3 can reach
        // the grid.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->grid(), Qt::Key_F3);
    }

    // Reads the name of the row the subject dataset is positioned on, which is the row the search
    // moved to.
    QString current() const { return program->dm().User_Query.asString(QStringLiteral("FIO")); }

    // Collects the combo box texts in their order, so the whole list of fields can be compared at
    // once.
    static QStringList items(const QComboBox& combo) {
        QStringList result;
        for (int i = 0; i < combo.count(); ++i) result.append(combo.itemText(i));
        return result;
    }

    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<TKShell_Form> form;
    std::unique_ptr<testsupport::ModalDriver> driver;
    // The counter is never reset between cases. The cases only compare differences taken from a
    // baseline they read themselves.
    int moves = 0;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestSearch)
#include "tst_search.moc"
