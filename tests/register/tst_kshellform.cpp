/*
 * Drives the shell's main window, TKShell_Form, through a fixture program whose data module the
 * form is built on, checking its actions, menus, shortcuts, sorting, column fitting, placement,
 * title, icons and help items. init gives each test a fresh program with a started run and a
 * ModalDriver that answers the dialogs a test expects, and cleanup destroys them in reverse order.
 * Tests create the form with shell::CreateMainForm for an administrator (true) or a user (false),
 * often after filling a database through program->addSubject and ReopenSubjectList. The helpers in
 * the anonymous namespace turn grid columns and rows into click points and flatten action lists
 * into names, so layouts compare as string lists.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>

#include "fixture.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "register/aboutform.h"
#include "register/actionicons.h"
#include "register/agespinedit.h"
#include "register/groupform.h"
#include "register/kshelldbgrid.h"
#include "register/kshellform.h"
#include "register/placement.h"
#include "register/productinfo.h"
#include "register/userform.h"
#include "support/testmain.h"
#include "ui/dialogs.h"

using shell::TKShell_Form;

namespace {

// Flattens actions to their object names, with each separator written as "-", so a menu or toolbar
// layout compares as one QStringList.
QStringList names(const QList<QAction*>& actions) {
    QStringList result;
    for (const QAction* a : actions)
        result.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return result;
}

// Returns the middle of a header section in header-viewport coordinates; sectionViewportPosition
// follows scrolling and moved sections. For a section at 100 that is 80 wide, under a 24-pixel
// header, this gives (140, 12).
QPoint titleCentre(const shell::KShell_DBGrid& grid, int column) {
    const QHeaderView* header = grid.horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2};
}

// Finds the column by the field's position in SubjectListFields, so it relies on the grid's
// columns keeping that order. With ctrl set the click adds to or changes a multi-key sort instead
// of replacing it, as sortingByTitleClicks shows.
void clickTitle(shell::KShell_DBGrid& grid, const QString& field, bool ctrl = false) {
    const int column = int(shell::SubjectListFields().indexOf(field));
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton,
                      ctrl ? Qt::ControlModifier : Qt::NoModifier, titleCentre(grid, column));
}

// Centre of the row's first cell in viewport coordinates, for clicks on the grid's viewport.
QPoint rowCentre(const shell::KShell_DBGrid& grid, int row) {
    return grid.visualRect(grid.model()->index(row, 0)).center();
}

// Total of all section widths; with fitting on it must equal the viewport width.
int sumOfWidths(const shell::KShell_DBGrid& grid) {
    int sum = 0;
    for (int i = 0; i < grid.horizontalHeader()->count(); ++i)
        sum += grid.horizontalHeader()->sectionSize(i);
    return sum;
}

}  // namespace

class TestKShellForm : public QObject {
    Q_OBJECT

private slots:
    // The driver is made after the run starts, so dialogs opened by the form during the test are
    // answered by it.
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        driver = std::make_unique<testsupport::ModalDriver>();
    }
    // The form goes before the program because it was created over program->dm().
    void cleanup() {
        driver.reset();
        form.reset();
        program.reset();
    }

    // The expected lists follow the order of KShell_ActionList and hold only enabled actions.
    // PasteTest and SearchNext are missing even for the administrator, because both start
    // disabled.
    void actionsAvailableToEachOperator_data() {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("administrator") << true
                                       << QStringList{"NewDB",
                                                      "IsRequestPassword_Action",
                                                      "OpenDB",
                                                      "ExportExcel_Action",
                                                      "Exit_Action",
                                                      "EditTest",
                                                      "DelTest",
                                                      "CutTest",
                                                      "CopyTest",
                                                      "SeekTest",
                                                      "Help",
                                                      "InternetHelp",
                                                      "About",
                                                      "Group",
                                                      "BestFit",
                                                      "Test",
                                                      "Res_Action",
                                                      "ProfSee_Action",
                                                      "ProfEdit_Action",
                                                      "Password_Action"};
        QTest::newRow("user") << false
                              << QStringList{"Exit_Action", "Help", "InternetHelp",  "About",
                                             "BestFit",     "Test", "ProfSee_Action"};
    }
    void actionsAvailableToEachOperator() {
        QFETCH(bool, isAdmin);
        QFETCH(QStringList, enabled);
        // Set before the form exists, so the form has to read the option when it is built; the
        // user row then shows that a disabled action still carries the checked state.
        program->app->Options.IsReqPass = true;
        form = shell::CreateMainForm(program->dm(), isAdmin);
        QStringList actual;
        for (QAction* a : form->KShell_ActionList())
            if (a->isEnabled()) actual.append(a->objectName());
        QCOMPARE(actual, enabled);
        // Disabled for a user, the option still shows its state.
        QVERIFY(form->IsRequestPassword_Action->isChecked());
        QCOMPARE(form->windowTitle(), QStringLiteral("Профлайн"));

        // A user's locked action stays locked when a later part enables it.
        form->setActionEnabled(form->PasteTest, true);
        // For an administrator the call takes effect; for a user the lock wins and the action
        // stays disabled.
        QCOMPARE(form->PasteTest->isEnabled(), isAdmin);
    }

    // Pins each action's position, object name, category property, caption, shortcut and tooltip,
    // and requires an icon for every one.
    void actionsTable() {
        form = shell::CreateMainForm(program->dm(), true);
        struct Row {
            const char* name;
            const char* category;
            const char* caption;
            const char* shortcut;
            const char* hint;
        };
        const Row rows[] = {
            {"NewDB", "DB", "&Создать...", "Ctrl+N", "Создать новую базу данных"},
            {"IsRequestPassword_Action", "Tools", "Запрашивать пароль после тестирования", "",
             "Запрашивать пароль после тестирования"},
            {"OpenDB", "DB", "&Открыть...", "Ctrl+O", "Открыть базу данных"},
            {"ExportExcel_Action", "DB", "В &Excel...", "", "Экспорт данных в таблицу Excel"},
            {"Exit_Action", "DB", "&Выход", "", "Выход"},
            {"EditTest", "Tested", "&Изменить...", "Ctrl+Ins", "Редактировать данные тестируемого"},
            {"DelTest", "Tested", "&Удалить...", "Del", "Удалить тестируемого"},
            {"CutTest", "Tested", "&Вырезать", "Ctrl+X", "Вырезать"},
            {"CopyTest", "Tested", "&Копировать", "Ctrl+C", "Копировать"},
            {"PasteTest", "Tested", "&Вставить", "Ctrl+V", "Вставить"},
            {"SeekTest", "Tested", "&Найти...", "Ctrl+F",
             "Найти тестируемого в текущей базе данных"},
            {"Help", "Help", "&Содержание", "F1", "Помощь по Kelmar Shell"},
            {"InternetHelp", "Help", "\"Келмар\" в &Интернете", "", "\"Келмар\" в Интернете"},
            {"About", "Help", "&О программе...", "", "О программе и ее авторах"},
            {"Group", "Tools", "&Группы...", "", nullptr},
            {"SearchNext", "Tested", "Най&ти далее", "F3", "Продолжить поиск с текущей записи"},
            {"BestFit", "Tools", "Подобрать ширину столбцов", "", "Подобрать ширину столбцов"},
            {"Test", "Testing", "Тестировать...", "", "Тестировать"},
            {"Res_Action", "Testing", "Результаты...", "", "Результаты"},
            {"ProfSee_Action", "Prof", "Смотреть...", "", "Смотреть"},
            {"ProfEdit_Action", "Prof", "Редактировать...", "", "Редактировать"},
            {"Password_Action", "Tools", "Изменить пароль...", "",
             "Изменить пароль администратора"},
        };
        const QList<QAction*>& actions = form->KShell_ActionList();
        // The count check makes an extra or missing action fail here before the loop compares rows
        // pairwise.
        QCOMPARE(actions.size(), qsizetype(std::size(rows)));
        for (int i = 0; i < actions.size(); ++i) {
            const Row& row = rows[i];
            QAction* a = actions[i];
            QCOMPARE(a->objectName(), QString::fromUtf8(row.name));
            QCOMPARE(a->property("category").toString(), QString::fromUtf8(row.category));
            QCOMPARE(a->text(), QString::fromUtf8(row.caption));
            // An empty shortcut string gives an empty QKeySequence, so actions listed with "" must
            // have no shortcut at all.
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
            // A null hint, as for Group, leaves that action's tooltip unchecked.
            if (row.hint) QCOMPARE(a->toolTip(), QString::fromUtf8(row.hint));
            QVERIFY2(!a->icon().isNull(), row.name);
        }
        // The tag property differs between Cut and Copy: 2 for CutTest, 1 for CopyTest.
        QCOMPARE(form->CutTest->property("tag").toInt(), 2);
        QCOMPARE(form->CopyTest->property("tag").toInt(), 1);
    }

    // Checks the menu bar titles, each menu's items in order with separators, the toolbar and the
    // grid's popup menu.
    void menusToolBarAndPopup() {
        form = shell::CreateMainForm(program->dm(), true);
        QStringList titles;
        QList<QStringList> items;
        for (QAction* menuAction : form->menuBar()->actions()) {
            titles.append(menuAction->text());
            items.append(names(menuAction->menu()->actions()));
        }
        QCOMPARE(titles, (QStringList{"&База данных", "&Тестируемые", "Те&стирование",
                                      "Профессиограммы", "&Сервис", "&Помощь"}));
        QCOMPARE(items[0],
                 (QStringList{"NewDB", "OpenDB", "-", "ExportExcel_Action", "-", "Exit_Action"}));
        QCOMPARE(items[1], (QStringList{"EditTest", "DelTest", "-", "CutTest", "CopyTest",
                                        "PasteTest", "-", "SeekTest", "SearchNext"}));
        QCOMPARE(items[2], (QStringList{"Test", "Res_Action"}));
        QCOMPARE(items[3], (QStringList{"ProfSee_Action", "ProfEdit_Action"}));
        QCOMPARE(items[4], (QStringList{"Group", "Password_Action", "IsRequestPassword_Action", "-",
                                        "BestFit"}));
        QCOMPARE(items[5], (QStringList{"Help", "InternetHelp", "-", "About"}));
        QCOMPARE(
            names(form->KShell_ToolBar()->actions()),
            (QStringList{"NewDB", "OpenDB", "-", "EditTest", "DelTest", "-", "CutTest", "CopyTest",
                         "PasteTest", "-", "SeekTest", "-", "Test", "Res_Action"}));
        QCOMPARE(
            names(form->Grid_PopupMenu()->actions()),
            (QStringList{"EditTest", "-", "CutTest", "CopyTest", "PasteTest", "-", "DelTest"}));
        // EditTest is the popup's default action.
        QCOMPARE(form->Grid_PopupMenu()->defaultAction(), form->EditTest);
    }

    // runs is how many times the action's handler must fire for the keys. PasteTest stays at 0
    // even for the administrator because it starts disabled, and every user row but Help is 0
    // because those actions are disabled for a user.
    void shortcuts_data() {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("runs");
        QTest::newRow("admin Ctrl+N") << true << "NewDB" << QKeySequence("Ctrl+N") << 1;
        QTest::newRow("admin Del in the list") << true << "DelTest" << QKeySequence("Del") << 1;
        QTest::newRow("admin Ctrl+C in the list")
            << true << "CopyTest" << QKeySequence("Ctrl+C") << 1;
        QTest::newRow("admin Ctrl+Ins") << true << "EditTest" << QKeySequence("Ctrl+Ins") << 1;
        QTest::newRow("paste disabled at start")
            << true << "PasteTest" << QKeySequence("Ctrl+V") << 0;
        QTest::newRow("user Ctrl+N") << false << "NewDB" << QKeySequence("Ctrl+N") << 0;
        QTest::newRow("user Del") << false << "DelTest" << QKeySequence("Del") << 0;
        QTest::newRow("user Ctrl+F") << false << "SeekTest" << QKeySequence("Ctrl+F") << 0;
        QTest::newRow("user F1") << false << "Help" << QKeySequence("F1") << 1;
    }
    void shortcuts() {
        QFETCH(bool, isAdmin);
        QFETCH(QString, action);
        QFETCH(QKeySequence, keys);
        QFETCH(int, runs);
        // One subject in the list gives the record actions a current row to act on.
        program->chooseNewDatabase(QStringLiteral("Школа"));
        program->addSubject(QStringLiteral("Иванов"), 15, QStringLiteral("М"));
        program->dm().ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), isAdmin);
        int count = 0;
        QAction* target = form->findChild<QAction*>(action);
        QVERIFY(target);
        // The handler stands in for the action's own work, so nothing opens and only the count
        // changes.
        form->setHandler(target, [&count] { ++count; });
        form->show();
        // The window must be active so the key sequence sent to the focused grid reaches the
        // form's shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->grid()->setFocus();
        QTest::keySequence(form->grid(), keys);
        QCOMPARE(count, runs);
    }

    // The four subjects differ in name, age, group and test date so that each sort gives a
    // distinct order. Ages are 15, 16, 30 and 41 in name order; groups are "А", "Б", "Б" and
    // empty; one subject has no test date.
    void sortingByTitleClicks() {
        program->chooseNewDatabase(QStringLiteral("Школа"));
        program->addSubject(QStringLiteral("Петров Пётр"), 30, QStringLiteral("М"),
                            QStringLiteral("Б"), QStringLiteral("01.02.2020"));
        program->addSubject(QStringLiteral("алексеев Алексей"), 15, QStringLiteral("М"),
                            QStringLiteral("А"));
        program->addSubject(QStringLiteral("Борисова Анна"), 16, QStringLiteral("Ж"),
                            QStringLiteral("Б"), QStringLiteral("15.01.2021"));
        program->addSubject(QStringLiteral("Яковлева Яна"), 41, QStringLiteral("Ж"), QString(),
                            QStringLiteral("03.12.2019"));
        core::TNorvex_DataModule& dm = program->dm();
        dm.ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), true);
        form->show();
        shell::KShell_DBGrid& grid = *form->grid();
        const QStringList& fields = shell::SubjectListFields();
        const QString a = QStringLiteral("алексеев Алексей"), b = QStringLiteral("Борисова Анна"),
                      p = QStringLiteral("Петров Пётр"), y = QStringLiteral("Яковлева Яна");

        // The first start shows fio ascending, and the marker says so.
        QCOMPARE(program->listedNames(), (QStringList{a, b, p, y}));
        // The marker state read back from the grid equals the sort list that produced the order.
        QCOMPARE(grid.sortMarkers().sortList(fields), QStringList{"FIO"});

        // Petrov is made current so that check can show he stays current through every re-sort.
        QVERIFY(dm.User_Query.locate(QStringLiteral("FIO"), p));
        const auto check = [&](const char* step, const QStringList& order,
                               const QStringList& sortList) {
            QVERIFY2(program->listedNames() == order, step);
            QVERIFY2(dm.App->Options.SortList == sortList, step);
            QVERIFY2(grid.sortMarkers().sortList(fields) == sortList, step);
            // The subject stays current, in the list and on screen.
            QVERIFY2(dm.User_Query.asString(QStringLiteral("FIO")) == p, step);
            // The grid's current row equals the query's position, so recNo counts from 0 as grid
            // rows do.
            QVERIFY2(grid.currentIndex().row() == dm.User_Query.recNo(), step);
        };
        // A plain click on the column already sorted turns its direction.
        clickTitle(grid, QStringLiteral("FIO"));
        check("FIO turned", {y, p, b, a}, {"FIO DESC"});
        // A plain click on another column replaces the whole sort with that column ascending.
        clickTitle(grid, QStringLiteral("AGE"));
        check("AGE", {a, b, p, y}, {"AGE"});
        clickTitle(grid, QStringLiteral("AGE"));
        check("AGE turned", {y, p, b, a}, {"AGE DESC"});
        clickTitle(grid, QStringLiteral("Date_Test"));
        // With no date the subject sorts first; the rest go 03.12.2019, 01.02.2020, then
        // 15.01.2021, in date order rather than text order.
        check("dates in date order, untested first", {a, y, p, b}, {"Date_Test"});
        clickTitle(grid, QStringLiteral("GROUP"));
        // The ctrl click adds FIO as a second key after GROUP: the empty group comes first, then
        // "А", then the two "Б" subjects ordered by name.
        clickTitle(grid, QStringLiteral("FIO"), true);
        check("GROUP then FIO", {y, a, b, p}, {"GROUP", "FIO"});
        // A ctrl click on a key already in the sort turns only that key.
        clickTitle(grid, QStringLiteral("FIO"), true);
        check("GROUP then FIO turned", {y, a, p, b}, {"GROUP", "FIO DESC"});
        clickTitle(grid, QStringLiteral("GROUP"), true);
        check("GROUP turned then FIO turned", {p, b, a, y}, {"GROUP DESC", "FIO DESC"});
        // A ctrl click on a key that is already descending removes it, and the remaining key moves
        // up to first place.
        clickTitle(grid, QStringLiteral("GROUP"), true);
        check("GROUP left, FIO moved up", {y, p, b, a}, {"FIO DESC"});
        // Without markers the list comes in the order the subjects were added.
        clickTitle(grid, QStringLiteral("FIO"), true);
        QVERIFY(dm.App->Options.SortList.isEmpty());
        QCOMPARE(grid.sortMarkers().markedCount(), 0);
        // p, a, b, y is the order in which addSubject was called.
        QCOMPARE(program->listedNames(), (QStringList{p, a, b, y}));
        QCOMPARE(dm.User_Query.asString(QStringLiteral("FIO")), p);
        QCOMPARE(dm.User_Query.recordCount(), 4);
    }

    // "Res" is stored first in the sort, but the grid has no marker for it. The form drops it when
    // built and keeps only "AGE DESC".
    void storedOrderTheMarkersCannotShowGivesWay() {
        program->chooseNewDatabase(QStringLiteral("Школа"));
        const int first = program->addSubject(QStringLiteral("Андреев"), 20, QStringLiteral("М"));
        program->addSubject(QStringLiteral("Борисов"), 30, QStringLiteral("М"));
        // Gives the first subject Res '0' and the other '1'. Sorting by Res would put Андреев
        // first, so Борисов (30) first shows that the order comes from AGE DESC alone.
        program->dm().Norvex_Session.execute(
            QStringLiteral("update user set Res = case when ID_USER = %1 then '0' else '1' end")
                .arg(first));
        program->app->Options.SortList = {QStringLiteral("Res"), QStringLiteral("AGE DESC")};
        program->dm().ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), true);
        QCOMPARE(program->app->Options.SortList, QStringList{"AGE DESC"});
        QCOMPARE(program->listedNames(), (QStringList{"Борисов", "Андреев"}));
    }

    // EditTest keeps its own behaviour here, so the driver, having no handler for a dialog,
    // catches any dialog that opens.
    void recordActionsNeedASubject() {
        program->chooseNewDatabase(QStringLiteral("Пустая"));
        form = shell::CreateMainForm(program->dm(), true);
        int runs = 0;
        for (QAction* a : {form->DelTest, form->CutTest, form->CopyTest})
            form->setHandler(a, [&runs] { ++runs; });
        // A dialog opened here would stay open with nothing to do, and the
        // driver would fail the test.
        for (QAction* a : {form->EditTest, form->DelTest, form->CutTest, form->CopyTest})
            a->trigger();
        // In an empty database none of the three handlers runs; the form stops the action before
        // reaching them.
        QCOMPARE(runs, 0);
    }

    void doubleClick_data() {
        QTest::addColumn<bool>("isAdmin");
        QTest::newRow("administrator edits") << true;
        QTest::newRow("user: nothing") << false;
    }
    // After the default name sort, row 1 is Борисов, whose id is kept to check that the list stays
    // on him afterwards.
    void doubleClick() {
        QFETCH(bool, isAdmin);
        program->chooseNewDatabase(QStringLiteral("Школа"));
        program->addSubject(QStringLiteral("Андреев"), 20, QStringLiteral("М"));
        const int id = program->addSubject(QStringLiteral("Борисов"), 21, QStringLiteral("М"));
        program->addSubject(QStringLiteral("Васильев"), 22, QStringLiteral("М"));
        program->dm().ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), isAdmin);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        bool dialogShown = false;
        if (isAdmin)
            driver->on<shell::TUser_Form>([&dialogShown](shell::TUser_Form& f) {
                dialogShown = true;
                QCOMPARE(f.Fio_Edit->text(), QStringLiteral("Борисов"));
                f.Age_SpinEdit->setText(QStringLiteral("33"));
                QTest::mouseClick(f.Ok_Button, Qt::LeftButton);
            });
        const QPoint row = rowCentre(*form->grid(), 1);
        // The single click makes row 1 current before the double click acts on it.
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, row);
        // The dialog runs inside the double click; for a user none opens.
        QTest::mouseDClick(form->grid()->viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(dialogShown, isAdmin);
        const store::Query& list = program->dm().User_Query;
        QVERIFY(list.active());
        QCOMPARE(list.asInteger(QStringLiteral("ID_USER")), id);
        // The administrator's edit saved 33; for a user the age stays at the stored 21.
        QCOMPARE(list.asInteger(QStringLiteral("AGE")), isAdmin ? 33 : 21);
    }

    // Fitting is on at first start: the columns share the viewport exactly, and each column keeps
    // its proportion as in the FIO-to-SEX check.
    void columnFitting() {
        form = shell::CreateMainForm(program->dm(), true);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        shell::KShell_DBGrid& grid = *form->grid();
        QVERIFY(form->BestFit->isChecked());
        QCOMPARE(sumOfWidths(grid), grid.viewport()->width());
        // FIO keeps its designed share, wider than SEX.
        QVERIFY(grid.horizontalHeader()->sectionSize(0) >
                3 * grid.horizontalHeader()->sectionSize(2));

        form->resize(form->width() - 200, form->height());
        // QTRY waits because the columns are refitted only after the resize events are processed.
        QTRY_COMPARE(sumOfWidths(grid), grid.viewport()->width());

        // Turning fitting off also clears Options.BestFit. The widths then stay fixed, so a
        // 450-pixel window needs a horizontal scroll bar.
        form->BestFit->trigger();
        QVERIFY(!form->BestFit->isChecked());
        QVERIFY(!program->app->Options.BestFit);
        const int widthBefore = sumOfWidths(grid);
        form->resize(450, form->height());
        QTRY_VERIFY(grid.horizontalScrollBar()->maximum() > 0);
        QCOMPARE(sumOfWidths(grid), widthBefore);

        // Turning fitting back on refits the columns to the narrow viewport at once.
        form->BestFit->trigger();
        QVERIFY(program->app->Options.BestFit);
        QTRY_COMPARE(sumOfWidths(grid), grid.viewport()->width());

        // Each trigger flips Options.IsReqPass, the state that actionsAvailableToEachOperator
        // reads.
        form->IsRequestPassword_Action->trigger();
        QVERIFY(program->app->Options.IsReqPass);
        form->IsRequestPassword_Action->trigger();
        QVERIFY(!program->app->Options.IsReqPass);
    }

    // Changes the window's geometry, sort, fitting and password option, exits, and checks that a
    // new run restores all of them.
    void placementAndOptionsSurviveARestart() {
        program->chooseNewDatabase(QStringLiteral("Школа"));
        program->addSubject(QStringLiteral("Андреев"), 20, QStringLiteral("М"));
        program->addSubject(QStringLiteral("Борисов"), 19, QStringLiteral("М"));
        program->dm().ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), true);
        // The first start: 798 by 536, centred.
        QCOMPARE(form->size(), QSize(798, 536));
        const QPoint screenCentre = form->screen()->availableGeometry().center();
        // The 2-pixel tolerance allows for rounding when the window is centred.
        QVERIFY(qAbs(form->frameGeometry().center().x() - screenCentre.x()) <= 2);
        QVERIFY(qAbs(form->frameGeometry().center().y() - screenCentre.y()) <= 2);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QRect placed(QPoint(40, 30), QSize(640, 420));
        form->setGeometry(placed);
        QTRY_COMPARE(form->geometry(), placed);
        // Two plain clicks give AGE DESC, and the ctrl click adds FIO, so the saved sort list is
        // {"AGE DESC", "FIO"}.
        clickTitle(*form->grid(), QStringLiteral("AGE"));
        clickTitle(*form->grid(), QStringLiteral("AGE"));
        clickTitle(*form->grid(), QStringLiteral("FIO"), true);
        // Fitting starts on and the password option starts off, so these triggers store the
        // opposite of the defaults.
        form->BestFit->trigger();
        form->IsRequestPassword_Action->trigger();
        // Exit hides the window; the run is then ended so the new run has to read everything back
        // from storage.
        form->Exit_Action->trigger();
        QVERIFY(!form->isVisible());
        form.reset();
        program->endRun();

        program->startRun();
        // The new run is given a current database id before the list is reopened.
        program->dm().CurrentDBId = 1;
        program->dm().ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), true);
        QCOMPARE(form->geometry(), placed);
        QCOMPARE(program->app->Options.SortList, (QStringList{"AGE DESC", "FIO"}));
        QCOMPARE(form->grid()->sortMarkers().sortList(shell::SubjectListFields()),
                 (QStringList{"AGE DESC", "FIO"}));
        // Ages 20 and 19 descending put Андреев first, the reverse of what a name sort alone would
        // also give, since the FIO key only breaks ties.
        QCOMPARE(program->listedNames(), (QStringList{"Андреев", "Борисов"}));
        QVERIFY(!form->BestFit->isChecked());
        QVERIFY(!form->grid()->bestFit());
        QVERIFY(form->IsRequestPassword_Action->isChecked());
    }

    // A second form, created on the same program without a restart, starts with the maximised flag
    // already set before it is shown.
    void maximisedWindowComesBackMaximised() {
        form = shell::CreateMainForm(program->dm(), true);
        form->show();
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        form->close();
        form.reset();
        form = shell::CreateMainForm(program->dm(), true);
        QVERIFY(form->windowState().testFlag(Qt::WindowMaximized));
    }

    // Stores a normal position far beyond any screen; the form ignores it and falls back to the
    // first-start size.
    void placementOffEveryScreenIsIgnored() {
        platform::RegistryKey key(platform::RegistryRoot::CurrentUser,
                                  QStringLiteral("SOFTWARE\\Kelmar\\Zarvelin"));
        key.writeString(QStringLiteral("KShell_Form/NormPos"),
                        QStringLiteral("20000,20000,20700,20500"));
        key.flush();
        form = shell::CreateMainForm(program->dm(), true);
        QCOMPARE(form->size(), QSize(798, 536));
        QVERIFY(form->screen()->availableGeometry().intersects(form->frameGeometry()));
    }

    // A placement larger than the screen, or with numbers out of range,
    // opens a window the user can reach.
    void fitPlacement_data() {
        // stored holds left, top, right and bottom, so {40, 60, 680, 480} becomes a 640 by 420
        // rectangle; an empty expected rectangle means no placement is returned.
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<QRect>("shown");  // empty: ignored
        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("as stored") << QList<qint64>{40, 60, 680, 480} << QRect(40, 60, 640, 420);
        // The window is clipped to the 1024 by 768 screen with its top at 16: 768 - 16 = 752 high.
        QTest::newRow("huge") << QList<qint64>{0, 0, 100000, 100000} << QRect(0, 16, 1024, 752);
        QTest::newRow("title bar above the screen")
            << QList<qint64>{100, -200, 900, 400} << QRect(100, 16, 800, 600);
        // The 600-wide window keeps its size and moves left until its right edge meets the
        // screen's: 1024 - 600 = 424.
        QTest::newRow("hanging off the right")
            << QList<qint64>{900, 100, 1500, 500} << QRect(424, 100, 600, 400);
        // 4294967296 does not fit an int, so the stored values are rejected rather than wrapped.
        QTest::newRow("overflowing numbers") << QList<qint64>{0, 0, 4294967296LL, 600} << QRect();
        QTest::newRow("int limits")
            << QList<qint64>{-2147483648LL, 0, 2147483647LL, 600} << QRect();
        // Right equal to left gives zero width, and right below left gives a negative one; neither
        // placement is returned.
        QTest::newRow("empty") << QList<qint64>{100, 100, 100, 500} << QRect();
        QTest::newRow("inverted") << QList<qint64>{500, 100, 100, 500} << QRect();
        QTest::newRow("on no screen") << QList<qint64>{20000, 20000, 20700, 20500} << QRect();
    }
    void fitPlacement() {
        QFETCH(QList<qint64>, stored);
        QFETCH(QRect, shown);
        const auto fitted = shell::FitPlacement(stored[0], stored[1], stored[2], stored[3],
                                                {QRect(0, 0, 1024, 768)});
        // value_or maps no result to an empty QRect, which equals the empty expected value in the
        // rejected rows.
        QCOMPARE(fitted.value_or(QRect()), shown);
    }

    // Checks the huge row of fitPlacement through the registry and the real screen: the window
    // fits the available area and starts below its top edge.
    void hugeStoredPlacementFitsTheScreen() {
        platform::RegistryKey key(platform::RegistryRoot::CurrentUser,
                                  QStringLiteral("SOFTWARE\\Kelmar\\Zarvelin"));
        key.writeString(QStringLiteral("KShell_Form/NormPos"), QStringLiteral("0,0,100000,100000"));
        key.flush();
        form = shell::CreateMainForm(program->dm(), true);
        const QRect available = form->screen()->availableGeometry();
        QVERIFY(form->width() <= available.width());
        QVERIFY(form->height() <= available.height());
        QVERIFY(form->geometry().top() > available.top());
    }

    // The title says how the current database was last set; no dialog
    // writes it.
    void titleFollowsTheCurrentDatabase() {
        // With no current database set the title is the fixed text; setting a database by Chosen
        // and by Saved gives two different prefixes with the database name after them.
        form = shell::CreateMainForm(program->dm(), true);
        QCOMPARE(form->windowTitle(), QStringLiteral("Профлайн"));
        program->dm().SetCurrentDB(5, QStringLiteral("Лицей"), core::CurrentDBSource::Chosen);
        QCOMPARE(form->windowTitle(), QStringLiteral("Зарвелин - Лицей"));
        program->dm().SetCurrentDB(6, QStringLiteral("Гимназия"), core::CurrentDBSource::Saved);
        QCOMPARE(form->windowTitle(), QStringLiteral("Kelmar Shell - Гимназия"));
    }

    // Icons from the program's theme that mean what they say, and a
    // disabled action that looks disabled.
    void everyActionHasAThemeIcon() {
        // Each action's object name must map to an icon name the theme has, and the icon's
        // disabled pixmap at 22 pixels must differ from the normal one.
        form = shell::CreateMainForm(program->dm(), true);
        for (QAction* a : form->KShell_ActionList()) {
            const QString name = shell::actionIconName(a->objectName());
            QVERIFY2(!name.isEmpty(), qPrintable(a->objectName()));
            QVERIFY2(QIcon::hasThemeIcon(name), qPrintable(name));
            const QImage normal = a->icon().pixmap(22, QIcon::Normal).toImage();
            const QImage disabled = a->icon().pixmap(22, QIcon::Disabled).toImage();
            QVERIFY2(!normal.isNull(), qPrintable(name));
            QVERIFY2(normal != disabled, qPrintable(name));
        }
        QCOMPARE(shell::actionIconName("CutTest"), QStringLiteral("edit-cut"));
        QCOMPARE(shell::actionIconName("PasteTest"), QStringLiteral("edit-paste"));
        QCOMPARE(shell::actionIconName("CopyTest"), QStringLiteral("edit-copy"));
        QCOMPARE(shell::actionIconName("Help"), QStringLiteral("help-contents"));
    }

    // The row the record actions use is the row the user sees marked,
    // whatever moved it.
    void currentRowIsAlwaysMarked_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+Down") << "ctrl+down";
        QTest::newRow("Ctrl+End") << "ctrl+end";
        QTest::newRow("Ctrl+click") << "ctrl+click";
    }
    // Four subjects sorted by name; after the click on row 0, every variant leaves the current row
    // at 2 or 3.
    void currentRowIsAlwaysMarked() {
        QFETCH(QString, how);
        for (const char* n : {"Андреев", "Борисов", "Васильев", "Григорьев"})
            program->addSubject(QString::fromUtf8(n), 20, QStringLiteral("М"));
        program->dm().ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), true);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        shell::KShell_DBGrid& grid = *form->grid();
        grid.setFocus();
        // Clicking row 0 first gives each variant the same starting row.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowCentre(grid, 0));
        if (how == "ctrl+down") {
            QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
        } else if (how == "ctrl+end") {
            QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        } else {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                              rowCentre(grid, 2));
            // Ctrl+click again takes the row out of the selection; it stays current.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                              rowCentre(grid, 2));
        }
        const int current = program->dm().User_Query.recNo();
        // A current row above 0 proves the keys or clicks moved it.
        QVERIFY(current > 0);
        QCOMPARE(grid.currentIndex().row(), current);
        // The marked row differs from a plain row on screen.
        const QImage shot = grid.viewport()->grab().toImage();
        const auto colourAt = [&](int row) {
            const QRect cell = grid.visualRect(grid.model()->index(row, 2));
            // Samples a pixel 2 pixels below the top of the cell in column 2, from one screenshot,
            // so every row is compared in the same frame.
            return shot.pixelColor(cell.center().x(), cell.top() + 2);
        };
        // Chooses a row that is not current: row 3 when current is 1, otherwise row 1.
        const int plain = current == 1 ? 3 : 1;
        QVERIFY2(colourAt(current) != colourAt(plain),
                 qPrintable(colourAt(current).name() + " " + colourAt(plain).name()));
        // And it is the row the edit action opens.
        QString edited;
        driver->on<shell::TUser_Form>([&](shell::TUser_Form& f) {
            edited = f.Fio_Edit->text();
            // Rejecting the dialog leaves the subject unchanged for the check below.
            f.reject();
        });
        form->EditTest->trigger();
        // listedNames is in row order, so indexing it by the current row names the subject the
        // edit must open.
        QCOMPARE(edited, program->listedNames()[current]);
    }

    // The list's own copy is off: a user's Ctrl+C copies nothing.
    void userCannotCopyThroughTheList() {
        program->addSubject(QStringLiteral("Секретов"), 20, QStringLiteral("М"));
        program->dm().ReopenSubjectList();
        form = shell::CreateMainForm(program->dm(), false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The clipboard is filled with a known text first, so any copy from the list would show up
        // as a change.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        form->grid()->setFocus();
        QTest::keySequence(form->grid(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
    }

    // Tool windows have a title and a close box, nothing more.
    void toolWindowsAskForACloseBoxOnly() {
        // Requires a close box and rules out the minimise, maximise and context help buttons,
        // naming the window on failure.
        const auto check = [](QWidget& w) {
            const Qt::WindowFlags flags = w.windowFlags();
            QVERIFY2(flags.testFlag(Qt::WindowCloseButtonHint), qPrintable(w.objectName()));
            QVERIFY2(!flags.testFlag(Qt::WindowMinimizeButtonHint), qPrintable(w.objectName()));
            QVERIFY2(!flags.testFlag(Qt::WindowMaximizeButtonHint), qPrintable(w.objectName()));
            QVERIFY2(!flags.testFlag(Qt::WindowContextHelpButtonHint), qPrintable(w.objectName()));
        };
        shell::TUser_Form user(program->dm());
        check(user);
        shell::TGroup_Form groups(program->dm());
        check(groups);
        // The About box is built from the data module's database path, the same value aboutBox
        // expects it to show.
        shell::TAbout_Form about(program->dm().DBPath);
        check(about);
        // The About box shows the program's own icon at a readable size.
        const QLabel* picture = about.findChild<QLabel*>("Picture_Image");
        QVERIFY(picture);
        QVERIFY(picture->pixmap().width() >= 48);
    }

    void helpItems() {
        form = shell::CreateMainForm(program->dm(), false);
        // Recording is switched on and the list cleared, so only the two triggers below are
        // counted; recording is switched off before the comparison.
        platform::recordShellOpens(true);
        platform::recordedShellOpens().clear();
        form->Help->trigger();
        form->InternetHelp->trigger();
        const QStringList opened = platform::recordedShellOpens();
        platform::recordShellOpens(false);
        // Help opens the help file from the program folder, and InternetHelp opens kMakerWebSite;
        // both are available to a user.
        QCOMPARE(opened,
                 (QStringList{program->env.programFolder() + QStringLiteral("/Zarvelin.chm"),
                              shell::kMakerWebSite}));
    }

    void aboutBox() {
        form = shell::CreateMainForm(program->dm(), false);
        QStringList shown;
        // The handler copies the dialog's title and labels, then closes it with Return.
        driver->on<shell::TAbout_Form>([&shown](shell::TAbout_Form& about) {
            shown = {about.windowTitle(), about.ProductName_Label->text(),
                     about.Version_Label->text(), about.DBPath_Label->text()};
            QTest::keyClick(&about, Qt::Key_Return);
        });
        form->About->trigger();
        QCOMPARE(shown, (QStringList{"О программе", "Зарвелин", "Версия " + shell::kProductVersion,
                                     program->dm().DBPath}));
        // The database path comes from the session's location when the program runs on a server,
        // and otherwise from the DB folder inside the program folder.
        QCOMPARE(program->dm().DBPath, program->onServer() ? program->dm().Norvex_Session.location()
                                                           : program->env.programFolder() + "/DB/");
        // The product version must be four dot-separated numbers.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(shell::kProductVersion)
                    .hasMatch());
    }

private:
    // Created in init and destroyed in cleanup for each test.
    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<TKShell_Form> form;
    // Answers the modal dialogs the form opens, using handlers registered with on<T> for each
    // dialog type.
    std::unique_ptr<testsupport::ModalDriver> driver;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestKShellForm)
#include "tst_kshellform.moc"
