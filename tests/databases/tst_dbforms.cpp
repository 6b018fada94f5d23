#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "databases/adddbform.h"
#include "databases/dbform.h"
#include "store/quote.h"
#include "support/modaldriver.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "support/widgets.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"

using ui::MsgIcon;

using testsupport::child;
using testsupport::typeText;

class TestDBForms : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env_;
    std::unique_ptr<testsupport::TestStore> store_;
    std::unique_ptr<core::TKelmarApplication> app_;
    std::unique_ptr<core::TNorvex_DataModule> dm_;
    std::unique_ptr<testsupport::ModalDriver> driver_;
    QMap<QString, int> ids_;
    // How the current database was last set, as the main window hears it.
    QStringList announced_;

    core::TNorvex_DataModule& dm() { return *dm_; }
    int dbuser() { return dm().OpenDBId(); }

    // A database and one subject in it.
    void addDatabase(const QString& name) {
        store::Table& t = dm().DB_Table;
        t.append();
        t.setValue(QStringLiteral("NAME"), name);
        t.post();
        const int id = t.asInteger(QStringLiteral("ID_DB"));
        ids_[name] = id;
        dm().Norvex_Session.execute(
            QStringLiteral("insert into USER (ID_DBUSER, FIO) values (%1, %2)")
                .arg(QString::number(id), store::sqlQuote(QStringLiteral("Субъект ") + name)));
    }

    int subjectsOfName(const QString& name) {
        return int(
            dm().Norvex_Session.fetchAll("select ID_DB from DB where NAME = :n", {{"n", name}})
                .rows.size());
    }

    QStringList listedNames() {
        QStringList names;
        store::Table& t = dm().DB_Table;
        for (int r = 0; r < t.recordCount(); ++r)
            names << t.valueAt(r, t.fieldIndex(QStringLiteral("NAME"))).toString();
        return names;
    }

    int subjectsOf(int id) {
        store::Query q(
            dm().Norvex_Session, QStringLiteral("q"),
            {QStringLiteral("select count(*) as N from user where id_dbuser = %1").arg(id)});
        q.open();
        return q.value(0).toInt();
    }

    void selectRow(ui::DBGrid* grid, const QString& name) {
        grid->setCurrentIndex(grid->model()->index(int(listedNames().indexOf(name)), 0));
        QCOMPARE(dm().DB_Table.asString(QStringLiteral("NAME")), name);
    }

private slots:
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        env_ = std::make_unique<testsupport::TestEnvironment>();
        store_ = std::make_unique<testsupport::TestStore>();
        app_ = std::make_unique<core::TKelmarApplication>();
        dm_ = std::make_unique<core::TNorvex_DataModule>();
        dm_->App = app_.get();
        store_->open(*dm_);
        announced_.clear();
        connect(dm_.get(), &core::TNorvex_DataModule::currentDatabaseChanged, this,
                [this](core::CurrentDBSource source) {
                    announced_.append(
                        (source == core::CurrentDBSource::Chosen ? "chosen: " : "saved: ") +
                        dm().CurrentDBName);
                });
        driver_ = std::make_unique<testsupport::ModalDriver>();
        ids_.clear();
    }
    void cleanup() {
        driver_.reset();
        dm_.reset();
        app_.reset();
        store_.reset();
        env_.reset();
    }

    void chooserLayoutByRights_data() {
        QTest::addColumn<bool>("isAdmin");
        QTest::newRow("administrator") << true;
        QTest::newRow("user") << false;
    }
    void chooserLayoutByRights() {
        QFETCH(bool, isAdmin);
        addDatabase(QStringLiteral("Школа"));
        databases::TDB_Form form(dm(), isAdmin);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Выбор базы данных"));
        QCOMPARE(form.size(), QSize(400, 254));
        auto* grid = child<ui::DBGrid>(form, "DB_Grid");
        QCOMPARE(form.focusWidget(), grid);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QCOMPARE(grid->model()->columnCount(), 1);
        QCOMPARE(grid->columnWidth(0), 350);
        QCOMPARE(child<QToolButton>(form, "DBWork_Button")->isVisible(), isAdmin);
        QCOMPARE(grid->contextMenuPolicy(), isAdmin ? Qt::CustomContextMenu : Qt::NoContextMenu);
    }

    // Russian order whatever the insertion order; OK chooses the selected
    // row, sets the current database, the caption and opens its subjects.
    void okChoosesTheSelectedDatabase() {
        for (const char* n : {"школа 5", "Гимназия", "Школа 12", "арт-центр"})
            addDatabase(QString::fromUtf8(n));
        databases::TDB_Form form(dm(), false);
        form.show();
        QCOMPARE(listedNames(), (QStringList{"арт-центр", "Гимназия", "Школа 12", "школа 5"}));
        selectRow(child<ui::DBGrid>(form, "DB_Grid"), QStringLiteral("Школа 12"));

        child<QPushButton>(form, "OK_Button")->click();
        QCOMPARE(form.result(), 1);
        const int id = ids_.value(QStringLiteral("Школа 12"));
        QCOMPARE(dm().CurrentDBId, id);
        QCOMPARE(dm().CurrentDBName, QStringLiteral("Школа 12"));
        QCOMPARE(dbuser(), id);
        QCOMPARE(announced_, QStringList{"chosen: Школа 12"});
        QVERIFY(dm().User_Query.active());
        QCOMPARE(dm().User_Query.recordCount(), 1);
        QCOMPARE(dm().User_Query.asString(QStringLiteral("FIO")),
                 QStringLiteral("Субъект Школа 12"));
    }

    void doubleClickChooses() {
        addDatabase(QStringLiteral("Лицей"));
        addDatabase(QStringLiteral("Колледж"));
        databases::TDB_Form form(dm(), false);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* grid = child<ui::DBGrid>(form, "DB_Grid");
        selectRow(grid, QStringLiteral("Лицей"));
        const QRect cell = grid->visualRect(grid->currentIndex());
        // A double click as the system delivers it: a click, then the second press.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(form.result(), 1);
        QCOMPARE(dm().CurrentDBName, QStringLiteral("Лицей"));
    }

    // With no database only Cancel (and, for an administrator, Create) work.
    void emptyList() {
        databases::TDB_Form form(dm(), true);
        form.show();
        auto* ok = child<QPushButton>(form, "OK_Button");
        QVERIFY(!ok->isEnabled());
        QVERIFY(!child<QAction>(form, "EditDB")->isEnabled());
        QVERIFY(!child<QAction>(form, "DelDB")->isEnabled());
        QVERIFY(child<QAction>(form, "AddDB")->isEnabled());
        auto* grid = child<ui::DBGrid>(form, "DB_Grid");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(form.isVisible());
        QCOMPARE(dbuser(), 0);

        // A database appears: the commands follow the list.
        addDatabase(QStringLiteral("Новая"));
        QVERIFY(ok->isEnabled());
        QVERIFY(child<QAction>(form, "EditDB")->isEnabled());
        QVERIFY(child<QAction>(form, "DelDB")->isEnabled());

        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(form.result(), 2);
        QCOMPARE(dbuser(), 0);
    }

    void deletion() {
        addDatabase(QStringLiteral("Открытая"));
        addDatabase(QStringLiteral("Другая"));
        dm().CurrentDBId = ids_.value(QStringLiteral("Открытая"));
        dm().ReopenSubjectList();
        databases::TDB_Form form(dm(), true);
        form.show();
        auto* grid = child<ui::DBGrid>(form, "DB_Grid");
        auto* del = child<QAction>(form, "DelDB");
        ui::DialogRecorder recorder;

        selectRow(grid, QStringLiteral("Открытая"));
        del->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QCOMPARE(recorder.last().text, QStringLiteral("Не могу удалить открытую базу данных!"));
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
        QCOMPARE(recorder.last().buttons, QList<int>{ui::Ok});
        QCOMPARE(listedNames().size(), 2);

        selectRow(grid, QStringLiteral("Другая"));
        recorder.queueAnswer(ui::No);
        del->trigger();
        QCOMPARE(recorder.last().title, QStringLiteral("Подтверждение удаления"));
        QCOMPARE(recorder.last().text,
                 QStringLiteral("Вы действительно хотите удалить базу данных?"));
        QCOMPARE(recorder.last().icon, MsgIcon::Question);
        QCOMPARE(recorder.last().buttons, (QList<int>{ui::Yes, ui::No}));
        QCOMPARE(recorder.last().defaultButton, int(ui::No));
        QCOMPARE(listedNames().size(), 2);

        recorder.queueAnswer(ui::Yes);
        del->trigger();
        QCOMPARE(listedNames(), QStringList{"Открытая"});
        // Its subjects stay behind.
        QCOMPARE(subjectsOf(ids_.value(QStringLiteral("Другая"))), 1);
        QVERIFY(form.isVisible());
    }

    // The same name in another letter case is refused (Cyrillic included);
    // the test is made on the text as typed.
    void duplicateNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same") << "Школа" << true;
        QTest::newRow("upper case") << "ШКОЛА" << true;
        QTest::newRow("lower case") << "школа" << true;
        QTest::newRow("Latin") << "ГИМНАЗИЯ lyceum" << true;
        QTest::newRow("blanks make it differ") << " школа " << false;
        QTest::newRow("another") << "Школа 2" << false;
    }
    void duplicateNames() {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        addDatabase(QStringLiteral("Школа"));
        addDatabase(QStringLiteral("Гимназия Lyceum"));
        addDatabase(QStringLiteral("Акварель"));
        dm().DB_Table.first();  // "Акварель"
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Add"));
        dialog.show();
        auto* edit = child<QLineEdit>(dialog, "NameDB_Edit");
        typeText(edit, typed);
        ui::DialogRecorder recorder;
        child<QPushButton>(dialog, "OK_Button")->click();

        if (refused) {
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
            QCOMPARE(recorder.last().text,
                     QStringLiteral("База данных с таким именем уже существует!"));
            QCOMPARE(recorder.last().icon, MsgIcon::Error);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.focusWidget(), edit);
            QCOMPARE(edit->text(), typed);
            QCOMPARE(listedNames().size(), 3);
            // The list moves to the database of that name.
            QVERIFY(typed.compare(dm().DB_Table.asString(QStringLiteral("NAME")),
                                  Qt::CaseInsensitive) == 0);
            QCOMPARE(dbuser(), 0);
        } else {
            QCOMPARE(recorder.count(), 0);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(listedNames().size(), 4);
        }
    }

    // The name is stored clean; the new database becomes the current one.
    void createdDatabaseBecomesCurrent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Лицей 7"
                               << "Лицей 7";
        QTest::newRow("blanks and controls") << "  \tЛицей 7\x01 \n"
                                             << "Лицей 7";
        QTest::newRow("inner blanks kept") << " Лицей  №7 "
                                           << "Лицей  №7";
        QTest::newRow("only blanks") << "   "
                                     << "";
    }
    void createdDatabaseBecomesCurrent() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        addDatabase(QStringLiteral("Старая"));
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Add"));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Создать новую базу данных"));
        QCOMPARE(dialog.size(), QSize(359, 133));
        auto* edit = child<QLineEdit>(dialog, "NameDB_Edit");
        auto* ok = child<QPushButton>(dialog, "OK_Button");
        QCOMPARE(ok->text(), QStringLiteral("&ОК"));
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!ok->isEnabled());
        edit->setText(typed);
        QVERIFY(ok->isEnabled());
        ok->click();

        QVERIFY(!dialog.isVisible());
        const int id = dm().DB_Table.asInteger(QStringLiteral("ID_DB"));
        QCOMPARE(dm().DB_Table.asString(QStringLiteral("NAME")), stored);
        QVERIFY(id != ids_.value(QStringLiteral("Старая")));
        QCOMPARE(dm().CurrentDBId, id);
        QCOMPARE(dm().CurrentDBName, stored);
        QCOMPARE(dbuser(), id);
        QCOMPARE(announced_, QStringList{"saved: " + stored});
    }

    void emptyingTheNameDisablesOk() {
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Add"));
        dialog.show();
        auto* edit = child<QLineEdit>(dialog, "NameDB_Edit");
        typeText(edit, QStringLiteral("Я"));
        QVERIFY(child<QPushButton>(dialog, "OK_Button")->isEnabled());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!child<QPushButton>(dialog, "OK_Button")->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(listedNames().isEmpty());
    }

    // Renaming shows the old name, waits for a change and accepts the name
    // of another database.
    void renaming() {
        addDatabase(QStringLiteral("Первая"));
        addDatabase(QStringLiteral("Вторая"));
        dm().DB_Table.locate(QStringLiteral("NAME"), QStringLiteral("Первая"));
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Edit"));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Изменить данные о базе данных"));
        auto* edit = child<QLineEdit>(dialog, "NameDB_Edit");
        auto* ok = child<QPushButton>(dialog, "OK_Button");
        QCOMPARE(edit->text(), QStringLiteral("Первая"));
        QVERIFY(!ok->isEnabled());
        edit->setText(QStringLiteral("вторая "));
        ui::DialogRecorder recorder;
        ok->click();
        QCOMPARE(recorder.count(), 0);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(listedNames(), (QStringList{"вторая", "Вторая"}));
        QCOMPARE(dm().CurrentDBId, ids_.value(QStringLiteral("Первая")));
        QCOMPARE(dm().CurrentDBName, QStringLiteral("вторая"));
        QCOMPARE(announced_, QStringList{"saved: вторая"});
    }

    void cancelSavesNothing() {
        addDatabase(QStringLiteral("Первая"));
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Edit"));
        dialog.show();
        child<QLineEdit>(dialog, "NameDB_Edit")->setText(QStringLiteral("Другое"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(listedNames(), QStringList{"Первая"});
        QCOMPARE(dbuser(), 0);
        QVERIFY(announced_.isEmpty());
    }

    // Another copy of the program on the same DB folder changes the list:
    // the chooser shows the list as it is when it opens.
    void chooserReadsTheListWhenItOpens() {
        addDatabase(QStringLiteral("Старая"));
        addDatabase(QStringLiteral("Удалённая"));
        store::Session other;
        store_->open(other);
        other.execute("insert into DB (NAME) values ( 'Новая' )");
        other.execute("delete from DB where NAME = 'Удалённая'");
        databases::TDB_Form form(dm(), true);
        QCOMPARE(listedNames(), (QStringList{"Новая", "Старая"}));
    }

    // The name test asks the engine when the name is saved, so a name that
    // another copy stored meanwhile is refused and shown.
    void duplicateTestAsksTheEngine() {
        addDatabase(QStringLiteral("Лицей"));
        store::Session other;
        store_->open(other);
        other.execute("insert into DB (NAME) values ( 'Школа 5' )");
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Add"));
        dialog.show();
        typeText(child<QLineEdit>(dialog, "NameDB_Edit"), QStringLiteral("школа 5"));
        ui::DialogRecorder recorder;
        child<QPushButton>(dialog, "OK_Button")->click();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().text,
                 QStringLiteral("База данных с таким именем уже существует!"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(listedNames(), (QStringList{"Лицей", "Школа 5"}));
        QCOMPARE(dm().DB_Table.asString("NAME"), QStringLiteral("Школа 5"));
        QCOMPARE(subjectsOfName("школа 5"), 0);
    }

    // Renaming a database that another copy deleted: a clear message, the
    // list as it is now, and no other database made current.
    void renamingADeletedDatabase() {
        addDatabase(QStringLiteral("Первая"));
        addDatabase(QStringLiteral("Вторая"));
        addDatabase(QStringLiteral("Третья"));
        dm().SetCurrentDB(ids_.value("Первая"), "Первая", core::CurrentDBSource::Chosen);
        announced_.clear();
        databases::TDB_Form form(dm(), true);
        form.show();
        selectRow(child<ui::DBGrid>(form, "DB_Grid"), QStringLiteral("Вторая"));
        store::Session other;
        store_->open(other);
        other.execute("delete from DB where NAME = 'Вторая'");
        ui::DialogRecorder recorder;
        driver_->on<databases::TAddDB_Form>([](databases::TAddDB_Form& dialog) {
            auto* edit = child<QLineEdit>(dialog, "NameDB_Edit");
            edit->setText(QStringLiteral("Вторая-новая"));
            child<QPushButton>(dialog, "OK_Button")->click();
        });
        child<QAction>(form, "EditDB")->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QVERIFY2(
            recorder.last().text.startsWith("Запись была удалена или изменена другой программой"),
            qPrintable(recorder.last().text));
        QCOMPARE(listedNames(), (QStringList{"Первая", "Третья"}));
        QCOMPARE(dm().DB_Table.recNo(), -1);
        // Nothing stands highlighted in its place either.
        auto* grid = child<ui::DBGrid>(form, "DB_Grid");
        QVERIFY(grid->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(dm().CurrentDBId, ids_.value("Первая"));
        QVERIFY(announced_.isEmpty());
        QVERIFY(form.isVisible());
    }

    // Text that cannot be stored as typed is refused, naming the field; the
    // dialog keeps what was typed.
    void nameWithControlCharacters() {
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Add"));
        dialog.show();
        auto* edit = child<QLineEdit>(dialog, "NameDB_Edit");
        const QString typed = QString("Школа") + QChar(0) + "5";
        edit->setText(typed);
        ui::DialogRecorder recorder;
        child<QPushButton>(dialog, "OK_Button")->click();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(
            recorder.last().text,
            QStringLiteral("Поле \"Название базы данных\" содержит недопустимый управляющий символ "
                           "(код U+0000) в позиции 6. Удалите его и повторите ввод."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit->text(), typed);
        QVERIFY(listedNames().isEmpty());
    }

    // The 150-character limit counts whole characters: an emoji at the
    // limit is stored whole, and the stored text is valid for every reader.
    void emojiAtTheLimitIsStoredWhole() {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        databases::TAddDB_Form dialog(dm(), QStringLiteral("Add"));
        dialog.show();
        auto* edit = child<QLineEdit>(dialog, "NameDB_Edit");
        edit->setText(QString(149, u'ж') + smile + smile);
        QCOMPARE(edit->text(), QString(149, u'ж') + smile);
        child<QPushButton>(dialog, "OK_Button")->click();
        QVERIFY(!dialog.isVisible());
        store::Session other;
        store_->open(other);
        const store::FetchResult stored =
            other.fetchAll(store_->engine() == testsupport::Engine::Files
                               ? "select NAME, length(NAME), hex(NAME) from DB"
                               : "select NAME, length(NAME), upper(encode(convert_to(NAME, "
                                 "'UTF8'), 'hex')) from db",
                           {});
        QCOMPARE(stored.rows.front().value(0).toString(), QString(149, u'ж') + smile);
        QCOMPARE(stored.rows.front().value(1).toInt(), 150);
        QVERIFY(stored.rows.front().value(2).toString().endsWith("F09F9880"));
    }

    // Through the runners, modal, as the program calls them: a database
    // created from the chooser's menu is selected there, then chosen.
    void createFromTheChooser() {
        addDatabase(QStringLiteral("Ясли"));
        ui::DialogRecorder recorder;
        driver_->on<databases::TDB_Form>(
            [](databases::TDB_Form& chooser) { child<QAction>(chooser, "AddDB")->trigger(); });
        driver_->on<databases::TAddDB_Form>([](databases::TAddDB_Form& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Создать новую базу данных"));
            typeText(child<QLineEdit>(dialog, "NameDB_Edit"), QStringLiteral("Арбуз"));
            child<QPushButton>(dialog, "OK_Button")->click();
        });
        driver_->on<databases::TDB_Form>([this](databases::TDB_Form& chooser) {
            QCOMPARE(dm().DB_Table.asString(QStringLiteral("NAME")), QStringLiteral("Арбуз"));
            auto* grid = child<ui::DBGrid>(chooser, "DB_Grid");
            QCOMPARE(grid->currentIndex().row(), 0);
            child<QPushButton>(chooser, "OK_Button")->click();
        });
        QCOMPARE(databases::ShowDBForm(dm(), true), 1);
        QCOMPARE(dm().CurrentDBName, QStringLiteral("Арбуз"));
        QCOMPARE(announced_, (QStringList{"saved: Арбуз", "chosen: Арбуз"}));
        QCOMPARE(recorder.count(), 0);

        // A user cancels: 2, nothing changes.
        driver_->on<databases::TDB_Form>([](databases::TDB_Form& chooser) { chooser.close(); });
        QCOMPARE(databases::ShowDBForm(dm(), false), 2);
        QCOMPARE(dm().CurrentDBName, QStringLiteral("Арбуз"));
    }
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestDBForms)
#include "tst_dbforms.moc"
