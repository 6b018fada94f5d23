#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include "app/wiring.h"
#include "catalogue.h"
#include "occupations/ui/occupdescform.h"
#include "platform/registry.h"
#include "register/fixture.h"
#include "register/kshellform.h"
#include "results/maptable.h"
#include "results/ui/occupationmapgrid.h"
#include "results/ui/resultform.h"
#include "support/filelock.h"
#include "support/testmain.h"
#include "support/widgets.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/twolevelheader.h"

using occupations::TOccupDesc_Form;
using results::TResult_Form;

namespace {

// Interest: types 2 and 4 best, performing class best. Ability: types 2
// and 5 best, both classes best.
const QList<int> kWant{1, 6, 3, 6, 0, 5, 2};
const QList<int> kCan{1, 4, 1, 1, 4, 3, 3};

const QList<catalogue::Occupation> kCatalogue{
    {1, 1, "Продавец", true},
    {1, 2, "Психолог"},
    {2, 1, "Слесарь", true, "Чинит машины."},
    {2, 1, "Токарь"},
    {2, 2, "Конструктор", true},
    {4, 1, "Актёр"},
    {4, 2, "Композитор", true},
    {5, 1, "Лесник"},
    {5, 2, "Агроном", true, "Растит хлеб."},
};

QStringList indicatorRows(TResult_Form& form) {
    QStringList rows;
    const QAbstractItemModel* model = form.Result_DBGrid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

QModelIndex mapCell(TResult_Form& form, const QString& text) {
    return testsupport::findCell(*form.Occupation_DBGrid, text);
}

void doubleClick(TResult_Form& form, const QModelIndex& index) {
    testsupport::doubleClickCell(*form.Occupation_DBGrid, index);
}

void clickTitle(TResult_Form& form, int column, bool upper = false) {
    auto* header = static_cast<ui::TwoLevelHeader*>(form.Result_DBGrid->horizontalHeader());
    const QRect rect = upper ? header->upperTitleRect(column) : header->lowerTitleRect(column);
    const QPoint pos(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     rect.center().y());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, pos);
}

}  // namespace

class TestResultForm : public QObject {
    Q_OBJECT

private slots:
    void init() {
        program = std::make_unique<fixture::Program>();
        program->startRun();
        program->app->Security.IsAdmin = true;
        program->chooseNewDatabase(QStringLiteral("Школа"));
        driver = std::make_unique<testsupport::ModalDriver>();
    }
    void cleanup() {
        driver.reset();
        program.reset();
    }

    // The conclusion chosen from the stored answers, with its lists.
    void conclusionOfStoredAnswers_data() {
        QTest::addColumn<QList<int>>("want");
        QTest::addColumn<QList<int>>("can");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("lists");
        QTest::newRow("1: all answers 0")
            << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0, 0, 0}
            << "Низкие оценки Ваших интересов и склонностей ко всем типам и классам профессий"
            << "Кроме того, Ваши оценки своих способностей не слишком различаются между собой.";
        QTest::newRow("2: flat interests, flat abilities")
            << QList<int>{5, 3, 4, 5, 3, 4, 5} << QList<int>{2, 2, 2, 2, 2, 2, 3}
            << "Низкая разница между оценками Ваших интересов и склонностей"
            << "Ваши оценки своих способностей также не слишком различаются между собой.";
        QTest::newRow("3: two best interest types")
            << QList<int>{2, 5, 3, 4, 5, 2, 5} << QList<int>{6, 6, 6, 6, 6, 6, 5}
            << "Вашим интересам и склонностям в наибольшей мере соответствуют"
            << "профессии типа \"Человек - техника\", \"Человек - природа\" \"Творческого\" "
               "класса. Познакомьтесь";
        QTest::newRow("4: low interests, abilities named")
            << QList<int>{4, 4, 4, 4, 4, 4, 4} << QList<int>{3, 1, 2, 1, 3, 1, 2}
            << "Низкие оценки Ваших интересов и склонностей"
            << "В Вашем случае это может быть профессия типа \"Человек - человек\", \"Человек - "
               "природа\" \"Творческого\" класса.";
        QTest::newRow("5: flat interests, abilities named")
            << QList<int>{7, 7, 7, 7, 7, 5, 5} << QList<int>{0, 9, 0, 0, 0, 9, 0}
            << "Низкая разница между оценками Ваших интересов и склонностей"
            << "это может быть профессия типа \"Человек - техника\" \"Исполнительного\" класса.";
        QTest::newRow("6: ties in types and classes")
            << QList<int>{1, 8, 3, 8, 0, 6, 6} << QList<int>{0, 0, 5, 0, 0, 0, 2}
            << "Вашим интересам и склонностям в наибольшей мере соответствуют"
            << "профессии типа \"Человек - техника\", \"Человек - художественный образ\" "
               "\"Исполнительного\", \"Творческого\" класса. Вашим представлениям о своих "
               "способностях наиболее соответствуют профессии типа \"Человек - знаковая "
               "система\" \"Творческого\" класса.";
    }
    void conclusionOfStoredAnswers() {
        QFETCH(QList<int>, want);
        QFETCH(QList<int>, can);
        QFETCH(QString, opening);
        QFETCH(QString, lists);
        openSubject(want, can);
        QString conclusion;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            QCOMPARE(form.PageControl1->currentIndex(), 0);
            conclusion = form.Zakl_RichEdit->toPlainText();
            QVERIFY(form.Zakl_RichEdit->isReadOnly());
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        QVERIFY2(conclusion.startsWith(opening), qPrintable(conclusion));
        QVERIFY2(conclusion.contains(lists), qPrintable(conclusion));
        QVERIFY(!conclusion.contains(QStringLiteral("%s")));
        verifyReleased();
    }

    void indicatorTableAndWindow() {
        openSubject({0, 12, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 11});
        driver->on<TResult_Form>([&](TResult_Form& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Результаты тестирования"));
            QVERIFY(form.width() >= 780 && form.height() >= 571);
            QCOMPARE(form.PageControl1->tabText(0),
                     QStringLiteral("Ваши профессиональные склонности и способности"));
            QCOMPARE(form.PageControl1->tabText(1), QStringLiteral("Рекомендуемые Вам профессии"));
            QCOMPARE(indicatorRows(form),
                     (QStringList{"Интересы и склонности (Я хочу)|0|12|3|4|5|6|7",
                                  "Представления о способностях (Я могу)|1|2|3|4|5|6|11"}));
            // The store's in-memory table behind it, for the report.
            QCOMPARE(form.Res_MemoryData.recordCount(), 2);
            QCOMPARE(form.Res_MemoryData.fields().size(), 8);
            QCOMPARE(form.MaxTypeWant, 12);
            QCOMPARE(form.MaxClassWant, 7);
            QCOMPARE(form.MaxTypeCan, 5);
            QCOMPARE(form.MaxClassCan, 11);
            // Every title shows whole in its column.
            auto* header = static_cast<ui::TwoLevelHeader*>(form.Result_DBGrid->horizontalHeader());
            for (int column = 0; column < 8; ++column) {
                const ui::ColumnTitle& title = header->titles()[column];
                const QString own = title.lower.isEmpty() ? title.upper : title.lower;
                QVERIFY2(header->titleFits(own, header->lowerTitleRect(column)), qPrintable(own));
            }
            QCOMPARE(header->upperTitleRect(1).width(),
                     header->lowerTitleRect(1).width() + header->lowerTitleRect(2).width() +
                         header->lowerTitleRect(3).width() + header->lowerTitleRect(4).width() +
                         header->lowerTitleRect(5).width());
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
    }

    // Each type and class title opens its own description, also after the
    // columns were moved; the other titles, the cells and a missing
    // description open nothing.
    void titlesOpenTheirDescriptions() {
        core::TNorvex_DataModule& dm = program->dm();
        for (int n = 1; n <= 7; ++n)
            dm.Norvex_Session.execute(
                QStringLiteral("update Descriptions set Desc = 'Описание %1' where ID_Desc = %1")
                    .arg(n));
        openSubject(kWant, kCan);
        QStringList shown;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            auto* header = form.Result_DBGrid->horizontalHeader();
            for (int column = 1; column <= 7; ++column) clickTitle(form, column);
            header->moveSection(7, 0);
            header->moveSection(1, 5);
            for (int column = 1; column <= 7; ++column) clickTitle(form, column);
            clickTitle(form, 0);
            clickTitle(form, 3, true);  // the shared "Тип профессий"
            const QModelIndex cell = form.Result_DBGrid->model()->index(0, 2);
            QTest::mouseDClick(form.Result_DBGrid->viewport(), Qt::LeftButton, {},
                               form.Result_DBGrid->visualRect(cell).center());
            dm.Norvex_Session.execute(QStringLiteral("delete from Descriptions where ID_Desc = 7"));
            dm.Descriptions_Table.refresh();
            clickTitle(form, 7);
            form.close();
        });
        readDescriptions(14, shown);
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
        const QStringList each{"Описание 1", "Описание 2", "Описание 3", "Описание 4",
                               "Описание 5", "Описание 6", "Описание 7"};
        QCOMPARE(shown, each + each);
    }

    // The map narrowed by every combination of the three boxes; unchecked
    // again, it holds the whole catalogue.
    void boxesNarrowTheMap_data() {
        QTest::addColumn<bool>("popular");
        QTest::addColumn<bool>("interest");
        QTest::addColumn<bool>("ability");
        QTest::addColumn<QStringList>("rows");
        const QString people = QStringLiteral("1. Человек - человек");
        const QString technique = QStringLiteral("2. Человек - техника");
        const QString art = QStringLiteral("4. Человек - художественный образ");
        const QString nature = QStringLiteral("5. Человек - природа");
        const QString gap = QStringLiteral("||");
        QTest::newRow("popular") << true << false << false
                                 << QStringList{people + "|Продавец|",
                                                gap,
                                                technique + "|Слесарь|Конструктор",
                                                gap,
                                                art + "||Композитор",
                                                gap,
                                                nature + "||Агроном",
                                                gap};
        QTest::newRow("interest") << false << true << false
                                  << QStringList{technique + "|Слесарь|", "|Токарь|", gap,
                                                 art + "|Актёр|", gap};
        QTest::newRow("ability") << false << false << true
                                 << QStringList{technique + "|Слесарь|Конструктор", "|Токарь|", gap,
                                                nature + "|Лесник|Агроном", gap};
        QTest::newRow("popular, interest")
            << true << true << false << QStringList{technique + "|Слесарь|", gap};
        QTest::newRow("popular, ability")
            << true << false << true
            << QStringList{technique + "|Слесарь|Конструктор", gap, nature + "||Агроном", gap};
        QTest::newRow("interest, ability")
            << false << true << true << QStringList{technique + "|Слесарь|", "|Токарь|", gap};
        QTest::newRow("all three")
            << true << true << true << QStringList{technique + "|Слесарь|", gap};
    }
    void boxesNarrowTheMap() {
        QFETCH(bool, popular);
        QFETCH(bool, interest);
        QFETCH(bool, ability);
        QFETCH(QStringList, rows);
        core::TNorvex_DataModule& dm = program->dm();
        catalogue::replace(dm, kCatalogue);
        openSubject(kWant, kCan);
        const QStringList whole{"1. Человек - человек|Продавец|Психолог",
                                "||",
                                "2. Человек - техника|Слесарь|Конструктор",
                                "|Токарь|",
                                "||",
                                "4. Человек - художественный образ|Актёр|Композитор",
                                "||",
                                "5. Человек - природа|Лесник|Агроном",
                                "||"};
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.PageControl1->setCurrentIndex(1);
            QCOMPARE(catalogue::shownMapRows(dm), whole);
            QList<QCheckBox*> clicked;
            for (const auto& [box, on] :
                 {std::pair{form.IsPopular_CheckBox, popular},
                  std::pair{form.IMay_CheckBox, interest}, std::pair{form.IWant_CheckBox, ability}})
                if (on) {
                    QVERIFY(!box->isChecked());
                    QTest::mouseClick(box, Qt::LeftButton);
                    clicked.append(box);
                }
            QCOMPARE(catalogue::shownMapRows(dm), rows);
            QCOMPARE(form.Occupation_DBGrid->model()->rowCount(), rows.size());
            for (QCheckBox* box : clicked) QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(catalogue::shownMapRows(dm), whole);
            form.close();
        });
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
    }

    // The marks agree with the scores on screen, whatever the boxes and
    // wherever the columns stand; double clicks open descriptions of
    // described occupations only.
    void marksAndDescriptionsOnTheMap() {
        core::TNorvex_DataModule& dm = program->dm();
        catalogue::replace(dm, kCatalogue);
        openSubject(kWant, kCan);
        QStringList shown;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.PageControl1->setCurrentIndex(1);
            results::OccupationMapGrid& grid = *form.Occupation_DBGrid;
            const auto marks = [&](const QString& name) {
                const QModelIndex index = mapCell(form, name);
                return grid.marksAt(index.row(), index.column());
            };
            const QMap<QString, results::CellMarks> expected{
                {"Слесарь", {true, true, true, true}},
                {"Токарь", {false, false, true, true}},
                {"Актёр", {false, false, true, false}},
                {"Конструктор", {false, true, false, true}},
                {"Агроном", {true, true, false, true}},
                {"Композитор", {false, true, false, false}},
                {"Психолог", {}}};
            const auto check = [&](bool popularOnly) {
                int checked = 0;
                for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                    if (popularOnly && !it.value().bold) {
                        QVERIFY(!mapCell(form, it.key()).isValid());
                        continue;
                    }
                    QCOMPARE(marks(it.key()), it.value());
                    ++checked;
                }
                QCOMPARE(checked, popularOnly ? 4 : 7);
            };
            check(false);
            QTest::mouseClick(form.IsPopular_CheckBox, Qt::LeftButton);
            check(true);
            QTest::mouseClick(form.IsPopular_CheckBox, Qt::LeftButton);
            grid.horizontalHeader()->moveSection(2, 0);
            check(false);
            doubleClick(form, mapCell(form, QStringLiteral("Слесарь")));
            doubleClick(form, mapCell(form, QStringLiteral("Токарь")));
            doubleClick(form, mapCell(form, QStringLiteral("2. Человек - техника")));
            doubleClick(form, mapCell(form, QStringLiteral("Агроном")));
            form.close();
        });
        readDescriptions(2, shown);
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
        QCOMPARE(shown, (QStringList{"Чинит машины.", "Растит хлеб."}));
    }

    // A map that cannot be rebuilt (another program holds the catalogue)
    // stays as it was, and so does the box.
    void failedRebuildKeepsTheBoxAsTheMap() {
        core::TNorvex_DataModule& dm = program->dm();
        catalogue::replace(dm, kCatalogue);
        openSubject(kWant, kCan);
        ui::DialogRecorder recorder;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            const QStringList before = catalogue::shownMapRows(dm);
            dm.Norvex_Session.setLockRetry(1, 1);
            testsupport::FileLock lock(program->env.programFolder() +
                                       QStringLiteral("/DB/Occupations.DAT"));
            lock.take();
            QTest::mouseClick(form.IMay_CheckBox, Qt::LeftButton);
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
            QVERIFY(!form.IMay_CheckBox->isChecked());
            QCOMPARE(catalogue::shownMapRows(dm), before);
            lock.release();
            QTest::mouseClick(form.IMay_CheckBox, Qt::LeftButton);
            QVERIFY(form.IMay_CheckBox->isChecked());
            QCOMPARE(catalogue::shownMapRows(dm).size(), 5);
            form.close();
        });
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
        verifyReleased();
    }

    void closing_data() {
        QTest::addColumn<bool>("isAdmin");
        QTest::newRow("administrator") << true;
        QTest::newRow("user") << false;
    }
    void closing() {
        QFETCH(bool, isAdmin);
        program->app->Security.IsAdmin = isAdmin;
        openSubject(kWant, kCan);
        ui::DialogRecorder recorder;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            if (!isAdmin) {
                // No keeps the window, however it was asked to close.
                recorder.queueAnswer(ui::No);
                form.Exit_Action->trigger();
                recorder.queueAnswer(ui::No);
                QTest::keyClick(&form, Qt::Key_Escape);
                recorder.queueAnswer(ui::No);
                form.close();
                QVERIFY(form.isVisible());
                QCOMPARE(recorder.count(), 3);
                const ui::ShownMessage& question = recorder.last();
                QCOMPARE(question.title,
                         QStringLiteral("Подтверждение окончания просмотра результатов"));
                QCOMPARE(question.text,
                         QStringLiteral(
                             "Если сейчас Вы закроете это окно, то повторно обратиться к своим "
                             "результатам  Вы сможете только с помощью администратора данной "
                             "программы. Вы действительно познакомились со своими результатами "
                             "и хотите выйти из программы?"));
                QCOMPARE(question.icon, ui::MsgIcon::Question);
                QCOMPARE(question.buttons, (QList<int>{ui::Yes, ui::No}));
                QCOMPARE(question.owner.data(), &form);
                recorder.queueAnswer(ui::Yes);
            }
            form.Exit_Action->trigger();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        QCOMPARE(recorder.count(), isAdmin ? 0 : 4);
        verifyReleased();
    }

    void placementComesBack() {
        openSubject(kWant, kCan);
        QRect placed;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            const QRect screen = form.screen()->availableGeometry();
            placed = QRect(screen.left(), screen.top() + 30, form.minimumWidth(),
                           form.minimumHeight() + 40);
            QVERIFY(screen.contains(placed));
            QVERIFY(form.geometry() != placed);
            form.setGeometry(placed);
            form.close();
        });
        driver->on<TResult_Form>([&](TResult_Form& form) {
            QCOMPARE(form.geometry(), placed);
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        const platform::RegistryKey key(platform::RegistryRoot::CurrentUser,
                                        QStringLiteral("SOFTWARE\\Kelmar\\Zarvelin"));
        QVERIFY(key.valueExists(QStringLiteral("Result_Form/NormPos")));
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
    }

    // From the main window's "Результаты...": the current subject's
    // results; nothing for a subject not yet tested.
    void mainWindowAction() {
        core::TNorvex_DataModule& dm = program->dm();
        openSubject(kWant, kCan);
        const int untested = program->addSubject(QStringLiteral("Яковлев Яков"), 15, "М");
        dm.ReopenSubjectList(subject);
        auto form = shell::CreateMainForm(dm, true);
        ConnectMainForm(*form, dm);
        ui::DialogRecorder recorder;
        // No list open, or nobody tested: nothing happens.
        dm.User_Query.close();
        form->Res_Action->trigger();
        dm.ReopenSubjectList(subject);
        dm.User_Query.locate(QStringLiteral("ID_USER"), untested);
        form->Res_Action->trigger();
        QCOMPARE(recorder.count(), 0);
        dm.User_Query.locate(QStringLiteral("ID_USER"), subject);
        driver->on<TResult_Form>([](TResult_Form& results) {
            QCOMPARE(results.parentWidget()->objectName(), QStringLiteral("KShell_Form"));
            results.close();
        });
        form->Res_Action->trigger();
        QVERIFY(driver->finished());
        QCOMPARE(recorder.count(), 0);

        // Answers the scoring refuses: its message, and no window.
        dm.Norvex_Session.execute(
            QStringLiteral("update user set Res = '7' || substr(Res, 2) where ID_USER = %1")
                .arg(subject));
        dm.ReopenSubjectList(subject);
        form->Res_Action->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QVERIFY2(recorder.last().text.startsWith(
                     QStringLiteral("Недопустимый символ \"7\" в позиции 1")),
                 qPrintable(recorder.last().text));
        verifyReleased();
    }

    void wrongCountWarnsAndShowsNothing() {
        core::TNorvex_DataModule& dm = program->dm();
        subject = program->addSubject(QStringLiteral("Петров Пётр"), 16, "М");
        setAnswers(QString(55, QLatin1Char('1')));
        ui::DialogRecorder recorder;
        results::Res_ActionExecute(dm);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка расчета"));
        QCOMPARE(recorder.last().text, QStringLiteral("Неверное количество ответов"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(driver->stepsRun(), 0);
        verifyReleased();
    }

    // The tables are closed and "occ" deleted when the catalogue cannot be read.
    void catalogueQueryFails() {
        core::TNorvex_DataModule& dm = program->dm();
        openSubject(kWant, kCan);
        // A map left by an earlier window, to see it go.
        results::PrepareMapTable(dm);
        dm.Norvex_Session.setLockRetry(1, 1);
        testsupport::FileLock lock(program->env.programFolder() +
                                   QStringLiteral("/DB/Occupations.DAT"));
        lock.take();
        QVERIFY_THROWS_EXCEPTION(store::LockError, results::Res_ActionExecute(dm));
        QCOMPARE(driver->stepsRun(), 0);
        verifyReleased();
    }

    // A type table that is not the types 1 to 5 in order would put the
    // occupations and the marks under the wrong types.
    void damagedTypeTableRefused() {
        core::TNorvex_DataModule& dm = program->dm();
        openSubject(kWant, kCan);
        dm.Norvex_Session.execute(
            QStringLiteral("delete from TypesOccupations where ID_TypeOccupation = 3"));
        try {
            results::Res_ActionExecute(dm);
            QFAIL("the window opened");
        } catch (const platform::Error& e) {
            QVERIFY(e.message().startsWith(
                QStringLiteral("Таблица типов профессий (файл TypesOccupations.dat) повреждена")));
            QVERIFY(e.message().contains(QStringLiteral("номера 1, 2, 4, 5")));
        }
        QCOMPARE(driver->stepsRun(), 0);
        verifyReleased();
    }

private:
    // The next viewers of descriptions: their texts, each closed after reading.
    void readDescriptions(int count, QStringList& texts) {
        for (int i = 0; i < count; ++i)
            driver->on<TOccupDesc_Form>([&texts](TOccupDesc_Form& viewer) {
                texts.append(viewer.Desc_Memo->toPlainText());
                viewer.close();
            });
    }
    void setAnswers(const QString& answers) {
        program->dm().Norvex_Session.execute(
            QStringLiteral("update user set Res = %1 where ID_USER = %2")
                .arg(store::sqlQuote(answers))
                .arg(subject));
        program->dm().ReopenSubjectList(subject);
    }
    // A subject with answers giving these scores, current in the list.
    void openSubject(const QList<int>& want, const QList<int>& can) {
        subject = program->addSubject(QStringLiteral("Иванова Анна"), 15, "Ж");
        setAnswers(catalogue::answersFor(program->dm(), want, can));
    }
    void verifyReleased() {
        core::TNorvex_DataModule& dm = program->dm();
        QVERIFY(!dm.Descriptions_Table.active());
        QVERIFY(!dm.ListOccupation_Query.active());
        QVERIFY(!dm.TypesOccupations_Table.active());
        QVERIFY(!dm.Questions_Table.active());
        QVERIFY(!dm.TempOccupation_Table.active());
        QVERIFY(!dm.TempOccupation_Table.exists());
        QVERIFY(!dm.Norvex_Session.memoryTableExists(QStringLiteral("res")));
    }

    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<testsupport::ModalDriver> driver;
    int subject = 0;
};

ZARVELIN_TEST_MAIN(TestResultForm)
#include "tst_resultform.moc"
