/*
 * Drives the catalogue's windows the way a user does. Any user can open the occupation map, with
 * its filter for occupations in demand and its description viewer. The administrator's editor has
 * column sorting, an add and change dialog, deletion with a question, and description drop-downs.
 * Each slot registers handlers on the modal driver for the windows it expects, in the order they
 * will open, then triggers the action that opens the first one; finished() afterwards proves every
 * handler ran. The dialog recorder captures message boxes, and queued answers stand in for the
 * user's replies to them. Held file locks and rows deleted through the session show how the
 * windows report failures.
 */
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

#include "app/wiring.h"
#include "occupations/cataloguelist.h"
#include "occupations/ui/addoccupationform.h"
#include "occupations/ui/cataloguegrid.h"
#include "occupations/ui/descriptiondropdown.h"
#include "occupations/ui/listoccupationform.h"
#include "occupations/ui/occupationsform.h"
#include "occupations/ui/occupdescform.h"
#include "platform/registry.h"
#include "register/fixture.h"
#include "register/kshellform.h"
#include "results/catalogue.h"
#include "results/ui/occupationmapgrid.h"
#include "results/ui/resultform.h"
#include "support/filelock.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "support/widgets.h"
#include "ui/dialogs.h"
#include "ui/sortheader.h"

using occupations::CatalogueGrid;
using occupations::TAddOccupation_Form;
using occupations::TListOccupation_Form;
using occupations::TOccupations_Form;
using occupations::TOccupDesc_Form;

namespace {

// In the order they are added.
const QList<catalogue::Occupation> kCatalogue{
    {1, 1, "Продавец", true},
    {1, 2, "Психолог", false, "Помогает людям.\nВыслушивает."},
    {2, 1, "Слесарь", true, "Чинит машины."},
    {2, 2, "Конструктор"},
    {5, 2, "Агроном", true, "Растит хлеб."},
};

// The warning for a name another occupation already has, in any letter case. It is expected from
// the dialog after Apply as well as after OK.
const QString kTaken = QStringLiteral("Такая профессия уже добавлена! Повторите ввод.");

// The editor's rows as the grid shows them: "name|type|class|demand|description".
QStringList shownRows(const CatalogueGrid& grid) {
    // A cell with a check state, which is the demand column, is written as [x] or [ ]. Other cells
    // give their display text, so an occupation without a description ends in an empty field.
    const QAbstractItemModel* model = grid.model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QVariant check = index.data(Qt::CheckStateRole);
            cells.append(check.isValid() ? (check.toInt() == Qt::Checked ? "[x]" : "[ ]")
                                         : index.data().toString());
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

QModelIndex cellWithText(const QAbstractItemView& grid, const QString& text) {
    // Stops the run when no cell shows the text, so an invalid index never reaches a click or a
    // style check.
    const QModelIndex cell = testsupport::findCell(grid, text);
    if (!cell.isValid()) qFatal("no cell with this text");
    return cell;
}

void clickTitle(CatalogueGrid& grid, const QString& field, bool ctrl = false) {
    // The column is the field's place in CatalogueListFields. The click lands in the middle of
    // that header section. With ctrl it carries the Control modifier, which adds, turns or drops
    // one marker among several.
    const int column = int(occupations::CatalogueListFields().indexOf(field));
    QHeaderView* header = grid.horizontalHeader();
    const QPoint pos(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton,
                      ctrl ? Qt::ControlModifier : Qt::NoModifier, pos);
}

QString currentName(const core::TNorvex_DataModule& dm) {
    return dm.Occupations_Query.asString(QStringLiteral("Name_Occupation"));
}

QStringList actionNames(const QList<QAction*>& actions) {
    QStringList names;
    // Separators are written as "-" so a comparison also checks where they stand.
    for (const QAction* action : actions)
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

}  // namespace

// Each slot runs on its own program and database; the driver, the main form and the program are
// all rebuilt per slot.
class TestCatalogueForms : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        // A new database is chosen before the catalogue is overwritten, so each slot starts from
        // the same five occupations. The driver is created last.
        program->chooseNewDatabase(QStringLiteral("Школа"));
        catalogue::replace(dm(), kCatalogue);
        driver = std::make_unique<testsupport::ModalDriver>();
    }
    void cleanup() {
        // Released in the reverse order of creation: the driver first, then the main form, which
        // was built on the program's data module, then the program.
        driver.reset();
        mainForm.reset();
        program.reset();
    }

    // Every user opens the map from the main window: the whole catalogue,
    // the popular ones alone with the box, descriptions by double click.
    void mapViewerForEveryUser() {
        // Opened as an ordinary user, and the map's action is still enabled.
        openMainForm(false);
        QVERIFY(mainForm->ProfSee_Action->isEnabled());
        QStringList descriptions;
        driver->on<TListOccupation_Form>([&](TListOccupation_Form& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Карта профессий"));
            QCOMPARE(form.parentWidget(), mainForm.get());
            QCOMPARE(form.minimumSize(), QSize(760, 541));
            QCOMPARE(actionNames(form.ToolBar1->actions()), QStringList{"Close_Action"});
            QCOMPARE(form.IsPopular_CheckBox->text(),
                     QStringLiteral("Показать профессии, пользующиеся высоким и устойчивым "
                                    "спросом на рынке труда"));
            QVERIFY(form.IsPopular_CheckBox->font().bold());
            QVERIFY(!form.IsPopular_CheckBox->isChecked());
            QCOMPARE(form.Label1->text(),
                     QStringLiteral("Примечание:\n- Жирным шрифтом обозначены профессии, "
                                    "пользующиеся высоким и устойчивым спросом на рынке труда\n"
                                    "- Подчеркнутым шрифтом обозначены профессии, щелкнув по "
                                    "которым левой клавишей мыши дважды можно получить их "
                                    "подробные описания"));
            // The first column holds the type's label. Class 1 and class 2 occupations share a row
            // until one class runs out, and each type ends with a blank row.
            const QStringList whole{"1. Человек - человек|Продавец|Психолог",
                                    "||",
                                    "2. Человек - техника|Слесарь|Конструктор",
                                    "||",
                                    "5. Человек - природа||Агроном",
                                    "||"};
            QCOMPARE(catalogue::shownMapRows(dm()), whole);

            // The map's own query, and the box narrowing it to the popular;
            // the box waits while the map is rebuilt.
            QList<bool> enabledWhileReading;
            // The hook notes the box's state before every fetch. An empty note would mean nothing
            // was read at all, and a true would mean the box could be clicked while the map was
            // being rebuilt.
            dm().Norvex_Session.setBeforeFetchHookForTesting(
                [&] { enabledWhileReading.append(form.IsPopular_CheckBox->isEnabled()); });
            QTest::mouseClick(form.IsPopular_CheckBox, Qt::LeftButton);
            dm().Norvex_Session.setBeforeFetchHookForTesting({});
            QVERIFY(!enabledWhileReading.isEmpty());
            QVERIFY(!enabledWhileReading.contains(true));
            // The query is kept as a list of text parts. Checking the box fills the fourth part
            // with the filter and leaves the select, from and order by parts as they were.
            QCOMPARE(dm().ListOccupation_Query.sql(),
                     (QStringList{"select ID_Occupation, Name_Occupation, Type_Occupation, "
                                  "Class_Occupation, IsPopular, Description",
                                  "from Occupations", "", " where IsPopular = True",
                                  "order by Type_Occupation, Name_Occupation"}));
            QCOMPARE(catalogue::shownMapRows(dm()),
                     (QStringList{"1. Человек - человек|Продавец|", "||",
                                  "2. Человек - техника|Слесарь|", "||",
                                  "5. Человек - природа||Агроном", "||"}));
            QVERIFY(form.IsPopular_CheckBox->isEnabled());
            QTest::mouseClick(form.IsPopular_CheckBox, Qt::LeftButton);
            QCOMPARE(catalogue::shownMapRows(dm()), whole);

            // The look of the plain map: bold for demand, underlined for a
            // description, no marks of scores.
            const results::OccupationMapGrid& grid = *form.Occupation_DBGrid;
            // The four letters stand for bold, underline, background and foreground, in that
            // order. For example, Слесарь is in demand and has a description, so it reads bu--.
            const auto look = [&grid](const QString& text) {
                const QModelIndex cell = cellWithText(grid, text);
                const QFont font = cell.data(Qt::FontRole).value<QFont>();
                return QStringLiteral("%1%2%3%4")
                    .arg(font.bold() ? "b" : "-", font.underline() ? "u" : "-",
                         cell.data(Qt::BackgroundRole).isValid() ? "f" : "-",
                         cell.data(Qt::ForegroundRole).isValid() ? "c" : "-");
            };
            QCOMPARE(look(QStringLiteral("Слесарь")), QStringLiteral("bu--"));
            QCOMPARE(look(QStringLiteral("Продавец")), QStringLiteral("b---"));
            QCOMPARE(look(QStringLiteral("Психолог")), QStringLiteral("-u--"));
            QCOMPARE(look(QStringLiteral("Конструктор")), QStringLiteral("----"));

            // Without a description a double click does nothing.
            testsupport::doubleClickCell(*form.Occupation_DBGrid,
                                         cellWithText(grid, "Конструктор"));
            testsupport::doubleClickCell(*form.Occupation_DBGrid, cellWithText(grid, "Психолог"));
            testsupport::doubleClickCell(*form.Occupation_DBGrid, cellWithText(grid, "Агроном"));
            form.Close_Action->trigger();
        });
        // The viewer handlers are registered after the map's handler and before the trigger; they
        // run while the map's handler is still inside its double clicks.
        readDescriptions(2, descriptions);
        mainForm->ProfSee_Action->trigger();
        QVERIFY(driver->finished());
        QCOMPARE(descriptions, (QStringList{"Помогает людям.\nВыслушивает.", "Растит хлеб."}));
        verifyMapReleased();
        // One placement with the main window.
        const platform::RegistryKey key(platform::RegistryRoot::CurrentUser,
                                        QStringLiteral("SOFTWARE\\Kelmar\\Zarvelin"));
        // Closing the map leaves the main form's saved position under the program's current-user
        // registry key, so the map keeps no placement of its own.
        QVERIFY(key.valueExists(QStringLiteral("KShell_Form/NormPos")));
    }

    // A catalogue held by another program: the map cannot be built and
    // everything is released; a rebuild refused leaves the box enabled and
    // as the map shows it.
    void mapViewerFailures() {
        // Runs only where the catalogue is kept in table files, since the test locks a file.
        ZARVELIN_FILES_ONLY("another program's lock on a table file");
        dm().Norvex_Session.setLockRetry(1, 1);
        testsupport::FileLock lock(program->env.programFolder() +
                                   QStringLiteral("/DB/Occupations.DAT"));
        lock.take();
        // The map's first read fails on the held lock, so no window opens, and every table the map
        // uses is closed again.
        QVERIFY_THROWS_EXCEPTION(store::LockError, occupations::ShowOccupationMap(dm()));
        QCOMPARE(driver->stepsRun(), 0);
        verifyMapReleased();
        lock.release();

        ui::DialogRecorder recorder;
        driver->on<TListOccupation_Form>([&](TListOccupation_Form& form) {
            const QStringList before = catalogue::shownMapRows(dm());
            // With the map open, the lock makes the rebuild fail. An error box is shown, the box
            // is unchecked and enabled again, and the map rows stay as they were.
            lock.take();
            QTest::mouseClick(form.IsPopular_CheckBox, Qt::LeftButton);
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
            QVERIFY(form.IsPopular_CheckBox->isEnabled());
            QVERIFY(!form.IsPopular_CheckBox->isChecked());
            QCOMPARE(catalogue::shownMapRows(dm()), before);
            lock.release();
            QTest::mouseClick(form.IsPopular_CheckBox, Qt::LeftButton);
            QVERIFY(form.IsPopular_CheckBox->isChecked());
            // After the lock is released, the same click works. Each of the three types keeps one
            // occupation in demand, so there are three rows plus three blank rows: 6 in all.
            QCOMPARE(catalogue::shownMapRows(dm()).size(), 6);
            form.close();
        });
        occupations::ShowOccupationMap(dm());
        QVERIFY(driver->finished());
        verifyMapReleased();
    }

    // The administrator's editor: its columns, actions and menu, sorted by
    // type and name at first, then by the titles the user clicks; the
    // current occupation stays current.
    void editorColumnsAndSorting() {
        // Opened as administrator, so the editor's action is available.
        openMainForm(true);
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Редактирование профессиограмм"));
            QCOMPARE(form.parentWidget(), mainForm.get());
            QCOMPARE(form.minimumSize(), QSize(471, 492));
            QCOMPARE(actionNames(form.ToolBar1->actions()),
                     (QStringList{"Close_Action", "-", "NewRec_Action", "EditRec_Action",
                                  "DelRec_Action"}));
            QCOMPARE(actionNames(form.Occupations_PopupMenu->actions()),
                     (QStringList{"NewRec_Action", "EditRec_Action", "-", "DelRec_Action"}));
            // The popup's default action is a change, the same as Enter or Shift+Return on a row.
            QCOMPARE(form.Occupations_PopupMenu->defaultAction(), form.EditRec_Action);
            QCOMPARE(form.EditRec_Action->text(),
                     QStringLiteral("Изменить информацию о профессии..."));
            QStringList titles;
            for (int column = 0; column < 5; ++column)
                titles.append(form.Occupations_DBGrid->model()
                                  ->headerData(column, Qt::Horizontal)
                                  .toString());
            QCOMPARE(titles, (QStringList{"Название профессии", "Тип профессии", "Класс профессии",
                                          "Спрос на рынке труда", "Описание"}));
            CatalogueGrid& grid = *form.Occupations_DBGrid;
            // The editor opens sorted by type name and then name: type 5 first, then type 2, then
            // type 1. The first row is current.
            QCOMPARE(shownRows(grid),
                     (QStringList{"Агроном|Человек - природа|Творческие|[x]|Растит хлеб.",
                                  "Конструктор|Человек - техника|Творческие|[ ]|",
                                  "Слесарь|Человек - техника|Исполнительные|[x]|Чинит машины.",
                                  "Продавец|Человек - человек|Исполнительные|[x]|",
                                  "Психолог|Человек - человек|Творческие|[ ]|Помогает "
                                  "людям.\nВыслушивает."}));
            QCOMPARE(currentName(dm()), QStringLiteral("Агроном"));
            QCOMPARE(grid.currentIndex().row(), 0);

            // Продавец is made current here, so every step below can check that a change of order
            // keeps it current.
            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Продавец")));
            const auto check = [&](const char* step, const QString& clause) {
                QVERIFY2(dm().Occupations_Query.sql().last() == clause, step);
                QVERIFY2(grid.sortMarkers().sortList(occupations::CatalogueListFields()) ==
                             occupationsSortList(clause),
                         step);
                QVERIFY2(currentName(dm()) == QStringLiteral("Продавец"), step);
                QVERIFY2(grid.currentIndex().row() == dm().Occupations_Query.recNo(), step);
            };
            check("initial", " ORDER BY Name_TypeOccupation , Name_Occupation NOCASE");
            // The name was ascending, so a click turns it.
            clickTitle(grid, "Name_Occupation");
            check("name turned", " ORDER BY Name_Occupation DESC NOCASE");
            // A plain click on another title replaces all markers with that field, ascending.
            // Without a description, as for Конструктор, its text is empty.
            for (const QString& field : occupations::CatalogueListFields().mid(1)) {
                clickTitle(grid, field);
                check(qPrintable(field), " ORDER BY " + field + " NOCASE");
            }
            // Two plain clicks turn class to descending, and a ctrl click adds name behind it. A
            // ctrl click on an ascending marker turns it, and a ctrl click on a descending one
            // drops it. So ctrl on class leaves only name, and two ctrl clicks on name leave no
            // marker, with the fallback clause ordered by id.
            clickTitle(grid, "Class_Occupation");
            clickTitle(grid, "Class_Occupation");
            clickTitle(grid, "Name_Occupation", true);
            check("class turned, then name",
                  " ORDER BY Class_Occupation DESC , Name_Occupation NOCASE");
            // Class descending puts the creative class first: Агроном, Конструктор, Психолог.
            QCOMPARE(shownRows(grid).first(),
                     QStringLiteral("Агроном|Человек - природа|Творческие|[x]|Растит хлеб."));
            clickTitle(grid, "Class_Occupation", true);
            check("class left", " ORDER BY Name_Occupation NOCASE");
            clickTitle(grid, "Name_Occupation", true);
            clickTitle(grid, "Name_Occupation", true);
            check("no markers", " ORDER BY ID_Occupation");
            QCOMPARE(grid.sortMarkers().markedCount(), 0);
            QStringList names;
            for (const QString& row : shownRows(grid)) names.append(row.section('|', 0, 0));
            // With no markers, the rows stand in the order kCatalogue added them.
            QCOMPARE(names,
                     (QStringList{"Продавец", "Психолог", "Слесарь", "Конструктор", "Агроном"}));
            form.Close_Action->trigger();
        });
        mainForm->ProfEdit_Action->trigger();
        QVERIFY(driver->finished());
        // Closing the editor closes its list query and the types table.
        QVERIFY(!dm().Occupations_Query.active());
        QVERIFY(!dm().TypesOccupations_Table.active());
    }

    // Apply in a dialog that adds keeps adding; a name taken in another
    // letter case is refused; Cancel keeps what Apply saved.
    void addingWithApply() {
        ui::DialogRecorder recorder;
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            // The dialog opens inside this trigger and returns after Cancel. The current row is
            // then Токарь, the last occupation Apply saved.
            form.NewRec_Action->trigger();
            QCOMPARE(currentName(dm()), QStringLiteral("Токарь"));
            QCOMPARE(form.Occupations_DBGrid->currentIndex().row(), dm().Occupations_Query.recNo());
            form.close();
        });
        driver->on<TAddOccupation_Form>([&](TAddOccupation_Form& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавить профессию"));
            // -1 marks a new occupation, the same value EditOccupation is given for adding.
            QCOMPARE(dialog.EditedId, -1);
            QCOMPARE(dialog.PageControl1->currentWidget(), dialog.TabSheet1);
            verifyInitialControls(dialog);
            // Five type items, where item 4 is type 5. The combo texts have no spaces around the
            // dash, unlike the map's labels.
            QCOMPARE(dialog.TypeOccupation_ComboBox->count(), 5);
            QCOMPARE(dialog.TypeOccupation_ComboBox->itemText(4),
                     QStringLiteral("Человек-природа"));
            for (QPushButton* button :
                 {dialog.OK_Button, dialog.Apply_Button, dialog.Cancel_Button})
                QVERIFY(button->font().bold());
            QVERIFY(dialog.OK_Button->isDefault());

            fill(dialog, "Врач", "Человек-человек", 1, true, "Лечит.\nЛюдей.");
            // Apply saves, keeps the dialog open, clears every control for the next occupation,
            // and makes the saved one current.
            QTest::mouseClick(dialog.Apply_Button, Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            verifyInitialControls(dialog);
            QCOMPARE(currentName(dm()), QStringLiteral("Врач"));

            fill(dialog, "Токарь", "Человек-техника", 0, false, "");
            QTest::mouseClick(dialog.Apply_Button, Qt::LeftButton);
            verifyInitialControls(dialog);

            // ВРАЧ differs from the saved Врач only in case, so it is refused.
            fill(dialog, "ВРАЧ", "Человек-природа", 0, false, "");
            QTest::mouseClick(dialog.Apply_Button, Qt::LeftButton);
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Предупреждение"));
            QCOMPARE(recorder.last().text, kTaken);
            QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);
            // The warning belongs to the dialog. The typed text stays, and the focus returns to
            // the name.
            QCOMPARE(recorder.last().owner.data(), &dialog);
            QCOMPARE(dialog.Occupation_Edit->toPlainText(), QStringLiteral("ВРАЧ"));
            QCOMPARE(dialog.focusWidget(), dialog.Occupation_Edit);
            QTest::mouseClick(dialog.Cancel_Button, Qt::LeftButton);
        });
        // Opened directly, without the main form.
        occupations::ShowOccupationEditor(dm());
        QVERIFY(driver->finished());
        // Человек-человек is type 1 and class item 1 is class 2. Demand is stored as 1, and the
        // two typed lines come back joined by a line feed.
        QCOMPARE(storedRow("Врач"), QStringLiteral("Врач|1|2|1|Лечит.\nЛюдей."));
        QCOMPARE(storedRow("Токарь"), QStringLiteral("Токарь|2|1|0|"));
        QCOMPARE(storedNames().size(), kCatalogue.size() + 2);
        QVERIFY(!dm().Occupations_Table.active());
    }

    // Each refusal names its field: the warning, the page and the focus
    // there, the text as typed, nothing written.
    void refusalsFocusTheirField_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The columns are the typed name, the chosen type, where empty means none is chosen, the
        // description, the expected warning and the object name of the field that must get the
        // focus.
        QTest::newRow("empty name")
            << ""
            << "Человек-техника"
            << ""
            << "Поле \"Название профессии\" должно быть обязательно заполнено! Повторите ввод."
            << "Occupation_Edit";
        QTest::newRow("no type")
            << "Фрезеровщик"
            << ""
            << ""
            << "Тип профессии должен быть обязательно определен! Повторите ввод."
            << "TypeOccupation_ComboBox";
        QTest::newRow("taken in small letters") << "слесарь"
                                                << "Человек-техника"
                                                << "" << kTaken << "Occupation_Edit";
        // The length in the warning is counted in characters: 201 against the limit of 200.
        QTest::newRow("201 characters")
            << QString(201, QChar(u'ж')) << "Человек-техника"
            << ""
            << "Поле \"Название профессии\" может содержать не более 200 символов, а введено "
               "201. Сократите название и повторите ввод."
            << "Occupation_Edit";
        // Режет takes positions 1 to 5, so the bell character stands at position 6, counted from
        // 1.
        QTest::newRow("control character in the description")
            << "Фрезеровщик"
            << "Человек-техника" << QString("Режет\x07металл.")
            << "Поле \"Описание\" содержит недопустимый управляющий символ (код U+0007) в "
               "позиции 6. Удалите его и повторите ввод."
            << "Description_Memo";
    }
    void refusalsFocusTheirField() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ui::DialogRecorder recorder;
        driver->on<TAddOccupation_Form>([&](TAddOccupation_Form& dialog) {
            dialog.Occupation_Edit->setPlainText(name);
            if (!type.isEmpty()) fixture::choose(dialog.TypeOccupation_ComboBox, type);
            dialog.Description_Memo->setPlainText(description);
            // From the other page, so the move to the field's page shows.
            dialog.PageControl1->setCurrentWidget(focus == "Description_Memo" ? dialog.TabSheet1
                                                                              : dialog.TabSheet2);
            QTest::mouseClick(dialog.OK_Button, Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Предупреждение"));
            QCOMPARE(recorder.last().text, message);
            QCOMPARE(dialog.focusWidget()->objectName(), focus);
            // The page now shown holds the focused field.
            QVERIFY(dialog.PageControl1->currentWidget()->isAncestorOf(dialog.focusWidget()));
            QCOMPARE(dialog.Occupation_Edit->toPlainText(), name);
            QCOMPARE(dialog.Description_Memo->toPlainText(), description);
            dialog.reject();
        });
        // A refused OK keeps the dialog open. Only reject closes it, and then EditOccupation
        // returns Cancel and nothing is added.
        QCOMPARE(occupations::EditOccupation(dm(), -1), int(ui::Cancel));
        QVERIFY(driver->finished());
        QCOMPARE(storedNames().size(), kCatalogue.size());
    }

    // Enter in the list changes the current occupation; Apply keeps the
    // values in the dialog, OK saves and closes.
    void changingWithEnter() {
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Психолог")));
            form.Occupations_DBGrid->setFocus();
            // Shift+Return on a row opens the change dialog for the current occupation.
            QTest::keyClick(form.Occupations_DBGrid, Qt::Key_Return, Qt::ShiftModifier);
            QCOMPARE(currentName(dm()), QStringLiteral("Психолог-консультант"));
            form.close();
        });
        driver->on<TAddOccupation_Form>([&](TAddOccupation_Form& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Изменить информацию о профессии"));
            QCOMPARE(dialog.Occupation_Edit->toPlainText(), QStringLiteral("Психолог"));
            QCOMPARE(dialog.TypeOccupation_ComboBox->currentText(),
                     QStringLiteral("Человек-человек"));
            QCOMPARE(dialog.classItem(), 1);
            QVERIFY(!dialog.IsPopular_CheckBox->isChecked());
            QCOMPARE(dialog.Description_Memo->toPlainText(),
                     QStringLiteral("Помогает людям.\nВыслушивает."));
            // Its own name in capitals is no duplicate.
            dialog.Occupation_Edit->setPlainText(QStringLiteral("ПСИХОЛОГ"));
            // Apply in a change dialog saves but keeps the values shown, unlike adding, which
            // clears the controls.
            QTest::mouseClick(dialog.Apply_Button, Qt::LeftButton);
            QCOMPARE(storedRow("ПСИХОЛОГ"),
                     QStringLiteral("ПСИХОЛОГ|1|2|0|Помогает людям.\nВыслушивает."));
            QCOMPARE(dialog.Occupation_Edit->toPlainText(), QStringLiteral("ПСИХОЛОГ"));
            QCOMPARE(dialog.Description_Memo->toPlainText(),
                     QStringLiteral("Помогает людям.\nВыслушивает."));
            dialog.Occupation_Edit->setPlainText(QStringLiteral("Психолог-консультант"));
            // Class item 0 is stored as class 1.
            dialog.setClassItem(0);
            dialog.IsPopular_CheckBox->setChecked(true);
            // Enter in the name is OK.
            dialog.Occupation_Edit->setFocus();
            // Return in the name field presses OK, so the dialog saves and closes.
            QTest::keyClick(dialog.Occupation_Edit, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
        });
        occupations::ShowOccupationEditor(dm());
        QVERIFY(driver->finished());
        QCOMPARE(storedRow("Психолог-консультант"),
                 QStringLiteral("Психолог-консультант|1|1|1|Помогает людям.\nВыслушивает."));
        QCOMPARE(storedNames().size(), kCatalogue.size());
    }

    // Delete asks first, No being the default; the list lands on the row
    // above, or stays on its first row.
    void deletingFromTheEditor() {
        ui::DialogRecorder recorder;
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            // The answer is queued before the trigger, since the question is modal and is answered
            // from the queue.
            recorder.queueAnswer(ui::No);
            form.DelRec_Action->trigger();
            QCOMPARE(recorder.count(), 1);
            const ui::ShownMessage& question = recorder.last();
            QCOMPARE(question.title, QStringLiteral("Подтверждение удаления"));
            QCOMPARE(question.text, QStringLiteral("Вы действительно желаете удалить профессию?"));
            QCOMPARE(question.icon, ui::MsgIcon::Question);
            QCOMPARE(question.buttons, (QList<int>{ui::Yes, ui::No}));
            QCOMPARE(question.defaultButton, int(ui::No));
            QCOMPARE(question.owner.data(), &form);
            QCOMPARE(storedNames().size(), kCatalogue.size());
            // Answering No leaves every row, and the table stays closed.
            QVERIFY(!dm().Occupations_Table.active());

            // The first row: the list stays on its first row.
            recorder.queueAnswer(ui::Yes);
            // Агроном is the first row. After it goes, Конструктор moves up into row 0 and becomes
            // current.
            form.DelRec_Action->trigger();
            QVERIFY(!storedNames().contains(QStringLiteral("Агроном")));
            QCOMPARE(currentName(dm()), QStringLiteral("Конструктор"));
            QCOMPARE(form.Occupations_DBGrid->currentIndex().row(), 0);

            // Another row: the row above.
            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Продавец")));
            // After the first deletion the order is Конструктор, Слесарь, Продавец, Психолог.
            // Deleting Продавец in row 2 lands on Слесарь in row 1.
            recorder.queueAnswer(ui::Yes);
            // The popup's last action is the delete action, which the action list check above
            // shows.
            form.Occupations_PopupMenu->actions().last()->trigger();
            QCOMPARE(currentName(dm()), QStringLiteral("Слесарь"));
            QCOMPARE(form.Occupations_DBGrid->currentIndex().row(), 1);
            QVERIFY(!dm().Occupations_Table.active());
            form.close();
        });
        occupations::ShowOccupationEditor(dm());
        QVERIFY(driver->finished());
        // The three left, in the order they were added.
        QCOMPARE(storedNames(), (QStringList{"Психолог", "Слесарь", "Конструктор"}));
    }

    // With no occupation left, change, delete and Enter do nothing.
    void emptyCatalogue() {
        // The catalogue is emptied before the editor opens.
        catalogue::replace(dm(), {});
        ui::DialogRecorder recorder;
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            QCOMPARE(form.Occupations_DBGrid->model()->rowCount(), 0);
            form.EditRec_Action->trigger();
            form.DelRec_Action->trigger();
            form.Occupations_DBGrid->setFocus();
            // Key_Enter is the keypad key. With no row it opens nothing, just as change and delete
            // do.
            QTest::keyClick(form.Occupations_DBGrid, Qt::Key_Enter);
            QCOMPARE(recorder.count(), 0);
            form.close();
        });
        occupations::ShowOccupationEditor(dm());
        QVERIFY(driver->finished());
    }

    // A description is read whole from its cell's drop-down button.
    void descriptionDropsDown() {
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            CatalogueGrid& grid = *form.Occupations_DBGrid;
            // The larger window gives the description column room on screen, so the cell's
            // rectangle and its button lie inside the viewport.
            form.resize(900, 600);
            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Психолог")));
            const QModelIndex cell =
                grid.model()->index(dm().Occupations_Query.recNo(), grid.descriptionColumn());
            // The button's place is worked out by the delegate from the cell's rectangle, the same
            // way the delegate draws it.
            const QRect button =
                occupations::DescriptionCellDelegate::buttonRect(grid.visualRect(cell));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button.center());
            // The drop-down shows after the click has been handled, so the check retries until it
            // appears.
            QTRY_VERIFY(grid.dropDown() && grid.dropDown()->isVisible());
            QCOMPARE(grid.dropDown()->text()->toPlainText(),
                     QStringLiteral("Помогает людям.\nВыслушивает."));
            QVERIFY(grid.dropDown()->text()->isReadOnly());
            // Escape closes only the drop-down; the editor stays open.
            QTest::keyClick(grid.dropDown()->text(), Qt::Key_Escape);
            QTRY_VERIFY(!grid.dropDown()->isVisible());
            QVERIFY(form.isVisible());

            // Without a description there is no button to press.
            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Продавец")));
            const QModelIndex empty =
                grid.model()->index(dm().Occupations_Query.recNo(), grid.descriptionColumn());
            QTest::mouseClick(
                grid.viewport(), Qt::LeftButton, {},
                occupations::DescriptionCellDelegate::buttonRect(grid.visualRect(empty)).center());
            // The drop-down from the first click still exists, hidden, so the check reads it
            // safely and finds it hidden.
            QVERIFY(!grid.dropDown()->isVisible());
            form.close();
        });
        occupations::ShowOccupationEditor(dm());
        QVERIFY(driver->finished());
    }

    // A type table that is not the types 1 to 5 would hide occupations from
    // the list: the editor does not open.
    void editorRefusesADamagedTypeTable() {
        // Type 4 is removed from the types table, leaving 1, 2, 3 and 5.
        dm().Norvex_Session.execute(
            QStringLiteral("delete from TypesOccupations where ID_TypeOccupation = 4"));
        try {
            occupations::ShowOccupationEditor(dm());
            QFAIL("the editor opened");
        } catch (const platform::Error& e) {
            // The error names the type numbers still present.
            QVERIFY(e.message().contains(QStringLiteral("номера 1, 2, 3, 5")));
        }
        // No window opened, and both tables the editor opened are closed again.
        QCOMPARE(driver->stepsRun(), 0);
        QVERIFY(!dm().TypesOccupations_Table.active());
        QVERIFY(!dm().Occupations_Query.active());
    }

    // What the administrator changes reaches the map and a subject's
    // results: a cell emptied by a deletion shows empty and unmarked.
    void changesReachTheMapAndTheResults() {
        const int subject = program->addSubject(QStringLiteral("Иванова Анна"), 15, "Ж");
        // Interest: type 2 and the creative class best.
        dm().Norvex_Session.execute(QStringLiteral("update user set Res = %1 where ID_USER = %2")
                                        .arg(store::sqlQuote(catalogue::answersFor(
                                            dm(), {1, 6, 3, 2, 0, 2, 5}, {1, 1, 1, 1, 1, 1, 1})))
                                        .arg(subject));
        // The subject list is reread so the stored answers are seen by the results window.
        dm().ReopenSubjectList(subject);
        openMainForm(true);
        ui::DialogRecorder recorder;
        // Three windows open one after another from the main form's actions, and the handlers
        // below run in that order. In the editor, NewRec first adds Токарь through the dialog
        // handler. Then Конструктор, type 2's only creative occupation, is deleted.
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            form.NewRec_Action->trigger();
            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Конструктор")));
            recorder.queueAnswer(ui::Yes);
            form.DelRec_Action->trigger();
            form.close();
        });
        driver->on<TAddOccupation_Form>([&](TAddOccupation_Form& dialog) {
            fill(dialog, "Токарь", "Человек-техника", 0, true, "Точит детали.");
            QTest::mouseClick(dialog.OK_Button, Qt::LeftButton);
        });
        // Type 2 now has two class 1 occupations and none in class 2, so it takes two rows with an
        // empty second class cell.
        const QStringList changed{"1. Человек - человек|Продавец|Психолог",
                                  "||",
                                  "2. Человек - техника|Слесарь|",
                                  "|Токарь|",
                                  "||",
                                  "5. Человек - природа||Агроном",
                                  "||"};
        driver->on<TListOccupation_Form>([&](TListOccupation_Form& form) {
            QCOMPARE(catalogue::shownMapRows(dm()), changed);
            form.close();
        });
        driver->on<results::TResult_Form>([&](results::TResult_Form& form) {
            QCOMPARE(catalogue::shownMapRows(dm()), changed);
            const results::OccupationMapGrid& grid = *form.Occupation_DBGrid;
            const QModelIndex tokar = cellWithText(grid, QStringLiteral("Токарь"));
            // The two type 2 rows, Слесарь's and Токарь's, have an empty creative cell, and
            // neither cell carries a fill.
            for (const int row : {tokar.row() - 1, tokar.row()}) {
                const QModelIndex empty = grid.model()->index(row, 2);
                QVERIFY(empty.data().toString().isEmpty());
                QVERIFY(!empty.data(Qt::BackgroundRole).isValid());
            }
            // The best fit was type 2's one creative occupation, now gone:
            // nothing on the map has the interest fill.
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                for (const int column : {1, 2})
                    QVERIFY(!grid.model()->index(row, column).data(Qt::BackgroundRole).isValid());
            form.close();
        });
        mainForm->ProfEdit_Action->trigger();
        mainForm->ProfSee_Action->trigger();
        mainForm->Res_Action->trigger();
        QVERIFY(driver->finished());
        // The only message was the delete question; the add and both viewers raised none.
        QCOMPARE(recorder.count(), 1);
    }

    // An order the engine refuses (another program holds the catalogue) is
    // reported, and the markers go on showing the order the list was in.
    void refusedOrderKeepsTheMarkers() {
        // Runs only where the catalogue is kept in table files.
        ZARVELIN_FILES_ONLY("another program's lock on a table file");
        ui::DialogRecorder recorder;
        testsupport::FileLock lock(program->env.programFolder() +
                                   QStringLiteral("/DB/Occupations.DAT"));
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            CatalogueGrid& grid = *form.Occupations_DBGrid;
            const QStringList before =
                grid.sortMarkers().sortList(occupations::CatalogueListFields());
            dm().Norvex_Session.setLockRetry(1, 1);
            lock.take();
            // The refused order raises one error box, and the markers go back to the order the
            // list still shows.
            clickTitle(grid, "IsPopular");
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
            QCOMPARE(grid.sortMarkers().sortList(occupations::CatalogueListFields()), before);
            lock.release();
            // After the lock is released, the same click sorts by demand and rereads every row.
            clickTitle(grid, "IsPopular");
            QCOMPARE(dm().Occupations_Query.sql().last(),
                     QStringLiteral(" ORDER BY IsPopular NOCASE"));
            QCOMPARE(dm().Occupations_Query.recordCount(), kCatalogue.size());
            form.close();
        });
        occupations::ShowOccupationEditor(dm());
        QVERIFY(driver->finished());
    }

    // An occupation another copy of the program deleted is reported, and
    // nothing is written in its place: neither when the dialog would open
    // nor when it saves.
    void occupationDeletedElsewhere() {
        const auto deleteElsewhere = [this](const QString& name) {
            // The name is quoted as an SQL literal so a name with quotes would still match.
            dm().Norvex_Session.execute(
                QStringLiteral("delete from Occupations where Name_Occupation = %1")
                    .arg(store::sqlQuote(name)));
        };
        ui::DialogRecorder recorder;
        driver->on<TOccupations_Form>([&](TOccupations_Form& form) {
            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Слесарь")));
            deleteElsewhere(QStringLiteral("Слесарь"));
            // The change action finds the row gone before any dialog opens. It reports this,
            // rereads the list without the row, and leaves no row current.
            form.EditRec_Action->trigger();
            QCOMPARE(recorder.count(), 1);
            QVERIFY(recorder.last().text.startsWith(
                QStringLiteral("Запись была удалена или изменена другой программой")));
            QCOMPARE(dm().Occupations_Query.recordCount(), kCatalogue.size() - 1);
            QCOMPARE(dm().Occupations_Query.recNo(), -1);

            QVERIFY(dm().Occupations_Query.locate(QStringLiteral("Name_Occupation"),
                                                  QStringLiteral("Продавец")));
            // Продавец still exists, so this trigger opens the dialog, and the dialog handler
            // below runs inside it. The second message comes from that dialog's OK.
            form.EditRec_Action->trigger();
            QCOMPARE(recorder.count(), 2);
            QVERIFY(!dm().Occupations_Table.active());
            form.close();
        });
        driver->on<TAddOccupation_Form>([&](TAddOccupation_Form& dialog) {
            deleteElsewhere(QStringLiteral("Продавец"));
            dialog.Occupation_Edit->setPlainText(QStringLiteral("Продавец-кассир"));
            // The row is deleted while the dialog is open, so OK cannot save. It reports the loss,
            // closes the dialog, and writes nothing.
            QTest::mouseClick(dialog.OK_Button, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(recorder.last().owner.data(), &dialog);
            QVERIFY(recorder.last().text.startsWith(
                QStringLiteral("Запись была удалена или изменена другой программой")));
        });
        occupations::ShowOccupationEditor(dm());
        QVERIFY(driver->finished());
        // Neither Слесарь nor Продавец-кассир is stored. The three left keep the order they were
        // added in.
        QCOMPARE(storedNames(), (QStringList{"Психолог", "Конструктор", "Агроном"}));
    }

private:
    core::TNorvex_DataModule& dm() const { return program->dm(); }

    void openMainForm(bool isAdmin) {
        // The administrator flag is set on the program before the main form is created, and the
        // form is told the same value.
        program->app->Security.IsAdmin = isAdmin;
        mainForm = shell::CreateMainForm(dm(), isAdmin);
        ConnectMainForm(*mainForm, dm());
    }
    void readDescriptions(int count, QStringList& texts) {
        // Registers one handler per expected viewer. Each handler records the viewer's text and
        // closes it.
        for (int i = 0; i < count; ++i)
            driver->on<TOccupDesc_Form>([&texts](TOccupDesc_Form& viewer) {
                texts.append(viewer.Desc_Memo->toPlainText());
                viewer.close();
            });
    }
    void verifyMapReleased() {
        QVERIFY(!dm().ListOccupation_Query.active());
        QVERIFY(!dm().TypesOccupations_Table.active());
        QVERIFY(!dm().TempOccupation_Table.active());
        // The map's temporary table is dropped as well as closed.
        QVERIFY(!dm().TempOccupation_Table.exists());
    }
    static QStringList occupationsSortList(const QString& clause) {
        // Turns an ORDER BY clause into the markers it stands for. For example, " ORDER BY
        // Class_Occupation DESC , Name_Occupation NOCASE" gives Class_Occupation DESC and
        // Name_Occupation. The id fallback gives no markers.
        QString list = clause;
        list.remove(QStringLiteral(" ORDER BY "));
        list.remove(QStringLiteral(" NOCASE"));
        if (list == QLatin1String("ID_Occupation")) return {};
        return list.split(QStringLiteral(" , "));
    }
    static void verifyInitialControls(TAddOccupation_Form& dialog) {
        QVERIFY(dialog.Occupation_Edit->toPlainText().isEmpty());
        // A new or cleared dialog has no type chosen, the first class, no demand, and empty texts.
        QCOMPARE(dialog.TypeOccupation_ComboBox->currentIndex(), -1);
        QCOMPARE(dialog.classItem(), 0);
        QVERIFY(!dialog.IsPopular_CheckBox->isChecked());
        QVERIFY(dialog.Description_Memo->toPlainText().isEmpty());
    }
    // Types the values as a user does.
    static void fill(TAddOccupation_Form& dialog, const QString& name, const QString& type,
                     int classItem, bool popular, const QString& description) {
        dialog.Occupation_Edit->setFocus();
        testsupport::typeText(dialog.Occupation_Edit, name);
        fixture::choose(dialog.TypeOccupation_ComboBox, type);
        // The radio buttons are numbered from 1, so class item 0 clicks ClassOccupation_Radio1.
        QTest::mouseClick(dialog.findChild<QRadioButton*>(
                              QStringLiteral("ClassOccupation_Radio%1").arg(classItem + 1)),
                          Qt::LeftButton);
        if (popular) QTest::mouseClick(dialog.IsPopular_CheckBox, Qt::LeftButton);
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
        dialog.Description_Memo->setFocus();
        // The description is typed line by line with Return between. In the memo, Return makes a
        // new line, while in the name field it presses OK.
        const QStringList lines = description.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(dialog.Description_Memo, Qt::Key_Return);
            testsupport::typeText(dialog.Description_Memo, lines[i]);
        }
        // The dialog is left on the first page, where the name field is.
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet1);
    }
    QStringList storedNames() const { return catalogue::storedNames(dm()); }
    // "name|type|class|demand|description" of the stored occupation.
    QString storedRow(const QString& name) const {
        const auto rows = dm().Norvex_Session.fetchAll(
            QStringLiteral("SELECT Name_Occupation, Type_Occupation, Class_Occupation, "
                           "IsPopular, Description FROM Occupations WHERE Name_Occupation = :n"),
            {{QStringLiteral("n"), name}});
        // When not exactly one row matches, the count of rows comes back as text, so the
        // comparison shows it. A NULL description comes back as an empty field.
        if (rows.rows.size() != 1) return QStringLiteral("%1 rows").arg(rows.rows.size());
        QStringList values;
        for (const QVariant& v : rows.rows.front()) values.append(v.toString());
        return values.join(QLatin1Char('|'));
    }

    std::unique_ptr<fixture::Program> program;
    // Created in init and reset first in cleanup.
    std::unique_ptr<testsupport::ModalDriver> driver;
    // Only the slots that go through the main window create it.
    std::unique_ptr<shell::TKShell_Form> mainForm;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestCatalogueForms)
#include "tst_catalogueforms.moc"
