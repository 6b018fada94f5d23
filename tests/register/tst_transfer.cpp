// Deleting, cutting, copying and pasting subjects through the main window's
// actions, as the program wires them, over a real store with two databases.
#include <QAction>
#include <QItemSelectionModel>

#include "app/wiring.h"
#include "fixture.h"
#include "register/kshelldbgrid.h"
#include "register/kshellform.h"
#include "register/subjecttransfer.h"
#include "support/testmain.h"
#include "ui/dialogs.h"

using shell::TKShell_Form;

namespace {

// Marks a null column in subjects(), so that a null stays distinguishable from an empty string in
// comparisons.
const QString kNull = QStringLiteral("<null>");

// Returns the centre of the row's first cell in viewport coordinates, which is where click() and
// ctrlClick() press the mouse.
QPoint rowCentre(const shell::KShell_DBGrid& grid, int row) {
    return grid.visualRect(grid.model()->index(row, 0)).center();
}

}  // namespace

// Each case has two fresh databases, school and lyceum. The recorder records every message box and
// answers the deletion question with the answer queued for it.
class TestTransfer : public QObject {
    Q_OBJECT

private slots:
    // The two database ids are kept for openDatabase(), which derives the database's name from its
    // id.
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        school = program->chooseNewDatabase(QStringLiteral("Школа"));
        lyceum = program->chooseNewDatabase(QStringLiteral("Лицей"));
        // A new recorder is created for each case, so every count starts from zero.
        recorder = std::make_unique<ui::DialogRecorder>();
    }
    // The recorder is released first. The form is released before the program, because it is built
    // on the program's data module.
    void cleanup() {
        recorder.reset();
        form.reset();
        program.reset();
    }

    // Each gesture string is decoded by the test. For example, "select 0, current 2" selects row
    // 0, then Ctrl+clicks row 2 twice, which leaves row 2 current but not selected. The deletion
    // takes only Андреев and asks the single-subject question.
    void questionAndDeletedSubjects_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        const QString one = QStringLiteral("Вы действительно желаете удалить тестируемого?");
        const QString group =
            QStringLiteral("Вы действительно желаете удалить группу тестируемых?");
        QTest::newRow("current row, none selected")
            << "current 1" << int(ui::Yes) << one
            << QStringList{"Андреев", "Васильев", "Григорьев"};
        QTest::newRow("one selected, the cursor on another")
            << "select 0, current 2" << int(ui::Yes) << one
            << QStringList{"Борисов", "Васильев", "Григорьев"};
        QTest::newRow("two selected")
            << "select 0 2" << int(ui::Yes) << group << QStringList{"Борисов", "Григорьев"};
        QTest::newRow("answered No") << "select 0 2" << int(ui::No) << group
                                     << QStringList{"Андреев", "Борисов", "Васильев", "Григорьев"};
    }
    void questionAndDeletedSubjects() {
        QFETCH(QString, gesture);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        addSubjects(school, {"Андреев", "Борисов", "Васильев", "Григорьев"});
        addSubjects(lyceum, {"Андреев"});
        openForm(school);
        shell::KShell_DBGrid& grid = *form->grid();
        // A plain click makes a row current and selected. Clearing the selection afterwards leaves
        // only the current row, which is what the "none selected" rows need.
        if (gesture == "current 1") {
            click(1);
            grid.selectionModel()->clearSelection();
        } else if (gesture == "select 0, current 2") {
            click(0);
            // A second Ctrl+click takes the row out of the selection; it stays current.
            ctrlClick(2);
            ctrlClick(2);
        } else {
            click(0);
            ctrlClick(2);
        }
        // The answer must be queued before the trigger, because the question box is shown inside
        // the delete action.
        recorder->queueAnswer(answer);
        form->DelTest->trigger();

        QCOMPARE(recorder->count(), 1);
        const ui::ShownMessage& box = recorder->last();
        QCOMPARE(box.title, QStringLiteral("Подтверждение удаления"));
        QCOMPARE(box.text, question);
        QCOMPARE(box.icon, ui::MsgIcon::Question);
        QCOMPARE(box.buttons, (QList<int>{ui::Yes, ui::No}));
        // No is the default button, so just pressing Enter on the question deletes nothing.
        QCOMPARE(box.defaultButton, int(ui::No));
        QCOMPARE(box.owner.data(), form.get());
        QCOMPARE(program->listedNames(), left);
        // The lyceum also has an "Андреев", and it survives every row. This shows the delete works
        // on the chosen school rows, not on names.
        QCOMPARE(names(lyceum), QStringList{"Андреев"});
        // After a confirmed delete, the list is positioned on its first row.
        if (answer == ui::Yes) QCOMPARE(program->dm().User_Query.recNo(), 0);
    }

    // Far beyond the thousand "or" terms the engine takes in one statement.
    void twoThousandSubjectsMoveAndGoInOneAction() {
        core::TNorvex_DataModule& dm = program->dm();
        openDatabase(school);
        {
            // All 2000 inserts run in one immediate transaction and are committed together before
            // the form opens.
            store::Session::ImmediateTransaction fill(dm.Norvex_Session);
            for (int i = 0; i < 2000; ++i)
                program->addSubject(QStringLiteral("Тестируемый %1").arg(i, 4, 10, QChar(u'0')), 15,
                                    QStringLiteral("М"));
            fill.commit();
        }
        openForm(school);
        form->grid()->selectAll();
        form->CutTest->trigger();
        openDatabase(lyceum);
        form->PasteTest->trigger();
        // The cut and paste moved all 2000 subjects in one action. The school is left empty and
        // the list shows the lyceum's rows.
        QCOMPARE(count(school), 0);
        QCOMPARE(count(lyceum), 2000);
        QCOMPARE(dm.User_Query.recordCount(), 2000);

        form->grid()->selectAll();
        recorder->queueAnswer(ui::Yes);
        form->DelTest->trigger();
        QCOMPARE(recorder->last().text,
                 QStringLiteral("Вы действительно желаете удалить группу тестируемых?"));
        QCOMPARE(count(lyceum), 0);
        QCOMPARE(dm.User_Query.recordCount(), 0);
        // The one box is the deletion question itself. If the 2000-id delete had failed, an error
        // box would make the count 2.
        QCOMPARE(recorder->count(), 1);  // no error box
    }

    // Another program deleted the one subject first: the user hears of it
    // and sees the list as it is.
    void deletingASubjectGoneElsewhere() {
        // The subject is deleted directly through the session after the form has loaded its list.
        // The form's delete then targets a row that no longer exists.
        const QList<int> ids = addSubjects(school, {"Андреев", "Борисов"});
        openForm(school);
        click(0);
        program->dm().Norvex_Session.execute(
            QStringLiteral("delete from user where ID_USER = %1").arg(ids[0]));
        recorder->queueAnswer(ui::Yes);
        form->DelTest->trigger();
        // Two boxes are expected: the question, then an error saying another program deleted or
        // changed the row.
        QCOMPARE(recorder->count(), 2);
        QCOMPARE(recorder->last().title, QStringLiteral("Ошибка"));
        QVERIFY(recorder->last().text.contains(
            QStringLiteral("удалена или изменена другой программой")));
        // After the error the list is reread, so it shows the store as it is now.
        QCOMPARE(program->listedNames(), QStringList{"Борисов"});
    }

    // For "select 2 0", row 2 is clicked and then row 0 is Ctrl+clicked, yet the expected order is
    // Андреев, Васильев. The clipboard is filled in list order, not in click order.
    void copyAndCutTakeTheSelectionOrTheCurrentRow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("taken");
        QTest::newRow("copy, current row") << "copy"
                                           << "current 2" << QStringList{"Васильев"};
        QTest::newRow("copy, two selected") << "copy"
                                            << "select 2 0" << QStringList{"Андреев", "Васильев"};
        QTest::newRow("cut, current row") << "cut"
                                          << "current 1" << QStringList{"Борисов"};
        QTest::newRow("cut, one selected, the cursor on another")
            << "cut"
            << "select 0, current 2" << QStringList{"Андреев"};
        QTest::newRow("cut, three selected")
            << "cut"
            << "select 0 1 2" << QStringList{"Андреев", "Борисов", "Васильев"};
    }
    void copyAndCutTakeTheSelectionOrTheCurrentRow() {
        QFETCH(QString, action);
        QFETCH(QString, gesture);
        QFETCH(QStringList, taken);
        addSubjects(school, {"Андреев", "Борисов", "Васильев"});
        openForm(school);
        // Paste stays disabled until something has been copied or cut.
        QVERIFY(!form->PasteTest->isEnabled());
        if (gesture == "current 2" || gesture == "current 1") {
            // The row number is the last character of "current N".
            click(gesture.back().digitValue());
            form->grid()->selectionModel()->clearSelection();
        } else if (gesture == "select 0, current 2") {
            click(0);
            ctrlClick(2);
            ctrlClick(2);
        } else {
            // mid(7) drops the seven characters of "select ", so "select 0 1 2" yields the rows 0,
            // 1 and 2. The first is clicked and the rest are Ctrl+clicked.
            const QStringList rows = gesture.mid(7).split(u' ');
            click(rows[0].toInt());
            for (const QString& row : rows.mid(1)) ctrlClick(row.toInt());
        }
        (action == "cut" ? form->CutTest : form->CopyTest)->trigger();

        QCOMPARE(recorder->count(), 0);
        QVERIFY(form->PasteTest->isEnabled());
        // A copy takes copies; a cut greys the subjects and leaves them
        // where they are until a paste.
        if (action == "copy") {
            QCOMPARE(clipboardNames(), taken);
            QVERIFY(greyedNames().isEmpty());
        } else {
            QCOMPARE(greyedNames(), taken);
        }
        // Neither copy nor cut changes the store; the school still holds all three subjects.
        QCOMPARE(names(school), (QStringList{"Андреев", "Борисов", "Васильев"}));
    }

    // The expected statements show the rules. The database id 7 comes first, an apostrophe is
    // doubled, an empty group and a missing date or answers become null, and a missing age becomes
    // 0. The spacing is part of the compared text.
    void pasteStatement_data() {
        QTest::addColumn<QList<QVariant>>("values");
        QTest::addColumn<QString>("sql");
        QTest::newRow("untested, no group")
            << QList<QVariant>{"Тестовый", 15, "М", "", QVariant(), QVariant()}
            << "insert into user (ID_DBUSER , FIO , AGE , SEX , GROUP , Date_Test , Res ) values "
               "( 7 , 'Тестовый'  , 15 , 'М'  , null  , null  , null  )";
        QTest::newRow("apostrophe, tested, age missing")
            << QList<QVariant>{"О'Брайен Шон", QVariant(), "М", "7 'А'", "01.09.2024", "0123"}
            << "insert into user (ID_DBUSER , FIO , AGE , SEX , GROUP , Date_Test , Res ) values "
               "( 7 , 'О''Брайен Шон'  , 0 , 'М'  , '7 ''А'''  , '01.09.2024'  , '0123'  )";
    }
    void pasteStatement() {
        QFETCH(QList<QVariant>, values);
        QFETCH(QString, sql);
        using store::FieldType;
        // The field list gives each column's name, type and size. The values are passed in the
        // same order.
        const QList<store::FieldDef> fields = {
            {"FIO", FieldType::Text, 200},      {"AGE", FieldType::Integer, 0},
            {"SEX", FieldType::Text, 1},        {"GROUP", FieldType::Text, 150},
            {"Date_Test", FieldType::Text, 10}, {"Res", FieldType::Memo, 0}};
        QCOMPARE(shell::PasteSubjectSql(7, fields, values), sql);
    }

    // Both ids go into one statement, joined by "or". The 2000-subject case checks that a large
    // selection still works in a single action.
    void deleteStatement() {
        QCOMPARE(shell::DeleteSubjectsSql({12, 15}),
                 QStringList{"delete from user where ID_USER = 12 or ID_USER = 15"});
    }

    // Copies keep their particulars, test date and answers, a name with an
    // apostrophe as it was, and empty texts as nulls; the clipboard pastes
    // as often as asked.
    void copyPastedTwiceIntoAnotherDatabase() {
        // Only О'Брайен Шон gets a test date and answers, so the copy shows both a tested and an
        // untested subject.
        const QList<int> ids = addSubjects(school, {"О'Брайен Шон", "Борисов", "Васильев"});
        setResults(ids[0], "01.09.2024", "0123");
        openForm(school);
        // Listed by name: Борисов, Васильев, О'Брайен Шон.
        click(1);
        // Rows 1 and 2 are Васильев and О'Брайен Шон. They are pasted in that list order, and
        // twice, because the clipboard stays after a copy.
        ctrlClick(2);
        form->CopyTest->trigger();
        openDatabase(lyceum);
        form->PasteTest->trigger();
        form->PasteTest->trigger();
        const QStringList brien = {"О'Брайен Шон", "15", "М", kNull, "01.09.2024", "0123"};
        const QStringList vasiliev = {"Васильев", "15", "М", kNull, kNull, kNull};
        QCOMPARE(subjects(lyceum), (QList<QStringList>{vasiliev, brien, vasiliev, brien}));
        // The school keeps its three subjects, because a copy never removes the originals.
        QCOMPARE(names(school), (QStringList{"О'Брайен Шон", "Борисов", "Васильев"}));
        QCOMPARE(program->listedNames(),
                 (QStringList{"Васильев", "Васильев", "О'Брайен Шон", "О'Брайен Шон"}));
        QCOMPARE(recorder->count(), 0);
    }

    // A cut as file managers know it: the subjects stay, greyed, until the
    // paste moves them with all they carry; later pastes copy them.
    void cutSurvivesARestartAndThePasteMovesIt() {
        const QList<int> ids = addSubjects(school, {"Андреев", "Борисов", "Васильев", "Григорьев"});
        setResults(ids[1], "02.10.2024", "3210");
        openForm(school);
        click(0);
        ctrlClick(1);
        ctrlClick(3);
        form->CutTest->trigger();
        QCOMPARE(greyedNames(), (QStringList{"Андреев", "Борисов", "Григорьев"}));
        // A cut row has a valid foreground colour that differs from that of the uncut Васильев
        // row, at index 2.
        const QColor grey = foreground(0);
        QVERIFY(grey.isValid() && grey != foreground(2));

        // The program ends without a paste: nothing is lost.
        form.reset();
        program->endRun();
        program->startRun();
        QCOMPARE(names(school), (QStringList{"Андреев", "Борисов", "Васильев", "Григорьев"}));

        openForm(school);
        // A cut does not survive a restart: after the new start Paste is disabled and nothing is
        // greyed.
        QVERIFY(!form->PasteTest->isEnabled());
        QVERIFY(greyedNames().isEmpty());
        click(0);
        ctrlClick(1);
        ctrlClick(3);
        form->CutTest->trigger();
        openDatabase(lyceum);
        form->PasteTest->trigger();
        QCOMPARE(recorder->count(), 0);
        // Exactly as they were, the empty group included.
        const QList<QStringList> moved = {{"Андреев", "15", "М", "", kNull, kNull},
                                          {"Борисов", "15", "М", "", "02.10.2024", "3210"},
                                          {"Григорьев", "15", "М", "", kNull, kNull}};
        QCOMPARE(subjects(lyceum), moved);
        QCOMPARE(names(school), QStringList{"Васильев"});
        // A paste that moves the subjects clears the pending cut. The next paste therefore copies
        // instead of moving.
        QVERIFY(!form->pendingCut());
        QCOMPARE(program->listedNames(), (QStringList{"Андреев", "Борисов", "Григорьев"}));

        // Later pastes add copies, wherever they go.
        openDatabase(school);
        form->PasteTest->trigger();
        // Pasting into the school again adds copies there and leaves the moved subjects in the
        // lyceum untouched.
        QCOMPARE(subjects(lyceum), moved);
        QCOMPARE(names(school), (QStringList{"Васильев", "Андреев", "Борисов", "Григорьев"}));
    }

    void failedMoveLeavesBothDatabasesAsTheyWere() {
        addSubjects(school, {"Андреев", "Борисов", "Васильев"});
        addSubjects(lyceum, {"Яковлев"});
        openForm(school);
        click(0);
        ctrlClick(2);
        form->CutTest->trigger();
        openDatabase(lyceum);
        // The engine fails at the delete, after the subjects were inserted.
        failWith("fail_delete", "BEFORE DELETE", "", "сбой при удалении");
        // The failure makes the whole move roll back. The inserts into the lyceum disappear along
        // with the failed delete.
        form->PasteTest->trigger();
        QCOMPARE(recorder->count(), 1);
        QCOMPARE(recorder->last().title, QStringLiteral("Ошибка"));
        QVERIFY(recorder->last().text.contains(QStringLiteral("сбой при удалении")));
        QCOMPARE(names(school), (QStringList{"Андреев", "Борисов", "Васильев"}));
        QCOMPARE(names(lyceum), QStringList{"Яковлев"});
        // The pending cut keeps both ids, so the same paste can be repeated.
        QCOMPARE(form->pendingCut()->ids.size(), 2);

        // The cut is still there to paste once the fault is gone.
        dropFailure("fail_delete");
        form->PasteTest->trigger();
        QCOMPARE(names(school), QStringList{"Борисов"});
        QCOMPARE(names(lyceum), (QStringList{"Яковлев", "Андреев", "Васильев"}));
    }

    // The trigger fails only on the third insert, Васильев. The lyceum count of 0 shows that the
    // first two inserts were rolled back too.
    void failedPasteAddsNoSubject() {
        addSubjects(school, {"Андреев", "Борисов", "Васильев"});
        openForm(school);
        form->grid()->selectAll();
        form->CopyTest->trigger();
        openDatabase(lyceum);
        failWith("fail_third", "BEFORE INSERT", "NEW.FIO = 'Васильев'", "сбой");
        form->PasteTest->trigger();
        QCOMPARE(recorder->last().title, QStringLiteral("Ошибка"));
        QCOMPARE(count(lyceum), 0);
        QCOMPARE(count(school), 3);
    }

    // Pasting a cut into its own database moves nothing, so the ids stay the same as before. It
    // still clears the cut, so the second paste adds copies.
    void cutPastedIntoItsOwnDatabaseStaysPut() {
        const QList<int> before = addSubjects(school, {"Андреев", "Борисов"});
        openForm(school);
        form->grid()->selectAll();
        form->CutTest->trigger();
        form->PasteTest->trigger();
        QCOMPARE(ids(school), before);
        QVERIFY(!form->pendingCut());
        QVERIFY(greyedNames().isEmpty());
        form->PasteTest->trigger();
        QCOMPARE(names(school), (QStringList{"Андреев", "Борисов", "Андреев", "Борисов"}));
    }

    // Another copy of the program deleted one cut subject and renamed
    // another before the paste: the paste moves what is there, as it is.
    void cutSubjectsChangedElsewhere() {
        const QList<int> ids = addSubjects(school, {"Андреев", "Борисов", "Васильев"});
        openForm(school);
        form->grid()->selectAll();
        form->CutTest->trigger();
        // These changes go straight to the store through the session, behind the form, which still
        // lists and has cut all three subjects.
        store::Session& other = program->dm().Norvex_Session;
        other.execute(QStringLiteral("delete from user where ID_USER = %1").arg(ids[0]));
        other.execute(
            QStringLiteral("update user set FIO = 'Борисова' where ID_USER = %1").arg(ids[1]));
        openDatabase(lyceum);
        form->PasteTest->trigger();
        QCOMPARE(names(lyceum), (QStringList{"Борисова", "Васильев"}));
        QCOMPARE(count(school), 0);
        // The single box reports the one deleted subject. The renamed subject is moved under its
        // new name without any notice.
        QCOMPARE(recorder->count(), 1);
        QCOMPARE(recorder->last().title, QStringLiteral("Информация"));
        QCOMPARE(recorder->last().text,
                 QStringLiteral("Вырезанных тестируемых, удалённых другой программой до вставки: "
                                "1. Они не вставлены."));
        QCOMPARE(recorder->last().icon, ui::MsgIcon::Information);
    }

    // A subject deleted while cut is not brought back by the paste.
    void deletedWhileCut() {
        addSubjects(school, {"Андреев", "Борисов"});
        openForm(school);
        form->grid()->selectAll();
        form->CutTest->trigger();
        // Only Андреев is deleted, while the cut still holds both subjects. Afterwards only
        // Борисов stays greyed.
        click(0);
        recorder->queueAnswer(ui::Yes);
        form->DelTest->trigger();
        QCOMPARE(greyedNames(), QStringList{"Борисов"});
        openDatabase(lyceum);
        form->PasteTest->trigger();
        QCOMPARE(names(lyceum), QStringList{"Борисов"});
        // The one recorded box is the deletion question. The paste shows nothing about the subject
        // missing from the cut.
        QCOMPARE(recorder->count(), 1);  // the question only
    }

    void laterCopyReplacesTheCut() {
        addSubjects(school, {"Андреев", "Борисов"});
        openForm(school);
        form->grid()->selectAll();
        form->CutTest->trigger();
        click(1);
        form->CopyTest->trigger();
        // A copy made after a cut replaces it: the greying goes, and the paste copies Борисов
        // instead of moving anything.
        QVERIFY(greyedNames().isEmpty());
        openDatabase(lyceum);
        form->PasteTest->trigger();
        QCOMPARE(names(lyceum), QStringList{"Борисов"});
        QCOMPARE(names(school), (QStringList{"Андреев", "Борисов"}));
    }

    // With no subjects, neither copy nor cut enables Paste, and the copy table is not created.
    void emptyListCopiesNothing() {
        openForm(school);
        form->CopyTest->trigger();
        form->CutTest->trigger();
        QVERIFY(!form->CanPaste);
        QVERIFY(!form->PasteTest->isEnabled());
        QVERIFY(!program->dm().Copy_Table.exists());
    }

private:
    // The engine refuses a change to the subjects (when the condition holds).
    void failWith(const char* name, const char* when, const char* condition, const char* text) {
        store::Session& session = program->dm().Norvex_Session;
        // An empty condition string means the trigger has no WHEN clause and fires on every row.
        const QString guard = *condition ? QStringLiteral(" WHEN (%1)").arg(condition) : QString();
        if (!program->onServer()) {
            session.runNative(QStringLiteral("CREATE TEMP TRIGGER %1 %2 ON f_USER.\"USER\"%3 BEGIN "
                                             "SELECT RAISE(ABORT, '%4'); END")
                                  .arg(name, when, guard, QString::fromUtf8(text)));
            return;
        }
        session.runNative(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                         "$$BEGIN RAISE EXCEPTION '%2'; END$$")
                              .arg(name, QString::fromUtf8(text)));
        session.runNative(QStringLiteral("CREATE TRIGGER %1 %2 ON \"user\" FOR EACH ROW%3 EXECUTE "
                                         "FUNCTION %1()")
                              .arg(name, when, guard));
    }
    // Removes only the trigger, so later statements on the subjects go through. On the server, the
    // function created by failWith is left in place.
    void dropFailure(const char* name) {
        store::Session& session = program->dm().Norvex_Session;
        if (!program->onServer())
            session.runNative(QStringLiteral("DROP TRIGGER temp.%1").arg(name));
        else
            session.runNative(QStringLiteral("DROP TRIGGER %1 ON \"user\"").arg(name));
    }

    // Only two names exist: any id other than school's is named "Лицей".
    void openDatabase(int id) {
        core::TNorvex_DataModule& dm = program->dm();
        dm.SetCurrentDB(id, id == school ? QStringLiteral("Школа") : QStringLiteral("Лицей"),
                        core::CurrentDBSource::Chosen);
        dm.ReopenSubjectList();
    }

    // The case waits until the window is exposed, so that clicks land on laid-out rows.
    void openForm(int db) {
        openDatabase(db);
        form = shell::CreateMainForm(program->dm(), true);
        ConnectMainForm(*form, program->dm());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // Every subject gets age 15 and sex "М" and no group. The ids are returned in the order of the
    // names given, so a case can address one subject by its position.
    QList<int> addSubjects(int db, const QList<const char*>& fios) {
        openDatabase(db);
        QList<int> ids;
        for (const char* fio : fios)
            ids.append(program->addSubject(QString::fromUtf8(fio), 15, QStringLiteral("М")));
        program->dm().ReopenSubjectList();
        return ids;
    }

    // Writes the test date and answers straight to the store for one subject id.
    void setResults(int id, const char* date, const char* answers) {
        program->dm().Norvex_Session.execute(
            QStringLiteral("update user set Date_Test = '%1', Res = '%2' where ID_USER = %3")
                .arg(QString::fromUtf8(date), QString::fromUtf8(answers))
                .arg(id));
    }

    // A plain click makes the row current and replaces any selection.
    void click(int row) {
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {},
                          rowCentre(*form->grid(), row));
    }
    // A Ctrl+click toggles the row in the selection and makes it current.
    void ctrlClick(int row) {
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rowCentre(*form->grid(), row));
    }

    // Orders the rows by ID_USER, so every helper below lists subjects in the order they were
    // inserted.
    store::FetchResult fetch(const QString& columns, int db) const {
        return program->dm().Norvex_Session.fetch(
            QStringLiteral("select %1 from user where ID_DBUSER = :db order by ID_USER")
                .arg(columns),
            {{QStringLiteral("db"), db}});
    }
    // The subjects of a database in the order they were added, nulls shown.
    QList<QStringList> subjects(int db) const {
        // Each row becomes one string list in column order. A null becomes kNull; any other value
        // becomes its text.
        QList<QStringList> result;
        for (const QList<QVariant>& row :
             fetch(QStringLiteral("FIO, AGE, SEX, GROUP, Date_Test, Res"), db).rows) {
            QStringList values;
            for (const QVariant& v : row) values.append(v.isNull() ? kNull : v.toString());
            result.append(values);
        }
        return result;
    }
    // The first column of subjects(), which is FIO.
    QStringList names(int db) const {
        QStringList result;
        for (const QStringList& subject : subjects(db)) result.append(subject[0]);
        return result;
    }
    // Used to show that a paste into the database the cut came from keeps the same rows, not new
    // ones.
    QList<int> ids(int db) const {
        QList<int> result;
        for (const QList<QVariant>& row : fetch(QStringLiteral("ID_USER"), db).rows)
            result.append(row[0].toInt());
        return result;
    }
    // Counts rows in one database through the same ordered query.
    int count(int db) const { return int(fetch(QStringLiteral("ID_USER"), db).rows.size()); }

    // Reads the names held in main.sys in the in-memory store, in insertion order (rowid).
    QStringList clipboardNames() const {
        QStringList result;
        for (const QList<QVariant>& row : program->dm()
                                              .Norvex_Session
                                              .fetchAll(QStringLiteral("SELECT FIO FROM main.sys "
                                                                       "ORDER BY rowid"),
                                                        {}, store::Place::Memory)
                                              .rows)
            result.append(row[0].toString());
        return result;
    }

    // The text colour the grid model gives the row's first cell; cut rows differ from the rest.
    QColor foreground(int row) const {
        return form->grid()
            ->model()
            ->index(row, 0)
            .data(Qt::ForegroundRole)
            .value<QBrush>()
            .color();
    }
    // A row counts as greyed when its first cell has any foreground data at all. The name comes
    // from listedNames() at the same index, so the grid rows and that list must be in the same
    // order.
    QStringList greyedNames() const {
        QStringList result;
        for (int row = 0; row < form->grid()->model()->rowCount(); ++row)
            if (form->grid()->model()->index(row, 0).data(Qt::ForegroundRole).isValid())
                result.append(program->listedNames()[row]);
        return result;
    }

    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<TKShell_Form> form;
    std::unique_ptr<ui::DialogRecorder> recorder;
    // Both ids are set in init() by chooseNewDatabase; openDatabase() compares against school to
    // pick the name.
    int school = 0;
    int lyceum = 0;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestTransfer)
#include "tst_transfer.moc"
