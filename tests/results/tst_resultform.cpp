#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include "app/wiring.h"
#include "catalogue.h"
#include "occupations/ui/occupdescform.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/workbook/package.h"
#include "platform/workbook/workbooktesting.h"
#include "register/fixture.h"
#include "register/kshellform.h"
#include "results/maptable.h"
#include "results/ui/occupationmapgrid.h"
#include "results/ui/resultform.h"
#include "support/filelock.h"
#include "support/testmain.h"
#include "support/teststore.h"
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

// The whole catalogue's map.
const QStringList kWholeMap{"1. Человек - человек|Продавец|Психолог",
                            "||",
                            "2. Человек - техника|Слесарь|Конструктор",
                            "|Токарь|",
                            "||",
                            "4. Человек - художественный образ|Актёр|Композитор",
                            "||",
                            "5. Человек - природа|Лесник|Агроном",
                            "||"};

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
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        program->app->Security.IsAdmin = true;
        program->chooseNewDatabase(QStringLiteral("Школа"));
        workbooktesting::installTemplates(program->env.programFolder());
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
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.PageControl1->setCurrentIndex(1);
            QCOMPARE(catalogue::shownMapRows(dm), kWholeMap);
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
            QCOMPARE(catalogue::shownMapRows(dm), kWholeMap);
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
        ZARVELIN_FILES_ONLY("another program's lock on a table file");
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

    // "Экспорт в Excel": the particulars, the indicators, the conclusion and
    // the whole map in the workbook handed to the user.
    void exportWritesTheResult_data() {
        QTest::addColumn<bool>("particulars");
        QTest::newRow("every particular given") << true;
        QTest::newRow("age, group and date empty") << false;
    }
    void exportWritesTheResult() {
        QFETCH(bool, particulars);
        core::TNorvex_DataModule& dm = program->dm();
        catalogue::replace(dm, kCatalogue);
        openSubject(kWant, kCan);
        dm.Norvex_Session.execute(
            particulars
                ? QStringLiteral("update user set GROUP = '9 «А»', Date_Test = "
                                 "'05.03.2025' where ID_USER = %1")
                      .arg(subject)
                : QStringLiteral("update user set AGE = null where ID_USER = %1").arg(subject));
        dm.ReopenSubjectList(subject);
        workbooktesting::HandOverSandbox sandbox;
        ui::DialogRecorder recorder;
        QString conclusion;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            QVERIFY(form.Export_Action->isVisible());
            QVERIFY(form.ToolBar1->actions().contains(form.Export_Action));
            QCOMPARE(form.Export_Action->text(), QStringLiteral("Экспорт в Excel"));
            conclusion = form.Zakl_RichEdit->toPlainText();
            form.Export_Action->trigger();
            form.close();
        });
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
        QCOMPARE(recorder.count(), 0);
        QCOMPARE(platform::recordedShellOpens().size(), 1);
        const QString path = platform::recordedShellOpens().first();
        QVERIFY(path.startsWith(sandbox.folder()));
        const auto book = workbooktesting::readBack(path);
        QVERIFY(book);
        const QJsonObject cells = (*book)[QStringLiteral("cells")].toObject();
        const auto value = [&](const QString& name) {
            const QJsonObject c = cells[name].toObject();
            const QJsonValue v = c[QStringLiteral("v")];
            if (v.isNull() || v.isUndefined()) return QStringLiteral("-");
            if (v.isDouble()) return QStringLiteral("%1").arg(v.toInt());
            return v.toString() + QStringLiteral(" (") + c[QStringLiteral("t")].toString() + ")";
        };
        QCOMPARE(value("B5"), QStringLiteral("Иванова Анна (s)"));
        QCOMPARE(value("B6"), particulars ? QStringLiteral("9 «А» (s)") : QStringLiteral(" (s)"));
        QCOMPARE(value("B7"), QStringLiteral("Ж (s)"));
        QCOMPARE(value("B8"), particulars ? QStringLiteral("15") : QStringLiteral("0"));
        QCOMPARE(value("B9"),
                 particulars ? QStringLiteral("05.03.2025 (s)") : QStringLiteral(" (s)"));
        // The indicator block as numbers, B13:H14 and nothing beyond.
        QStringList indicators;
        for (const int r : {13, 14}) {
            QStringList line;
            for (const char* column : {"B", "C", "D", "E", "F", "G", "H", "I"})
                line << value(QString::fromLatin1(column) + QString::number(r));
            indicators << line.join(QLatin1Char(' '));
        }
        QCOMPARE(indicators, (QStringList{"1 6 3 6 0 5 2 -", "1 4 1 1 4 3 3 -"}));
        QCOMPARE(value("B15"), QStringLiteral("-"));
        QVERIFY(conclusion.startsWith(
            QStringLiteral("Вашим интересам и склонностям в наибольшей мере соответствуют")));
        QCOMPARE(value("A17"), conclusion + QStringLiteral(" (s)"));
        QCOMPARE(reportMap(*book, 11), kWholeMap + QStringList({"||", "Повар||"}));
    }

    // With boxes checked the report lists the whole catalogue; the window
    // shows its own map again, repainted and on its first row.
    void exportListsTheWholeCatalogue_data() {
        QTest::addColumn<bool>("popular");
        QTest::addColumn<bool>("interest");
        QTest::addColumn<int>("shownRows");
        QTest::newRow("no box") << false << false << 9;
        QTest::newRow("popular") << true << false << 8;
        QTest::newRow("popular, interest") << true << true << 2;
    }
    void exportListsTheWholeCatalogue() {
        QFETCH(bool, popular);
        QFETCH(bool, interest);
        QFETCH(int, shownRows);
        core::TNorvex_DataModule& dm = program->dm();
        catalogue::replace(dm, kCatalogue);
        openSubject(kWant, kCan);
        workbooktesting::HandOverSandbox sandbox;
        ui::DialogRecorder recorder;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.PageControl1->setCurrentIndex(1);
            if (popular) QTest::mouseClick(form.IsPopular_CheckBox, Qt::LeftButton);
            if (interest) QTest::mouseClick(form.IMay_CheckBox, Qt::LeftButton);
            const QStringList shown = catalogue::shownMapRows(dm);
            QCOMPARE(shown.size(), shownRows);
            dm.TempOccupation_Table.setRecNo(shownRows - 1);
            form.Export_Action->trigger();
            QCOMPARE(recorder.count(), 0);
            verifyMapShown(form, shown);
            form.close();
        });
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
        QCOMPARE(platform::recordedShellOpens().size(), 1);
        const auto book = workbooktesting::readBack(platform::recordedShellOpens().first());
        QVERIFY(book);
        QCOMPARE(reportMap(*book, 9), kWholeMap);
    }

    // However the report fails, the window shows the map its boxes select
    // and the map repaints; the error reaches the generic box.
    void failedExportRestoresTheMap_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("handedOver");
        QTest::newRow("template missing") << "missing"
                                          << "Не найден файл шаблона «" << 0;
        // Fails after the whole catalogue was laid into the map; what was
        // written still goes to the user.
        QTest::newRow("model row with a formula")
            << "formula"
            << "Автозаполнение невозможно: диапазон A37:H37 содержит формулы." << 1;
        QTest::newRow("no spreadsheet program")
            << "no program"
            << "Не удаётся открыть книгу: возможно, на компьютере нет программы для работы с "
               "электронными таблицами. Книга сохранена в файле «"
            << 1;
    }
    void failedExportRestoresTheMap() {
        QFETCH(QString, failure);
        QFETCH(QString, error);
        QFETCH(int, handedOver);
        core::TNorvex_DataModule& dm = program->dm();
        catalogue::replace(dm, kCatalogue);
        openSubject(kWant, kCan);
        workbooktesting::HandOverSandbox sandbox;
        const QString templateFile =
            program->env.programFolder() + QStringLiteral("/Templates/Zarvelin.xltx");
        if (failure == "missing") QVERIFY(QFile::remove(templateFile));
        if (failure == "formula") {
            using namespace platform::workbook;
            Package pkg = Package::readTemplate(templateFile);
            std::string* sheet = pkg.find("xl/worksheets/sheet1.xml");
            const std::string model = "<c r=\"D37\" s=\"8\"/>";
            QVERIFY(sheet && sheet->find(model) != std::string::npos);
            sheet->replace(sheet->find(model), model.size(),
                           "<c r=\"D37\" s=\"8\"><f>C37</f><v>0</v></c>");
            std::vector<OutputPart> parts;
            for (const auto& [name, bytes] : pkg.parts) parts.push_back({name, &bytes, nullptr});
            QVERIFY(QFile::remove(templateFile));
            writePackage(templateFile, parts);
        }
        if (failure == "no program") platform::failRecordedShellOpens(true);
        ui::DialogRecorder recorder;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.PageControl1->setCurrentIndex(1);
            QTest::mouseClick(form.IMay_CheckBox, Qt::LeftButton);
            const QStringList shown = catalogue::shownMapRows(dm);
            QCOMPARE(shown.size(), 5);
            form.Export_Action->trigger();
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
            QVERIFY2(recorder.last().text.startsWith(error), qPrintable(recorder.last().text));
            verifyMapShown(form, shown);
            // The window goes on working.
            QTest::mouseClick(form.IMay_CheckBox, Qt::LeftButton);
            QCOMPARE(catalogue::shownMapRows(dm), kWholeMap);
            form.close();
        });
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
        QCOMPARE(platform::recordedShellOpens().size(), handedOver);
        if (failure == "no program") {
            const QString path = platform::recordedShellOpens().first();
            QVERIFY(QFileInfo::exists(path));
            QVERIFY(recorder.last().text.contains(QDir::toNativeSeparators(path)));
        }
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
        ZARVELIN_FILES_ONLY("another program's lock on a table file");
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
    // The map rows of a report's workbook, from row 37, as "A|C|F".
    static QStringList reportMap(const QJsonObject& book, int rows) {
        const QJsonObject cells = book[QStringLiteral("cells")].toObject();
        QStringList result;
        for (int r = 37; r < 37 + rows; ++r) {
            QStringList line;
            for (const char* column : {"A", "C", "F"})
                line << cells[QString::fromLatin1(column) + QString::number(r)]
                            .toObject()[QStringLiteral("v")]
                            .toString();
            result << line.join(QLatin1Char('|'));
        }
        return result;
    }
    // The window's map as its boxes select it, told to the grid, on its first row.
    void verifyMapShown(TResult_Form& form, const QStringList& rows) {
        const store::Table& occ = program->dm().TempOccupation_Table;
        QCOMPARE(catalogue::shownMapRows(program->dm()), rows);
        QVERIFY(!occ.controlsDisabled());
        QCOMPARE(form.Occupation_DBGrid->model()->rowCount(), rows.size());
        QCOMPARE(occ.recNo(), 0);
        QCOMPARE(form.Occupation_DBGrid->currentIndex().row(), 0);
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

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestResultForm)
#include "tst_resultform.moc"
