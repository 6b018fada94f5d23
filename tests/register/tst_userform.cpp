/*
 * Tests the subject dialog, which adds a new subject or edits the current one, against a live
 * database, running each case on both engines the main macro names. Each test queues a handler on
 * the modal driver and then calls ShowUserForm. That handler runs while the dialog is open, types
 * into its widgets, presses a button and copies out any widget state it needs, because the dialog
 * is gone once ShowUserForm returns. The test then checks the returned result, the boxes the
 * dialog recorder caught and the rows read straight from the database. Tests for the SQL builders,
 * CheckSubject and the age box call them directly, with no dialog.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "fixture.h"
#include "register/agespinedit.h"
#include "register/groupform.h"
#include "register/subjectrules.h"
#include "register/subjectstatements.h"
#include "register/userform.h"
#include "support/testmain.h"
#include "ui/dialogs.h"

using shell::TUser_Form;
using ui::MsgIcon;

namespace {

// What the subject dialog ended with.
struct Outcome {
    int modalResult;
    int subjectId;
};

// One subject row as readSubject returns it; every field is empty or zero when no row matches the
// id.
struct Subject {
    QString fio;
    int age;
    QString sex;
    QString group;
    // Taken from the ID_DBUSER column; tests compare it with the id that chooseNewDatabase
    // returned.
    int dbId;
};

// The id is a plain int put into the text with arg, so no quoting is needed here, unlike the
// strings in addGroup.
Subject readSubject(core::TNorvex_DataModule& dm, int id) {
    QSqlQuery q = dm.Norvex_Session.prepare(
        QStringLiteral("select FIO, AGE, SEX, GROUP, ID_DBUSER from user where ID_USER = %1")
            .arg(id));
    dm.Norvex_Session.run(q);
    // A missing row yields a value-initialised Subject: empty strings and zeros. A test that
    // expects text such as "Иванов" therefore fails rather than crashing when the row is gone.
    if (!q.next()) return {};
    return {q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toInt()};
}

// Passes the name through store::sqlQuote, so names with apostrophes, such as "8 'Б'", can be
// inserted as groups.
void addGroup(core::TNorvex_DataModule& dm, const QString& name) {
    dm.Norvex_Session.execute(
        QStringLiteral("insert into GROUP (NAME) values (%1)").arg(store::sqlQuote(name)));
}

}  // namespace

// The init and cleanup slots run around every test function and every data row, so each case
// starts with a freshly chosen empty database.
class TestUserForm : public QObject {
    Q_OBJECT

private slots:
    // The driver is created after the program has started, and the database is chosen last.
    // Handlers queued later therefore act on dialogs opened against that database.
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        driver = std::make_unique<testsupport::ModalDriver>();
        // Kept so that tests can check that new rows carry this database's id.
        dbId = program->chooseNewDatabase(QStringLiteral("Школа"));
    }
    // Resets in the reverse order of creation: the driver goes before the program it drives.
    void cleanup() {
        driver.reset();
        program.reset();
    }

    // Each row gives the exact insert and update text expected for subject id 7 in database 3,
    // aged 15, with sex "М".
    void statements_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("update");
        QTest::newRow("plain")
            << "Тестовый"
            << ""
            << "insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP) values ( 3 , 'Тестовый' , 15 , "
               "'М' , '' )"
            << "update user set FIO = 'Тестовый' , AGE = 15 , SEX = 'М', GROUP = '' where "
               "ID_USER = 7";
        // sqlQuote doubles each apostrophe inside the quotes. So О'Брайен becomes 'О''Брайен', and
        // 8 'Б' becomes '8 ''Б''', ending in three quotes.
        QTest::newRow("apostrophes doubled")
            << "О'Брайен"
            << "8 'Б'"
            << "insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP) values ( 3 , 'О''Брайен' , 15 , "
               "'М' , '8 ''Б''' )"
            << "update user set FIO = 'О''Брайен' , AGE = 15 , SEX = 'М', GROUP = '8 ''Б''' where "
               "ID_USER = 7";
    }
    void statements() {
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, insert);
        QFETCH(QString, update);
        // The builders are pure string functions and need no open dialog.
        QCOMPARE(shell::InsertSubjectSql(3, name, 15, QStringLiteral("М"), group), insert);
        QCOMPARE(shell::UpdateSubjectSql(7, name, 15, QStringLiteral("М"), group), update);
    }

    // Every check in order; the dialog stays open with the input as typed.
    void checks_data() {
        // The age column holds the keys typed, while ageShown is the text the age box shows
        // afterwards. An empty message means OK is accepted; focus is the objectName the dialog
        // should focus.
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ageShown");
        QTest::addColumn<QString>("focus");
        const QString noSex =
            QStringLiteral("Поле \"Пол\" должно быть обязательно заполнено! Повторите ввод.");
        const QString young =
            QStringLiteral("Возраст должен быть не менее 12 лет! Повторите ввод.");
        const QString old = QStringLiteral("Неверный возраст! Повторите ввод.");
        // Both sex and age are invalid here, yet only the sex message is expected, so sex is
        // checked before age.
        QTest::newRow("no sex, checked before the age") << ""
                                                        << "" << noSex << ""
                                                        << "Sex_ComboBox";
        // An empty age box counts as 0, so it gets the under-12 message and then shows "0".
        QTest::newRow("empty age shown as 0") << "Женский"
                                              << "" << young << "0"
                                              << "Age_SpinEdit";
        QTest::newRow("11") << "Мужской"
                            << "11" << young << "11"
                            << "Age_SpinEdit";
        QTest::newRow("121") << "Женский"
                             << "121" << old << "121"
                             << "Age_SpinEdit";
        // 12 and 120 are the accepted bounds; 11 and 121, one past them, each get their own
        // message.
        QTest::newRow("12 accepted") << "Женский"
                                     << "12"
                                     << ""
                                     << "12"
                                     << "";
        QTest::newRow("120 accepted") << "Мужской"
                                      << "120"
                                      << ""
                                      << "120"
                                      << "";
    }
    // Runs the same Add dialog for every row of checks_data and branches on whether a warning is
    // expected.
    void checks() {
        QFETCH(QString, sex);
        QFETCH(QString, age);
        QFETCH(QString, message);
        QFETCH(QString, ageShown);
        QFETCH(QString, focus);
        ui::DialogRecorder boxes;
        QStringList state;
        bool stillOpen = false;
        // The widget state is read inside the handler, because the form is no longer available
        // after ShowUserForm returns.
        driver->on<TUser_Form>([&](TUser_Form& f) {
            fixture::type(f.Fio_Edit, QStringLiteral("Сидоров"));
            if (!sex.isEmpty()) fixture::choose(f.Sex_ComboBox, sex);
            QTest::keyClicks(f.Age_SpinEdit, age);
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
            // After a refused OK the dialog must still be visible. The handler then rejects it
            // itself so that ShowUserForm can return.
            stillOpen = f.isVisible();
            state = {f.Fio_Edit->text(), f.Age_SpinEdit->text(),
                     f.focusWidget() ? f.focusWidget()->objectName() : QString()};
            // Rejecting closes the dialog, so ShowUserForm reports Cancel and subject id 0 in the
            // refused cases.
            if (stillOpen) f.reject();
        });
        // The "Add" mode argument decides whether the dialog inserts a new row or edits the
        // current one.
        const shell::UserFormResult result =
            shell::ShowUserForm(program->dm(), QStringLiteral("Add"));
        QCOMPARE(state.value(0), QStringLiteral("Сидоров"));
        QCOMPARE(state.value(1), ageShown);
        if (message.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
            QVERIFY(!stillOpen);
            QCOMPARE(result.modalResult, int(ui::Ok));
            QCOMPARE(readSubject(program->dm(), result.subjectId).age, age.toInt());
            return;
        }
        // A refusal shows exactly one warning with only an OK button and writes no row.
        QVERIFY(stillOpen);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Предупреждение"));
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(boxes.last().icon, MsgIcon::Warning);
        QCOMPARE(boxes.last().buttons, QList<int>{ui::Ok});
        // The focus walks to the field at fault once the box has gone.
        QCOMPARE(state.value(2), focus);
        QCOMPARE(result.modalResult, int(ui::Cancel));
        QCOMPARE(result.subjectId, 0);
        QCOMPARE(program->subjectCount(), 0);
    }

    // Checks the starting state of the Add dialog and when OK becomes enabled as fields change.
    void okIsEnabledByAChange() {
        addGroup(program->dm(), QStringLiteral("7А"));
        QList<bool> steps;
        driver->on<TUser_Form>([&](TUser_Form& f) {
            steps.append(f.Ok_Button->isEnabled());
            QCOMPARE(f.windowTitle(), QStringLiteral("Добавить нового испытуемого"));
            QVERIFY(!f.Group_But->isEnabled());
            QCOMPARE(f.Sex_ComboBox->currentIndex(), -1);
            QCOMPARE(f.Group_ComboBox->currentIndex(), -1);
            QCOMPARE(f.Age_SpinEdit->text(), QString());
            QCOMPARE(f.focusWidget(), f.Fio_Edit);
            // Records OK after each step, giving the expected steps false, true, false, true.
            // Typing "Я" enables it, deleting it again disables it, and choosing a group enables
            // it once more.
            fixture::type(f.Fio_Edit, QStringLiteral("Я"));
            steps.append(f.Ok_Button->isEnabled());
            QTest::keyClick(f.Fio_Edit, Qt::Key_Backspace);
            steps.append(f.Ok_Button->isEnabled());
            // Choosing a group alone enables OK even though the name is empty. The save below then
            // stores an empty name.
            fixture::choose(f.Group_ComboBox, QStringLiteral("7А"));
            steps.append(f.Ok_Button->isEnabled());
            fixture::choose(f.Sex_ComboBox, QStringLiteral("Мужской"));
            QTest::keyClicks(f.Age_SpinEdit, QStringLiteral("14"));
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
        });
        const shell::UserFormResult r = shell::ShowUserForm(program->dm(), QStringLiteral("Add"));
        // The first entry is read before any typing, so OK starts disabled in Add mode.
        QCOMPARE(steps, (QList<bool>{false, true, false, true}));
        // A subject without a name is stored, as the operator asked.
        QCOMPARE(r.modalResult, int(ui::Ok));
        const Subject s = readSubject(program->dm(), r.subjectId);
        QCOMPARE(s.fio, QString());
        QCOMPARE(s.group, QStringLiteral("7А"));
    }

    // Rows cover text with quotes, text shaped like SQL statements, dialect keywords and parameter
    // markers, and 200- and 150-character values. Each must come back from the database exactly as
    // typed.
    void newSubjectIsStoredAsTyped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::newRow("plain") << "Тестовый"
                               << "";
        QTest::newRow("apostrophes") << "Д'Артаньян О'Нил"
                                     << "9 'А'";
        // This row's quotes, semicolons and comment markers must be stored as plain text. The
        // other subject's row, checked later, must stay untouched.
        QTest::newRow("hostile") << "x' , 1 , 'М' , '' ); delete from user; --"
                                 << "'); drop table user; --";
        QTest::newRow("dialect words and parameters") << "True :DBuser GROUP \"NOCASE\""
                                                      << "False";
        // The name is exactly 200 characters, the edit's limit, so the test types six more
        // characters and expects them to be dropped.
        QTest::newRow("200 characters") << QString(200, QChar(u'Щ')) << QString(150, QChar(u'ы'));
    }
    // An existing subject is added first, so the new id cannot be the only row and the count check
    // below has something to compare.
    void newSubjectIsStoredAsTyped() {
        QFETCH(QString, name);
        QFETCH(QString, group);
        // Its id is kept so the test can confirm later that the insert left this row unchanged.
        const int other = program->addSubject(QStringLiteral("Уже есть"), 30, QStringLiteral("Ж"));
        // A group row must exist before it can be chosen in the combo. With an empty group, an
        // unrelated group is added instead and nothing is chosen.
        addGroup(program->dm(), group.isEmpty() ? QStringLiteral("Другая") : group);
        // The list is opened here so the test can check that a successful OK leaves it closed for
        // the caller to reopen.
        program->dm().ReopenSubjectList();
        driver->on<TUser_Form>([&](TUser_Form& f) {
            // Typing past 200 characters adds nothing.
            fixture::type(f.Fio_Edit, name.size() == 200 ? name + QStringLiteral("лишнее") : name);
            // Sex is chosen by its displayed word "Мужской", and stored as "М", as the sex check
            // below expects.
            fixture::choose(f.Sex_ComboBox, QStringLiteral("Мужской"));
            QTest::keyClicks(f.Age_SpinEdit, QStringLiteral("15"));
            if (!group.isEmpty()) fixture::choose(f.Group_ComboBox, group);
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
        });
        ui::DialogRecorder boxes;
        // The recorder is created after the handler is queued but before ShowUserForm, so it
        // catches any box the dialog shows.
        const shell::UserFormResult r = shell::ShowUserForm(program->dm(), QStringLiteral("Add"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(r.modalResult, int(ui::Ok));
        // The id handed back is the row just inserted, in the current database.
        const Subject s = readSubject(program->dm(), r.subjectId);
        // For the 200-character row the comparison is with the untyped 200-character name, which
        // proves the extra six characters were dropped.
        QCOMPARE(s.fio, name);
        QCOMPARE(s.group, group);
        QCOMPARE(s.age, 15);
        QCOMPARE(s.sex, QStringLiteral("М"));
        QCOMPARE(s.dbId, dbId);
        QCOMPARE(program->subjectCount(), 2);
        QCOMPARE(readSubject(program->dm(), other).fio, QStringLiteral("Уже есть"));
        // The caller reopens the list.
        QVERIFY(!program->dm().User_Query.active());
        // Reopening at the returned id must make the new subject the current row, with FIO equal
        // to the typed name.
        program->dm().ReopenSubjectList(r.subjectId);
        QCOMPARE(program->dm().User_Query.asString(QStringLiteral("FIO")), name);
    }

    // Cancel, Escape and the close box must each leave the stored row and the open list as they
    // were.
    void cancelWritesNothing() {
        program->addSubject(QStringLiteral("Иванов"), 30, QStringLiteral("М"));
        program->dm().ReopenSubjectList();
        // The loop queues a fresh handler each time, since each ShowUserForm call opens a new
        // dialog.
        for (const char* how : {"button", "escape", "close box"}) {
            driver->on<TUser_Form>([how](TUser_Form& f) {
                f.Fio_Edit->setText(QStringLiteral("Петров"));
                fixture::choose(f.Sex_ComboBox, QStringLiteral("Мужской"));
                QTest::keyClicks(f.Age_SpinEdit, QStringLiteral("20"));
                if (qstrcmp(how, "button") == 0)
                    QTest::mouseClick(f.Cancel_Button, Qt::LeftButton);
                else if (qstrcmp(how, "escape") == 0)
                    QTest::keyClick(&f, Qt::Key_Escape);
                else
                    f.close();
            });
            const shell::UserFormResult r =
                shell::ShowUserForm(program->dm(), QStringLiteral("Edit"));
            // Every way out other than OK reports Cancel and subject id 0.
            QCOMPARE(r.modalResult, int(ui::Cancel));
            QCOMPARE(r.subjectId, 0);
            QCOMPARE(readSubject(program->dm(),
                                 program->dm().User_Query.asInteger(QStringLiteral("ID_USER")))
                         .fio,
                     QStringLiteral("Иванов"));
            // Unlike the OK path, where the list is closed, cancelling leaves User_Query open on
            // the same current row.
            QVERIFY(program->dm().User_Query.active());
        }
    }

    // The second row stores a sex outside the list and a group that was never added. The combos
    // then show no sex and no group text.
    void editFillsTheFieldsAndUpdatesTheCurrentRow_data() {
        QTest::addColumn<QString>("storedSex");
        QTest::addColumn<QString>("storedGroup");
        QTest::addColumn<int>("sexIndex");
        QTest::addColumn<QString>("groupShown");
        QTest::newRow("known group") << "Ж"
                                     << "Б-2" << 0 << "Б-2";
        // Sex index -1 and an empty group text mean nothing is selected. After OK the stored group
        // becomes the shown empty text, as the later check expects.
        QTest::newRow("group no longer listed, odd sex") << "?"
                                                         << "Удалённая" << -1 << "";
    }
    // Two subjects are added, and the list is opened at the second, so Edit must load and update
    // that row and not the first.
    void editFillsTheFieldsAndUpdatesTheCurrentRow() {
        QFETCH(QString, storedSex);
        QFETCH(QString, storedGroup);
        QFETCH(int, sexIndex);
        QFETCH(QString, groupShown);
        addGroup(program->dm(), QStringLiteral("Б-2"));
        addGroup(program->dm(), QStringLiteral("а-1"));
        program->addSubject(QStringLiteral("Первая"), 20, QStringLiteral("М"));
        const int id = program->addSubject(QStringLiteral("Вторая"), 17, storedSex, storedGroup);
        // ReopenSubjectList with an id makes that subject current; the Edit dialog reads its
        // fields from the current row.
        program->dm().ReopenSubjectList(id);
        QStringList seen;
        driver->on<TUser_Form>([&](TUser_Form& f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Изменение данных об испытуемом"));
            QCOMPARE(f.Fio_Edit->text(), QStringLiteral("Вторая"));
            QCOMPARE(f.Age_SpinEdit->text(), QStringLiteral("17"));
            QCOMPARE(f.Sex_ComboBox->currentIndex(), sexIndex);
            QCOMPARE(f.Group_ComboBox->currentText(), groupShown);
            QVERIFY(!f.Ok_Button->isEnabled());
            QVERIFY(f.Group_But->isEnabled());
            // Records the group list in combo order, which is checked against sorted order after
            // the dialog.
            for (int i = 0; i < f.Group_ComboBox->count(); ++i)
                seen.append(f.Group_ComboBox->itemText(i));
            fixture::choose(f.Sex_ComboBox, QStringLiteral("Женский"));
            // Up arrow raises the age from 17 to 18, the value the row must hold afterwards.
            QTest::keyClick(f.Age_SpinEdit, Qt::Key_Up);
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
        });
        const shell::UserFormResult r = shell::ShowUserForm(program->dm(), QStringLiteral("Edit"));
        // "а-1" was added after "Б-2" yet comes first. In raw code-point order the uppercase Б
        // would sort before the lowercase а, so the list follows neither insertion order nor code
        // points.
        QCOMPARE(seen, (QStringList{"а-1", "Б-2"}));
        QCOMPARE(r.modalResult, int(ui::Ok));
        QCOMPARE(r.subjectId, id);
        const Subject s = readSubject(program->dm(), id);
        QCOMPARE(s.sex, QStringLiteral("Ж"));
        QCOMPARE(s.age, 18);
        // Group "Удалённая" is overwritten with the empty text the combo showed, because the
        // dialog saves what is displayed.
        QCOMPARE(s.group, groupShown);
        QCOMPARE(s.fio, QStringLiteral("Вторая"));
        QCOMPARE(readSubject(program->dm(), id - 1).fio, QStringLiteral("Первая"));
        // As with Add, a saved edit leaves the subject list closed.
        QVERIFY(!program->dm().User_Query.active());
    }

    // The group button opens the group editor, and on return the combo is filled again from the
    // group table.
    void groupButtonRefreshesTheGroups() {
        addGroup(program->dm(), QStringLiteral("Старая"));
        const int id = program->addSubject(QStringLiteral("Иванов"), 30, QStringLiteral("М"),
                                           QStringLiteral("Старая"));
        program->dm().ReopenSubjectList(id);
        ui::DialogRecorder boxes;
        // Queues the text for the input box that the group editor's Add button opens, so "Новая"
        // becomes a new group.
        boxes.queueInput(QStringLiteral("Новая"));
        QStringList groups;
        int chosen = 0;
        driver->on<TUser_Form>([&](TUser_Form& f) {
            QCOMPARE(f.Group_ComboBox->currentText(), QStringLiteral("Старая"));
            // Queued from inside the outer handler, so it answers the group dialog opened by the
            // click just below.
            driver->on<shell::TGroup_Form>([](shell::TGroup_Form& g) {
                QTest::mouseClick(g.Add_But, Qt::LeftButton);
                QTest::mouseClick(g.Ok_But, Qt::LeftButton);
            });
            QTest::mouseClick(f.Group_But, Qt::LeftButton);
            for (int i = 0; i < f.Group_ComboBox->count(); ++i)
                groups.append(f.Group_ComboBox->itemText(i));
            // After refilling, the combo has no current item. The subject's group "Старая" is
            // still listed but is no longer selected.
            chosen = f.Group_ComboBox->currentIndex();
            f.reject();
        });
        shell::ShowUserForm(program->dm(), QStringLiteral("Edit"));
        QCOMPARE(groups, (QStringList{"Новая", "Старая"}));
        // Index -1 confirms the earlier selection is cleared by the refresh and not kept.
        QCOMPARE(chosen, -1);
        // The group table must be closed again after the group editor returns.
        QVERIFY(!program->dm().Group_Table.active());
    }

    // The rules of OK, in their order, without the dialog.
    void checkSubjectRules_data() {
        // field holds a SubjectField value as an int, or -1 where no problem is expected. title
        // "Ошибка" marks an error; "Предупреждение" marks a warning.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        // The enum values are taken once as ints so they fit the int column.
        const int name = int(shell::SubjectField::Name), sexField = int(shell::SubjectField::Sex),
                  ageField = int(shell::SubjectField::Age);
        const QString warn = "Предупреждение";
        QTest::newRow("all good") << "Иванов"
                                  << "Мужской"
                                  << "15"
                                  << ""
                                  << "" << -1;
        QTest::newRow("empty name may be stored") << ""
                                                  << "Женский"
                                                  << "12"
                                                  << ""
                                                  << "" << -1;
        // "Ив" is two characters, so the NUL is at 1-based position 3. The message states both the
        // code and that position.
        QTest::newRow("NUL in the name") << QString("Ив") + QChar(0) << "Мужской"
                                         << "15" << warn
                                         << "Поле \"Фамилия, имя, отчество\" содержит недопустимый "
                                            "управляющий символ (код U+0000) в "
                                            "позиции 3. Удалите его и повторите ввод."
                                         << name;
        // The newline follows the six letters of "Иванов", so it is at position 7. Sex and age are
        // also empty, yet the name is reported, so the name is checked first.
        QTest::newRow("line break in the name") << "Иванов\nИван"
                                                << ""
                                                << "" << warn
                                                << "Поле \"Фамилия, имя, отчество\" не может "
                                                   "содержать перевод строки (позиция 7). Удалите "
                                                   "его и повторите ввод."
                                                << name;
        // Age 5 would also fail, but the sex message wins, confirming sex comes before age.
        QTest::newRow("no sex before the age")
            << "Иванов"
            << ""
            << "5" << warn << "Поле \"Пол\" должно быть обязательно заполнено! Повторите ввод."
            << sexField;
        // The short form "М" is not one of the listed words, so it counts as no sex chosen.
        QTest::newRow("sex not from the list")
            << "Иванов"
            << "М"
            << "15" << warn << "Поле \"Пол\" должно быть обязательно заполнено! Повторите ввод."
            << sexField;
        QTest::newRow("empty age counts as 0")
            << "Иванов"
            << "Женский"
            << "" << warn << "Возраст должен быть не менее 12 лет! Повторите ввод." << ageField;
        QTest::newRow("11") << "Иванов"
                            << "Женский"
                            << "11" << warn
                            << "Возраст должен быть не менее 12 лет! Повторите ввод." << ageField;
        QTest::newRow("121") << "Иванов"
                             << "Женский"
                             << "121" << warn << "Неверный возраст! Повторите ввод." << ageField;
        QTest::newRow("120") << "Иванов"
                             << "Мужской"
                             << "120"
                             << ""
                             << "" << -1;
        // Text that is not an integer gives an error titled "Ошибка", not the range warnings, and
        // is marked as an error.
        QTest::newRow("not a number") << "Иванов"
                                      << "Мужской"
                                      << "1a"
                                      << "Ошибка"
                                      << "\"1a\" не является целым числом." << ageField;
    }
    // CheckSubject takes the raw texts and returns a problem only when OK must be refused; no
    // problem means the input may be stored.
    void checkSubjectRules() {
        QFETCH(QString, name);
        QFETCH(QString, sex);
        QFETCH(QString, age);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, field);
        // No value means every check passed, and the row's empty message confirms it.
        const auto problem = shell::CheckSubject(name, sex, age);
        QCOMPARE(problem.has_value(), !message.isEmpty());
        if (!problem) return;
        QCOMPARE(problem->title, title);
        QCOMPARE(problem->message, message);
        QCOMPARE(int(problem->field), field);
        // isError holds exactly when the title is "Ошибка". The range and empty-field problems all
        // carry the warning title.
        QCOMPARE(problem->isError, title == "Ошибка");
    }

    // A name that cannot be stored as typed is refused with the field named;
    // the dialog keeps it and puts the focus there.
    void controlCharacterInTheName() {
        // The recorder is created first because the box appears while the handler is still
        // running.
        ui::DialogRecorder boxes;
        QString kept;
        QString focus;
        driver->on<TUser_Form>([&](TUser_Form& f) {
            // setText rather than typed keys is used because a NUL cannot be typed. The text still
            // reaches the check through the edit.
            f.Fio_Edit->setText(QString("Сидоров") + QChar(0) + "ич");
            fixture::choose(f.Sex_ComboBox, QStringLiteral("Мужской"));
            QTest::keyClicks(f.Age_SpinEdit, QStringLiteral("15"));
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
            QVERIFY(f.isVisible());
            kept = f.Fio_Edit->text();
            focus = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            f.reject();
        });
        shell::ShowUserForm(program->dm(), QStringLiteral("Add"));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(
            boxes.last().text.startsWith("Поле \"Фамилия, имя, отчество\" содержит недопустимый"));
        // The name stays as typed, NUL included; the dialog neither strips it nor saves it.
        QCOMPARE(kept, QString("Сидоров") + QChar(0) + "ич");
        QCOMPARE(focus, QStringLiteral("Fio_Edit"));
        QCOMPARE(program->subjectCount(), 0);
    }

    // The 200-character limit keeps whole characters; what is stored is the
    // text as shown, valid for every reader of the file.
    void emojiAtTheLimitIsStoredWhole() {
        // The test relies on this character only through the 200 count below and the trailing hex,
        // never on its meaning.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Nine characters in "О'Брайен " plus 190 letters plus smile gives the 200 the database
        // length must report.
        const QString name = QString("О'Брайен ") + QString(190, u'я') + smile;
        driver->on<TUser_Form>([&](TUser_Form& f) {
            f.Fio_Edit->setText(name + smile + "лишнее");
            QCOMPARE(f.Fio_Edit->text(), name);
            fixture::choose(f.Sex_ComboBox, QStringLiteral("Мужской"));
            QTest::keyClicks(f.Age_SpinEdit, QStringLiteral("15"));
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
        });
        const shell::UserFormResult r = shell::ShowUserForm(program->dm(), QStringLiteral("Add"));
        QCOMPARE(r.modalResult, int(ui::Ok));
        QCOMPARE(readSubject(program->dm(), r.subjectId).fio, name);
        // The server branch uses PostgreSQL functions and a quoted table name, while the other
        // branch uses SQLite length and hex. Both return the stored length and bytes.
        const store::FetchResult raw = program->dm().Norvex_Session.fetchAll(
            (program->onServer()
                 ? QStringLiteral("select length(fio), upper(encode(convert_to(fio, 'UTF8'), "
                                  "'hex')) from \"user\" where id_user = %1")
                 : QStringLiteral("select length(FIO), hex(FIO) from user where ID_USER = %1"))
                .arg(r.subjectId),
            {});
        // The stored length of 200 shows the edit stopped before the second smile and stored the
        // first one as one whole character.
        QCOMPARE(raw.rows.front().value(0).toInt(), 200);
        // The stored bytes must end with the same bytes as the UTF-8 literal for smile.
        QVERIFY(raw.rows.front().value(1).toString().endsWith("F09F9880"));
    }

    // Editing a subject that another copy deleted: a message, the list read
    // again without it, no other subject current, and the dialog closes.
    void editingASubjectDeletedElsewhere() {
        // A second subject is made current, so that after it is deleted the first one is still
        // listed.
        program->addSubject(QStringLiteral("Андреев"), 20, QStringLiteral("М"));
        const int gone = program->addSubject(QStringLiteral("Борисов"), 21, QStringLiteral("М"));
        program->dm().ReopenSubjectList(gone);
        // A separate session deletes the row, so the dialog's own session still shows it as
        // current when Edit opens.
        store::Session other;
        program->openOther(other);
        // The delete runs before the dialog opens, so the OK update finds no row to change.
        other.execute(QStringLiteral("delete from user where ID_USER = %1").arg(gone));
        ui::DialogRecorder boxes;
        driver->on<TUser_Form>([](TUser_Form& f) {
            f.Age_SpinEdit->setText(QStringLiteral("30"));
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
        });
        const shell::UserFormResult r = shell::ShowUserForm(program->dm(), QStringLiteral("Edit"));
        QCOMPARE(r.modalResult, int(ui::Cancel));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
        QVERIFY(boxes.last().text.startsWith("Запись была удалена или изменена другой программой"));
        // The list is read again without the deleted subject, and recNo -1 means no subject is
        // left current.
        QCOMPARE(program->listedNames(), QStringList{"Андреев"});
        QCOMPARE(program->dm().User_Query.recNo(), -1);
        QCOMPARE(program->subjectCount(), 1);
    }

    // An engine refusal must show one error box and keep the dialog open with the list untouched.
    void engineErrorKeepsTheDialogOpen() {
        // A database folder that became read-only refuses the insert.
        driver->on<TUser_Form>([&](TUser_Form& f) {
            f.Fio_Edit->setText(QStringLiteral("Иванов"));
            fixture::choose(f.Sex_ComboBox, QStringLiteral("Мужской"));
            QTest::keyClicks(f.Age_SpinEdit, QStringLiteral("20"));
            // Switches the session to read-only inside the handler, after the form has loaded, so
            // only the insert on OK is refused.
            program->dm().Norvex_Session.runNative(
                program->onServer()
                    ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
                    : QStringLiteral("PRAGMA query_only = 1"));
            QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
            QVERIFY(f.isVisible());
            // Read-write is restored before rejecting, so later steps and cleanup can write to the
            // database.
            program->dm().Norvex_Session.runNative(
                program->onServer()
                    ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE")
                    : QStringLiteral("PRAGMA query_only = 0"));
            f.reject();
        });
        ui::DialogRecorder boxes;
        const shell::UserFormResult r = shell::ShowUserForm(program->dm(), QStringLiteral("Add"));
        QCOMPARE(r.modalResult, int(ui::Cancel));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
        // The list stays open because nothing was saved, just as after a cancel.
        QVERIFY(program->dm().User_Query.active());
    }

    // Exercises the age box alone: which keys it accepts and how Up and Down stay within the
    // range.
    void ageBoxTakesDigitsAndSteps() {
        shell::AgeSpinEdit age;
        age.setRange(0, 120);
        // Letters and the minus sign are dropped, and the fourth digit is not taken either, so
        // only three digits, "123", remain.
        QTest::keyClicks(&age, QStringLiteral("1a2-3x4"));
        QCOMPARE(age.text(), QStringLiteral("123"));
        age.setText(QStringLiteral("119"));
        // Three Up presses from 119 stop at 120, the top of the range, instead of reaching 122.
        for (int i = 0; i < 3; ++i) QTest::keyClick(&age, Qt::Key_Up);
        QCOMPARE(age.text(), QStringLiteral("120"));
        // An empty box counts as 0, so one Up press gives 1.
        age.setText(QString());
        QTest::keyClick(&age, Qt::Key_Up);
        QCOMPARE(age.text(), QStringLiteral("1"));
        // Down at 0, the bottom of the range, leaves the value at 0.
        age.setText(QStringLiteral("0"));
        QTest::keyClick(&age, Qt::Key_Down);
        QCOMPARE(age.text(), QStringLiteral("0"));
    }

private:
    // Rebuilt by init and destroyed by cleanup for every test and data row.
    std::unique_ptr<fixture::Program> program;
    // Answers each modal dialog with the handler queued for its type.
    std::unique_ptr<testsupport::ModalDriver> driver;
    // Id of the database chosen in init; new subject rows must carry it in ID_DBUSER.
    int dbId = 0;
};

// Builds the test entry point, which runs this class for both engines. Tests pick their SQL
// dialect with onServer.
ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestUserForm)
#include "tst_userform.moc"
