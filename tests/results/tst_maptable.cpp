#include <QSignalSpy>
#include <QTest>

#include "catalogue.h"
#include "register/fixture.h"
#include "results/indicators.h"
#include "results/mapfilter.h"
#include "results/mapmarks.h"
#include "results/maptable.h"
#include "results/typetable.h"
#include "store/datasetmodel.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "testing/scorefixture.h"

using results::CellMarks;
using results::MapCell;
using results::MapFilter;
using results::MapOccupation;
using results::MapRow;
using results::MapType;

Q_DECLARE_METATYPE(QList<MapType>)
Q_DECLARE_METATYPE(QList<MapOccupation>)
Q_DECLARE_METATYPE(QList<MapRow>)
Q_DECLARE_METATYPE(MapCell)
Q_DECLARE_METATYPE(CellMarks)
Q_DECLARE_METATYPE(QList<int>)

namespace {

const QString kPeople = QStringLiteral("Человек - человек");
const QString kTechnique = QStringLiteral("Человек - техника");
const QString kSigns = QStringLiteral("Человек - знаковая система");
const QString kArt = QStringLiteral("Человек - художественный образ");

MapRow row(int typeId, const QString& label, const QString& class1, const QString& class2,
           bool isRow = true) {
    MapRow r;
    r.typeId = typeId;
    r.typeLabel = label;
    r.class1 = class1;
    r.class2 = class2;
    r.isRow = isRow;
    return r;
}

MapRow separator() {
    return row(-1, {}, {}, {});
}

MapOccupation occupation(int type, int klass, const QString& name) {
    return {type, klass, name, {}, false};
}

// The rows of "occ" as they stand, shown or not.
QList<MapRow> rowsOf(store::Dataset& occ) {
    QList<MapRow> rows;
    for (int i = 0; i < occ.recordCount(); ++i) {
        const auto v = [&](const char* field) {
            return occ.valueAt(i, occ.fieldIndex(QString::fromLatin1(field)));
        };
        MapRow r;
        r.typeId = v("ID_TypeOccupation").toInt();
        r.typeLabel = v("Type_Occupation").toString();
        r.class1 = v("Class_1").toString();
        r.class2 = v("Class_2").toString();
        r.desc1 = v("Desc_1").toString();
        r.desc2 = v("Desc_2").toString();
        r.pop1 = v("IsPop_1").toInt() != 0;
        r.pop2 = v("IsPop_2").toInt() != 0;
        r.isRow = v("IsRow").toInt() != 0;
        rows.append(r);
    }
    return rows;
}

// Interest: types 2 and 4 best, the performing class best. Ability: types 1
// and 5 best, both classes best.
testing::TScores mixedScores() {
    return filledScores({1, 6, 3, 6, 0, 5, 2}, {4, 1, 1, 1, 4, 3, 3});
}

}  // namespace

class TestMapTable : public QObject {
    Q_OBJECT

private slots:
    void init() { ZARVELIN_REQUIRE_ENGINE(); }
    void layout_data() {
        QTest::addColumn<QList<MapType>>("types");
        QTest::addColumn<QList<MapOccupation>>("occupations");
        QTest::addColumn<QList<MapRow>>("expected");
        const QList<MapType> three{{1, kPeople}, {2, kTechnique}, {3, kSigns}};

        QTest::newRow("five creative, three performing")
            << three << QList<MapOccupation>{occupation(1, 2, "Т1"), occupation(1, 1, "И1"),
                                             occupation(1, 2, "Т2"), occupation(1, 2, "Т3"),
                                             occupation(1, 1, "И2"), occupation(1, 2, "Т4"),
                                             occupation(1, 1, "И3"), occupation(1, 2, "Т5")}
            << QList<MapRow>{row(1, "1. Человек - человек", "И1", "Т1"),
                             row(1, {}, "И2", "Т2"),
                             row(1, {}, "И3", "Т3"),
                             row(1, {}, {}, "Т4"),
                             row(1, {}, {}, "Т5"),
                             separator(),
                             row(2, "2. Человек - техника", {}, {}, false),
                             row(3, "3. Человек - знаковая система", {}, {}, false)};
        QTest::newRow("one class only, beside the label")
            << three
            << QList<MapOccupation>{occupation(2, 2, "Конструктор"),
                                    occupation(2, 2, "Изобретатель")}
            << QList<MapRow>{row(1, "1. Человек - человек", {}, {}, false),
                             row(2, "2. Человек - техника", {}, "Конструктор"),
                             row(2, {}, {}, "Изобретатель"), separator(),
                             row(3, "3. Человек - знаковая система", {}, {}, false)};
        QTest::newRow("every block ends with a separator")
            << three
            << QList<MapOccupation>{occupation(1, 1, "Продавец"), occupation(3, 1, "Бухгалтер"),
                                    occupation(3, 2, "Программист")}
            << QList<MapRow>{row(1, "1. Человек - человек", "Продавец", {}), separator(),
                             row(2, "2. Человек - техника", {}, {}, false),
                             row(3, "3. Человек - знаковая система", "Бухгалтер", "Программист"),
                             separator()};
        QTest::newRow("empty catalogue")
            << three << QList<MapOccupation>{}
            << QList<MapRow>{row(1, "1. Человек - человек", {}, {}, false),
                             row(2, "2. Человек - техника", {}, {}, false),
                             row(3, "3. Человек - знаковая система", {}, {}, false)};
        // Labels count positions; the catalogue is matched by the stored id.
        QTest::newRow("type ids 1, 2, 4")
            << QList<MapType>{{1, kPeople}, {2, kTechnique}, {4, kArt}}
            << QList<MapOccupation>{occupation(3, 1, "Бухгалтер"), occupation(4, 1, "Актёр")}
            << QList<MapRow>{row(1, "1. Человек - человек", {}, {}, false),
                             row(2, "2. Человек - техника", {}, {}, false),
                             row(3, "3. Человек - художественный образ", "Актёр", {}), separator()};
        QTest::newRow("classes other than 1 and 2 stay out")
            << three << QList<MapOccupation>{occupation(1, 3, "Никто"), occupation(1, 0, "Ничей")}
            << QList<MapRow>{row(1, "1. Человек - человек", {}, {}, false),
                             row(2, "2. Человек - техника", {}, {}, false),
                             row(3, "3. Человек - знаковая система", {}, {}, false)};
    }
    void layout() {
        QFETCH(QList<MapType>, types);
        QFETCH(QList<MapOccupation>, occupations);
        QFETCH(QList<MapRow>, expected);
        QCOMPARE(results::LayOutMap(types, occupations), expected);
    }

    void layoutCarriesDescriptionsAndDemand() {
        const QList<MapRow> rows = results::LayOutMap(
            {{1, kPeople}}, {{1, 1, "Продавец", "Продаёт.", true}, {1, 2, "Психолог", {}, false}});
        MapRow first = row(1, "1. Человек - человек", "Продавец", "Психолог");
        first.desc1 = QStringLiteral("Продаёт.");
        first.pop1 = true;
        QCOMPARE(rows, (QList<MapRow>{first, separator()}));
    }

    // The map over the store: the catalogue as the query selects it, the
    // shown rows behind the filter, and one reset for the grids.
    void fillOverTheStore() {
        fixture::Program program;
        program.startRun();
        core::TNorvex_DataModule& dm = program.dm();
        const QString longName(50, QChar(u'Ж'));
        dm.Norvex_Session.execute(
            QStringLiteral("update TypesOccupations set Name_TypeOccupation = %1 where "
                           "ID_TypeOccupation = 5")
                .arg(store::sqlQuote(longName)));
        catalogue::replace(dm, {{1, 2, "Психолог", false, "Помогает."},
                                {1, 1, "Продавец", true},
                                {1, 2, "Врач", true, "Лечит."},
                                {5, 1, "Лесник"}});
        store::DatasetModel grid(dm.TempOccupation_Table, {{"Class_1", {}}});
        QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);

        results::OpenCatalogue(dm);
        results::PrepareMapTable(dm);
        resets.clear();
        results::FillMapTable(dm);
        QCOMPARE(resets.count(), 1);

        store::Table& occ = dm.TempOccupation_Table;
        QVERIFY(occ.active());
        QCOMPARE(occ.filter(), QStringLiteral("IsRow = True"));
        QVERIFY(occ.filtered());
        MapRow first = row(1, "1. Человек - человек", "Продавец", "Врач");
        first.pop1 = true;
        first.desc2 = QStringLiteral("Лечит.");
        first.pop2 = true;
        MapRow second = row(1, {}, {}, "Психолог");
        second.desc2 = QStringLiteral("Помогает.");
        const QList<MapRow> shown{first, second, separator(),
                                  row(5, "5. " + longName, "Лесник", {}), separator()};
        QCOMPARE(rowsOf(occ), shown);

        // Behind the filter: the hidden first rows of the empty types.
        occ.setFiltered(false);
        QCOMPARE(occ.recordCount(), 8);
        QCOMPARE(rowsOf(occ)[3], row(2, "2. Человек - техника", {}, {}, false));

        // Filled again, the map is the same, not doubled.
        results::FillMapTable(dm);
        QCOMPARE(rowsOf(occ), shown);

        // A condition of the caller's choosing narrows it.
        results::OpenCatalogue(dm, QStringLiteral(" where IsPopular = True"));
        results::PrepareMapTable(dm);
        results::FillMapTable(dm);
        QCOMPARE(rowsOf(occ), (QList<MapRow>{first, separator()}));
    }

    void fillWithStoredTypeIds124() {
        fixture::Program program;
        program.startRun();
        core::TNorvex_DataModule& dm = program.dm();
        dm.Norvex_Session.execute(
            QStringLiteral("delete from TypesOccupations where ID_TypeOccupation = 3 or "
                           "ID_TypeOccupation = 5"));
        catalogue::replace(dm, {{3, 1, "Бухгалтер"}, {4, 2, "Художник"}});
        results::OpenCatalogue(dm);
        results::PrepareMapTable(dm);
        results::FillMapTable(dm);
        QCOMPARE(rowsOf(dm.TempOccupation_Table),
                 (QList<MapRow>{row(3, "3. Человек - художественный образ", {}, "Художник"),
                                separator()}));
    }

    void prepareAndDelete() {
        fixture::Program program;
        program.startRun();
        core::TNorvex_DataModule& dm = program.dm();
        store::Table& occ = dm.TempOccupation_Table;
        results::PrepareMapTable(dm);
        QVERIFY(occ.exists());
        QVERIFY(!occ.active());
        results::OpenCatalogue(dm);
        results::FillMapTable(dm);
        QVERIFY(occ.recordCount() > 0);
        // A second preparation empties the table that is there.
        results::PrepareMapTable(dm);
        QVERIFY(!occ.active());
        occ.open();
        QCOMPARE(occ.recordCount(), 0);
        results::DeleteMapTable(dm);
        QVERIFY(!occ.active());
        QVERIFY(!occ.exists());
        results::DeleteMapTable(dm);  // nothing left to delete
    }

    void filterClause_data() {
        QTest::addColumn<bool>("popular");
        QTest::addColumn<bool>("interest");
        QTest::addColumn<bool>("ability");
        QTest::addColumn<QString>("clause");
        const QString want = QStringLiteral(
            "((Type_Occupation = 2 or Type_Occupation = 4) and (Class_Occupation = 1))");
        const QString can = QStringLiteral(
            "((Type_Occupation = 1 or Type_Occupation = 5) and "
            "(Class_Occupation = 1 or Class_Occupation = 2))");
        QTest::newRow("none") << false << false << false << QString();
        QTest::newRow("popular") << true << false << false
                                 << QStringLiteral(" where (IsPopular = True)");
        QTest::newRow("interest") << false << true << false << " where " + want;
        QTest::newRow("ability") << false << false << true << " where " + can;
        QTest::newRow("popular and interest")
            << true << true << false
            << QStringLiteral(
                   " where (IsPopular = True) and ((Type_Occupation = 2 or Type_Occupation = 4) "
                   "and (Class_Occupation = 1))");
        QTest::newRow("popular and ability")
            << true << false << true << " where (IsPopular = True) and " + can;
        QTest::newRow("interest and ability")
            << false << true << true << " where (" + want + " and " + can + ")";
        QTest::newRow("all three")
            << true << true << true
            << " where (IsPopular = True) and (" + want + " and " + can + ")";
    }
    void filterClause() {
        QFETCH(bool, popular);
        QFETCH(bool, interest);
        QFETCH(bool, ability);
        QFETCH(QString, clause);
        QCOMPARE(results::MapFilterClause(MapFilter{popular, interest, ability}, mixedScores()),
                 clause);
    }

    // All answers "0": every type and class is best, so the box hides nothing.
    void filterClauseAllTied() {
        QCOMPARE(results::MapFilterClause(MapFilter{false, true, false}, testing::TScores{}),
                 QStringLiteral(" where ((Type_Occupation = 1 or Type_Occupation = 2 or "
                                "Type_Occupation = 3 or Type_Occupation = 4 or Type_Occupation = "
                                "5) and (Class_Occupation = 1 or Class_Occupation = 2))"));
    }

    void cellMarks_data() {
        QTest::addColumn<MapCell>("cell");
        QTest::addColumn<bool>("scored");
        QTest::addColumn<CellMarks>("marks");
        // Scores as mixedScores(): interest 2, 4 in class 1; ability 1, 5 in both.
        QTest::newRow("interest fit, described, popular")
            << MapCell{2, 1, "Инженер", "Строит.", true} << true
            << CellMarks{true, true, true, false};
        QTest::newRow("interest type, other class")
            << MapCell{4, 2, "Дизайнер", {}, false} << true << CellMarks{};
        QTest::newRow("ability fit in either class")
            << MapCell{5, 2, "Эколог", {}, false} << true << CellMarks{false, false, false, true};
        QTest::newRow("empty cell of a best block")
            << MapCell{2, 1, {}, {}, false} << true << CellMarks{};
        QTest::newRow("separator row") << MapCell{-1, 1, {}, {}, false} << true << CellMarks{};
        QTest::newRow("unknown type") << MapCell{7, 1, "Кто-то", "Есть.", false} << true
                                      << CellMarks{true, false, false, false};
        QTest::newRow("plain map: style only") << MapCell{2, 1, "Инженер", "Строит.", true} << false
                                               << CellMarks{true, true, false, false};
    }
    void cellMarks() {
        QFETCH(MapCell, cell);
        QFETCH(bool, scored);
        QFETCH(CellMarks, marks);
        const testing::TScores scores = mixedScores();
        QCOMPARE(results::MapCellMarks(cell, scored ? &scores : nullptr), marks);
    }

    // All answers "0": all four marks meet on a popular described occupation,
    // and every non-empty cell of every type and class is marked.
    void cellMarksAllTied() {
        const testing::TScores zero;
        QCOMPARE(results::MapCellMarks({3, 2, "Редактор", "Правит.", true}, &zero),
                 (CellMarks{true, true, true, true}));
        for (int type = 1; type <= 5; ++type)
            for (int klass = 1; klass <= 2; ++klass)
                QCOMPARE(results::MapCellMarks({type, klass, "Кто-то", {}, false}, &zero),
                         (CellMarks{false, false, true, true}));
    }

    void typeTable_data() {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<bool>("sound");
        QTest::newRow("1 to 5") << QList<int>{1, 2, 3, 4, 5} << true;
        QTest::newRow("one missing") << QList<int>{1, 2, 4, 5} << false;
        QTest::newRow("out of order") << QList<int>{2, 1, 3, 4, 5} << false;
        QTest::newRow("a sixth") << QList<int>{1, 2, 3, 4, 5, 6} << false;
        QTest::newRow("renumbered") << QList<int>{6, 7, 8, 9, 10} << false;
        QTest::newRow("empty") << QList<int>{} << false;
    }
    void typeTable() {
        QFETCH(QList<int>, ids);
        QFETCH(bool, sound);
        QCOMPARE(!results::TypeTableProblem(ids).has_value(), sound);
    }

    void typeTableMessage() {
        QCOMPARE(results::TypeTableProblem({1, 2, 4}).value(),
                 QStringLiteral("Таблица типов профессий (файл TypesOccupations.dat) повреждена: в "
                                "ней должны быть пять типов с номерами 1, 2, 3, 4, 5 по порядку, а "
                                "в ней записаны номера 1, 2, 4. Профессии были бы показаны не в "
                                "своих типах. Восстановите файл TypesOccupations.dat из комплекта "
                                "программы."));
        QVERIFY(
            results::TypeTableProblem({})->contains(QStringLiteral("по порядку, а она пуста.")));
    }

    void indicatorRows() {
        const testing::TScores s = filledScores({0, 12, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 11});
        QCOMPARE(results::IndicatorRow(s, 1), (QStringList{"Интересы и склонности (Я хочу)", "0",
                                                           "12", "3", "4", "5", "6", "7"}));
        QCOMPARE(results::IndicatorRow(s, 2), (QStringList{"Представления о способностях (Я могу)",
                                                           "1", "2", "3", "4", "5", "6", "11"}));
    }
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestMapTable)
#include "tst_maptable.moc"
