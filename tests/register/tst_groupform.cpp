/*
 * Tests the group dialog through a ModalDriver. Each test seeds the GROUP table and queues answers
 * for input and message boxes in a DialogRecorder. It then registers a callback that acts on the
 * TGroup_Form while it is shown modally, and calls ShowGroupForm. Everything must be queued before
 * ShowGroupForm, because the dialog runs modally and only the callback can act inside it.
 * Afterwards the tests check the stored names through storedGroups and the recorded boxes.
 */
#include <QPushButton>

#include "fixture.h"
#include "register/groupform.h"
#include "support/testmain.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"

using shell::TGroup_Form;

namespace {

QStringList storedGroups(core::TNorvex_DataModule& dm) {
    // Orders by ID_GROUP, that is by insertion, unlike the dialog, which orders by name. A rename
    // therefore keeps its place in the expected lists.
    QSqlQuery q =
        dm.Norvex_Session.prepare(QStringLiteral("select NAME from GROUP order by ID_GROUP"));
    dm.Norvex_Session.run(q);
    QStringList names;
    while (q.next()) names.append(q.value(0).toString());
    return names;
}

}  // namespace

class TestGroupForm : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        driver = std::make_unique<testsupport::ModalDriver>();
        program->chooseNewDatabase(QStringLiteral("Школа"));
    }
    // The driver goes first, before the program it drives.
    void cleanup() {
        driver.reset();
        program.reset();
    }

    void dialogShowsTheGroupsByName() {
        // Inserts the names out of order. The expected order puts "а-класс" before "Вторая", so
        // the dialog's ordering by name ignores letter case.
        for (const char* name : {"Вторая", "Первая", "а-класс"})
            program->dm().Norvex_Session.execute(
                QStringLiteral("insert into GROUP (NAME) values (%1)")
                    .arg(store::sqlQuote(QString::fromUtf8(name))));
        QStringList shown;
        QString title;
        bool okHasFocus = false;
        driver->on<TGroup_Form>([&](TGroup_Form& g) {
            title = g.windowTitle();
            for (int row = 0; row < g.Group_DBGrid->model()->rowCount(); ++row)
                shown.append(g.Group_DBGrid->model()->index(row, 0).data().toString());
            okHasFocus = g.focusWidget() == g.Ok_But;
            // Return closes the dialog through the focused OK button, after which the group table
            // is checked closed.
            QTest::keyClick(&g, Qt::Key_Return);
        });
        shell::ShowGroupForm(program->dm());
        QCOMPARE(title, QStringLiteral("Группы тестируемых"));
        QCOMPARE(shown, (QStringList{"а-класс", "Вторая", "Первая"}));
        QVERIFY(okHasFocus);
        QVERIFY(!program->dm().Group_Table.active());
    }

    // Each row: the answers typed into the input boxes, one after the other,
    // for add and then edit; what the table holds afterwards.
    void addAndRename_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("errors");
        using Answers = QList<std::optional<QString>>;
        // Quotes inside a name are stored as typed.
        QTest::newRow("add") << "Add_But" << Answers{QStringLiteral("9 'Б' класс")}
                             << QStringList{"Группа", "9 'Б' класс"} << 0;
        QTest::newRow("add cancelled")
            << "Add_But" << Answers{std::nullopt} << QStringList{"Группа"} << 0;
        // An empty name on add is dropped silently. An empty rename, by contrast, reaches the
        // table and produces one "Ошибка".
        QTest::newRow("add empty") << "Add_But" << Answers{QString()} << QStringList{"Группа"} << 0;
        // 160 characters are stored as the first 150.
        QTest::newRow("add cut at 150") << "Add_But" << Answers{QString(160, QChar(u'Ж'))}
                                        << QStringList{"Группа", QString(150, QChar(u'Ж'))} << 0;
        QTest::newRow("rename") << "Edit_But" << Answers{QStringLiteral("Кружок")}
                                << QStringList{"Кружок"} << 0;
        // A rename that only changes letter case is accepted.
        QTest::newRow("rename in another letter case")
            << "Edit_But" << Answers{QStringLiteral("ГРУППА")} << QStringList{"ГРУППА"} << 0;
        QTest::newRow("rename cancelled")
            << "Edit_But" << Answers{std::nullopt} << QStringList{"Группа"} << 0;
        QTest::newRow("rename to nothing is refused by the table")
            << "Edit_But" << Answers{QString()} << QStringList{"Группа"} << 1;
    }
    void addAndRename() {
        QFETCH(QString, button);
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(QStringList, stored);
        QFETCH(int, errors);
        program->dm().Norvex_Session.execute(
            QStringLiteral("insert into GROUP (NAME) values ('Группа')"));
        ui::DialogRecorder boxes;
        for (const auto& a : answers) boxes.queueInput(a);
        driver->on<TGroup_Form>([&](TGroup_Form& g) {
            // Finds the button by the object name given in the data row.
            QTest::mouseClick(g.findChild<QPushButton*>(button), Qt::LeftButton);
            // The list shows the table as it is now.
            QCOMPARE(g.Group_DBGrid->model()->rowCount(), stored.size());
            g.accept();
        });
        shell::ShowGroupForm(program->dm());
        QCOMPARE(storedGroups(program->dm()), stored);
        QCOMPARE(boxes.count(), errors);
        if (errors) QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
        // Every row opens exactly one input box. On edit, that box is prefilled with the current
        // name.
        QCOMPARE(boxes.inputs().size(), 1);
        const bool add = button == QLatin1String("Add_But");
        QCOMPARE(boxes.inputs()[0].title, add ? QStringLiteral("Добавить группу")
                                              : QStringLiteral("Изменить название группы"));
        QCOMPARE(boxes.inputs()[0].prompt, QStringLiteral("Группа"));
        QCOMPARE(boxes.inputs()[0].defaultText, add ? QString() : QStringLiteral("Группа"));
    }

    void renameTheRowDoubleClicked() {
        for (const char* name : {"А", "Б", "В"})
            program->dm().Norvex_Session.execute(
                QStringLiteral("insert into GROUP (NAME) values (%1)")
                    .arg(store::sqlQuote(QString::fromUtf8(name))));
        ui::DialogRecorder boxes;
        boxes.queueInput(QStringLiteral("Б2"));
        driver->on<TGroup_Form>([&](TGroup_Form& g) {
            // Row 1 in name order is "Б". A click selects it first, then the double-click opens
            // the rename box, which receives the queued "Б2".
            const QRect cell = g.Group_DBGrid->visualRect(g.Group_DBGrid->model()->index(1, 0));
            QTest::mouseClick(g.Group_DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(g.Group_DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
            g.accept();
        });
        shell::ShowGroupForm(program->dm());
        QCOMPARE(storedGroups(program->dm()), (QStringList{"А", "Б2", "В"}));
    }

    void deletion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("yes") << int(ui::Yes) << QStringList{"Вторая"};
        QTest::newRow("no") << int(ui::No) << QStringList{"Первая", "Вторая"};
    }
    void deletion() {
        QFETCH(int, answer);
        QFETCH(QStringList, stored);
        core::TNorvex_DataModule& dm = program->dm();
        dm.Norvex_Session.execute(QStringLiteral("insert into GROUP (NAME) values ('Первая')"));
        dm.Norvex_Session.execute(QStringLiteral("insert into GROUP (NAME) values ('Вторая')"));
        program->addSubject(QStringLiteral("Иванов"), 20, QStringLiteral("М"),
                            QStringLiteral("Первая"));
        ui::DialogRecorder boxes;
        boxes.queueAnswer(answer);
        driver->on<TGroup_Form>([](TGroup_Form& g) {
            g.Group_DBGrid->setCurrentIndex(
                g.Group_DBGrid->model()->index(1, 0));  // "Первая" (by name)
            QTest::mouseClick(g.Del_But, Qt::LeftButton);
            g.accept();
        });
        shell::ShowGroupForm(program->dm());
        // The confirmation is the only box, and its default is No.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Подтверждение удаления"));
        QCOMPARE(boxes.last().text, QStringLiteral("Вы действительно хотите удалить группу?"));
        QCOMPARE(boxes.last().icon, ui::MsgIcon::Question);
        QCOMPARE(boxes.last().buttons, (QList<int>{ui::Yes, ui::No}));
        QCOMPARE(boxes.last().defaultButton, int(ui::No));
        QCOMPARE(storedGroups(dm), stored);
        // The subject keeps the name of its group.
        dm.ReopenSubjectList();
        QCOMPARE(dm.User_Query.asString(QStringLiteral("GROUP")), QStringLiteral("Первая"));
    }

    void deletingInAnEmptyListIsRefused() {
        ui::DialogRecorder boxes;
        boxes.queueAnswer(ui::Yes);
        // With the table empty, Delete produces two boxes, the last an error, and the queued Yes
        // deletes nothing.
        driver->on<TGroup_Form>([](TGroup_Form& g) {
            QTest::mouseClick(g.Del_But, Qt::LeftButton);
            g.accept();
        });
        shell::ShowGroupForm(program->dm());
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
    }

    // A name that cannot be stored is refused, naming the field, and asked
    // for again with the text as typed; a cancel then stores nothing.
    void controlCharactersAreAskedAgain_data() {
        // An empty second answer is queued as a cancel.
        QTest::addColumn<QString>("second");  // "" = cancelled
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("corrected") << "7 Б" << QStringList{"7 Б"};
        QTest::newRow("cancelled") << "" << QStringList{};
    }
    void controlCharactersAreAskedAgain() {
        QFETCH(QString, second);
        QFETCH(QStringList, stored);
        // The NUL is the second character, matching "позиции 2" in the warning.
        const QString typed = QString("7") + QChar(0) + "Б";
        ui::DialogRecorder boxes;
        boxes.queueInput(typed);
        boxes.queueInput(second.isEmpty() ? std::optional<QString>()
                                          : std::optional<QString>(second));
        driver->on<TGroup_Form>([](TGroup_Form& g) {
            QTest::mouseClick(g.Add_But, Qt::LeftButton);
            g.accept();
        });
        shell::ShowGroupForm(program->dm());
        // Only the warning is counted as a box; the second input box opens prefilled with the
        // rejected text.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Предупреждение"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral(
                     "Поле \"Группа\" содержит недопустимый управляющий символ (код U+0000) в "
                     "позиции 2. Удалите его и повторите ввод."));
        QCOMPARE(boxes.inputs().size(), 2);
        QCOMPARE(boxes.inputs()[1].defaultText, typed);
        QCOMPARE(storedGroups(program->dm()), stored);
    }

    // Names are cut after whole characters.
    void longNameIsCutAfterAWholeCharacter() {
        // A character outside the BMP, taking two UTF-16 units. 149 letters plus one such
        // character make 150 characters, so the second character is dropped whole. A cut at 150
        // units would have split the first one.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        ui::DialogRecorder boxes;
        boxes.queueInput(QString(149, u'г') + smile + smile);
        driver->on<TGroup_Form>([](TGroup_Form& g) {
            QTest::mouseClick(g.Add_But, Qt::LeftButton);
            g.accept();
        });
        shell::ShowGroupForm(program->dm());
        QCOMPARE(storedGroups(program->dm()), QStringList{QString(149, u'г') + smile});
    }

    // Another copy of the program changed the groups: the dialog opens with
    // the list as it is, and renaming a deleted group says so.
    void groupsChangedByAnotherCopy() {
        program->dm().Norvex_Session.execute(
            QStringLiteral("insert into GROUP (NAME) values ('Старая')"));
        // A second session on the same store, playing the other copy of the program.
        store::Session other;
        program->openOther(other);
        other.execute(QStringLiteral("insert into GROUP (NAME) values ('Новая')"));
        ui::DialogRecorder boxes;
        boxes.queueInput(QStringLiteral("Старая-2"));
        QStringList shown;
        driver->on<TGroup_Form>([&](TGroup_Form& g) {
            for (int r = 0; r < g.Group_DBGrid->model()->rowCount(); ++r)
                shown << g.Group_DBGrid->model()->index(r, 0).data().toString();
            // Row 1 in name order is "Старая". The other session deletes it while the dialog shows
            // it, so Edit finds the row gone and the grid shrinks to the one remaining group.
            g.Group_DBGrid->setCurrentIndex(g.Group_DBGrid->model()->index(1, 0));  // "Старая"
            other.execute(QStringLiteral("delete from GROUP where NAME = 'Старая'"));
            QTest::mouseClick(g.Edit_But, Qt::LeftButton);
            QCOMPARE(g.Group_DBGrid->model()->rowCount(), 1);
            g.accept();
        });
        shell::ShowGroupForm(program->dm());
        QCOMPARE(shown, (QStringList{"Новая", "Старая"}));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith("Запись была удалена или изменена другой программой"));
        QCOMPARE(storedGroups(program->dm()), QStringList{"Новая"});
    }

private:
    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<testsupport::ModalDriver> driver;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestGroupForm)
#include "tst_groupform.moc"
