/*
 * Checks the catalogue's data operations without any window. These are ordering the editor's list
 * by sort markers, saving new and changed occupations, refusing duplicate or malformed names,
 * removing rows, rebuilding the occupation map after a removal, and meeting rows that another
 * program deleted. Each slot gets a fresh program from init, whose catalogue is overwritten with
 * the six occupations of kCatalogue. The list query, the occupations table and the session all
 * come from the one data module that dm() returns. Expected values are read back through the
 * session by SQL, not through the list, so a check cannot be fooled by what the list caches.
 */
#include <QTest>

#include "occupations/catalogueedits.h"
#include "occupations/cataloguelist.h"
#include "register/fixture.h"
#include "results/catalogue.h"
#include "results/maptable.h"
#include "store/quote.h"
#include "support/testmain.h"
#include "support/teststore.h"

using occupations::kNewOccupation;
using occupations::OccupationEntry;

namespace {

// In the order they are added: the order of an unsorted list.
const QList<catalogue::Occupation> kCatalogue{
    {2, 2, "Конструктор"},   {1, 1, "продавец", true}, {1, 2, "Психолог", false, "Помогает."},
    {2, 1, "Слесарь", true}, {1, 1, "Бармен"},         {5, 2, "агроном", true, "Растит хлеб."},
};

// Sort markers for the type's name, then the occupation's name. openSortedList applies them, and
// after every save or removal the tests expect the clause built from exactly these two markers,
// which proves the list keeps its order.
const QStringList kTypeThenName{"Name_TypeOccupation", "Name_Occupation"};

}  // namespace

// Each slot runs on its own program, built in init and dropped in cleanup, so what one slot writes
// never reaches the next.
class TestCatalogueEdits : public QObject {
    Q_OBJECT

private slots:
    // Starts a new program and its run, then overwrites the catalogue through the running
    // program's data module so every slot starts from the same six rows.
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        catalogue::replace(dm(), kCatalogue);
    }
    void cleanup() { program.reset(); }

    // The list in the order of the markers, by Russian rules without regard
    // to letter case; with none, in the order the occupations were added.
    // The current occupation stays current through every change of order.
    void sortOrders_data() {
        // A marker is a field name, optionally followed by DESC. The names column is the whole
        // list as expected from top to bottom after sorting.
        QTest::addColumn<QStringList>("sortList");
        QTest::addColumn<QStringList>("names");
        // The expected list puts type 5's row first, then type 2's, then type 1's, by their type
        // names. Within a type, names ignore case, so type 1 reads Бармен, продавец, Психолог.
        QTest::newRow("type, then name")
            << kTypeThenName
            << QStringList{"агроном", "Конструктор", "Слесарь", "Бармен", "продавец", "Психолог"};
        QTest::newRow("name descending")
            << QStringList{"Name_Occupation DESC"}
            << QStringList{"Слесарь", "Психолог", "продавец", "Конструктор", "Бармен", "агроном"};
        // Class 1 comes first, and within it the two in demand lead: продавец before Слесарь,
        // case-blind, then Бармен. Class 2 follows the same way: агроном, which is in demand, then
        // Конструктор and Психолог.
        QTest::newRow("class, then demand descending, then name")
            << QStringList{"Class_Occupation", "IsPopular DESC", "Name_Occupation"}
            << QStringList{"продавец", "Слесарь", "Бармен", "агроном", "Конструктор", "Психолог"};
        // Only агроном and Психолог have descriptions, and descending puts Растит before Помогает.
        // The four rows without a description follow, ordered by name.
        QTest::newRow("description")
            << QStringList{"Description DESC", "Name_Occupation"}
            << QStringList{"агроном", "Психолог", "Бармен", "Конструктор", "продавец", "Слесарь"};
        QTest::newRow("no markers")
            << QStringList{}
            << QStringList{"Конструктор", "продавец", "Психолог", "Слесарь", "Бармен", "агроном"};
    }
    void sortOrders() {
        QFETCH(QStringList, sortList);
        QFETCH(QStringList, names);
        store::Query& list = dm().Occupations_Query;
        list.open();
        // Слесарь is made current before sorting, so the check after sorting shows that the
        // current row survives the reorder.
        QVERIFY(list.locate(QStringLiteral("Name_Occupation"), QStringLiteral("Слесарь")));
        occupations::SortCatalogueList(list, sortList);
        QCOMPARE(listedNames(), names);
        QCOMPARE(list.asString(QStringLiteral("Name_Occupation")), QStringLiteral("Слесарь"));
        // Clauses never pile up.
        occupations::SortCatalogueList(list, sortList);
        QCOMPARE(list.sql().size(), list.baseSql().size() + 1);
        QCOMPARE(listedNames(), names);
    }

    // Adding and changing, as typed, with the list on the saved occupation.
    void saveStoresAsTyped() {
        store::Query& list = openSortedList();
        // The name carries both quote kinds and SQL text. The description mixes CR LF, a blank
        // line and a tab. Both must come back byte for byte, which shows they reach the database
        // as values and not as SQL text.
        const QString name = QStringLiteral("О'Брайен \"мастер\"'; delete from Occupations; --");
        const QString description = QStringLiteral("Строка 'одна'\r\nСтрока \"две\"\n\n\tтри");
        const auto added =
            occupations::SaveOccupation(dm(), kNewOccupation, {name, 3, 1, true, description});
        QVERIFY(!added.problem);
        // After an add, the list is re-read and stands on the new row.
        QCOMPARE(list.asInteger(QStringLiteral("ID_Occupation")), added.savedId);
        QCOMPARE(stored(added.savedId), (QStringList{name, "4", "2", "1", description}));
        QCOMPARE(list.asString(QStringLiteral("Name_Occupation")), name);
        QCOMPARE(list.asString(QStringLiteral("Description")), description);
        QCOMPARE(list.recordCount(), kCatalogue.size() + 1);

        // A change keeps the id; the list keeps its order and follows.
        const int slesar = idOf(QStringLiteral("Слесарь"));
        // Type item 1 is stored as 2 and class item 0 as 1. The empty description is stored as
        // NULL, not as an empty string.
        const auto changed = occupations::SaveOccupation(
            dm(), slesar, {QStringLiteral("Аппаратчик"), 1, 0, false, QString()});
        QVERIFY(!changed.problem);
        QCOMPARE(changed.savedId, slesar);
        QCOMPARE(stored(slesar), (QStringList{"Аппаратчик", "2", "1", "0", "NULL"}));
        QCOMPARE(list.asInteger(QStringLiteral("ID_Occupation")), slesar);
        // Аппаратчик stays of type 2 and sorts before Конструктор. The added occupation of type 4
        // lands between the type 2 rows and the type 1 rows, by its type's name.
        QCOMPARE(listedNames(), (QStringList{"агроном", "Аппаратчик", "Конструктор", name, "Бармен",
                                             "продавец", "Психолог"}));
        QCOMPARE(list.sql().last(), QStringLiteral(" ORDER BY Name_TypeOccupation , "
                                                   "Name_Occupation NOCASE"));
    }

    // Another occupation's name in any letter case is refused, its own is not.
    void duplicateNames_data() {
        // When editing is empty, the save is of a new occupation. Otherwise the save changes the
        // occupation of that name.
        QTest::addColumn<QString>("editing");  // empty: a new occupation
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // Matching ignores Cyrillic case: ПРОДАВЕЦ meets the stored продавец.
        QTest::newRow("new, Cyrillic capitals") << QString() << "ПРОДАВЕЦ" << true;
        QTest::newRow("new, another case") << QString() << "АгРоНоМ" << true;
        QTest::newRow("new, a new name") << QString() << "Продавец-консультант" << false;
        // A change that only recases an occupation's own name is no duplicate, so it is stored.
        QTest::newRow("own name, another case") << "Психолог"
                                                << "ПСИХОЛОГ" << false;
        QTest::newRow("another's name") << "Психолог"
                                        << "бармен" << true;
    }
    void duplicateNames() {
        QFETCH(QString, editing);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        const int id = editing.isEmpty() ? kNewOccupation : idOf(editing);
        const auto outcome = occupations::SaveOccupation(dm(), id, {typed, 0, 0, false, {}});
        QCOMPARE(bool(outcome.problem), refused);
        if (refused) {
            QCOMPARE(outcome.problem->message,
                     QStringLiteral("Такая профессия уже добавлена! Повторите ввод."));
            // On refusal the row count is unchanged and the typed spelling is stored nowhere.
            QCOMPARE(storedNames().size(), kCatalogue.size());
            QVERIFY(!storedNames().contains(typed));
        } else {
            QVERIFY(storedNames().contains(typed));
        }
    }

    // Refused input writes nothing, also when everything else was right.
    void refusedInputWritesNothing() {
        const QStringList before = storedNames();
        const int psychologist = idOf(QStringLiteral("Психолог"));
        // 201 characters is one over the allowed 200, and the second name holds a line break. Each
        // is tried as a new occupation and as a change of Психолог, with every other field valid.
        for (const QString& name : {QString(201, QChar(u'Я')), QStringLiteral("Два\nслова")}) {
            for (const int id : {kNewOccupation, psychologist}) {
                const auto outcome =
                    occupations::SaveOccupation(dm(), id, {name, 0, 1, true, QStringLiteral("!")});
                QVERIFY(outcome.problem);
                // Both refusals name the name field, so a caller can put the focus there.
                QCOMPARE(outcome.problem->field, occupations::OccupationField::Name);
            }
        }
        QCOMPARE(storedNames(), before);
        // The changed occupation keeps every stored value, and its description is untouched.
        QCOMPARE(stored(psychologist), (QStringList{"Психолог", "1", "2", "0", "Помогает."}));
    }

    // The row above takes a deleted row's place; the first row stays first.
    void removeLandsOnTheRowAbove_data() {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("landsOn");
        // The first row has no row above it, so the list lands on the row that becomes first.
        QTest::newRow("first row") << "агроном"
                                   << "Конструктор";
        QTest::newRow("another row") << "Бармен"
                                     << "Слесарь";
        // With the sorted order агроном, Конструктор, Слесарь, Бармен, продавец, Психолог,
        // deleting Бармен lands on Слесарь. Deleting the last row, Психолог, lands on продавец.
        QTest::newRow("last row") << "Психолог"
                                  << "продавец";
    }
    void removeLandsOnTheRowAbove() {
        QFETCH(QString, deleted);
        QFETCH(QString, landsOn);
        store::Query& list = openSortedList();
        QVERIFY(list.locate(QStringLiteral("Name_Occupation"), deleted));
        // The table is opened before the removal. Each removal in these tests is done with it
        // open.
        dm().Occupations_Table.open();
        occupations::RemoveOccupation(dm(), list.asInteger(QStringLiteral("ID_Occupation")));
        QVERIFY(!storedNames().contains(deleted));
        QCOMPARE(list.recordCount(), kCatalogue.size() - 1);
        QCOMPARE(list.asString(QStringLiteral("Name_Occupation")), landsOn);
        // The removal re-reads the list with the same two markers, not an unsorted query.
        QCOMPARE(list.sql().last(), QStringLiteral(" ORDER BY Name_TypeOccupation , "
                                                   "Name_Occupation NOCASE"));
    }

    // The last occupation of a type and class may go; the map then leaves
    // that cell empty.
    void lastOfItsCellRemoved() {
        // Removes type 2's only class 1 occupation, so that type's class 1 cell has nothing left
        // to show.
        dm().Occupations_Table.open();
        occupations::RemoveOccupation(dm(), idOf(QStringLiteral("Слесарь")));
        // The map is built from the opened catalogue and types, first prepared as an empty table
        // and then filled. DeleteMapTable at the end drops the temporary table again.
        results::OpenCatalogue(dm());
        dm().TypesOccupations_Table.open();
        results::PrepareMapTable(dm());
        results::FillMapTable(dm());
        const store::Table& occ = dm().TempOccupation_Table;
        QStringList rows;
        for (int row = 0; row < occ.recordCount(); ++row)
            rows.append(occ.valueAt(row, occ.fieldIndex(QStringLiteral("Class_1"))).toString() +
                        QLatin1Char('|') +
                        occ.valueAt(row, occ.fieldIndex(QStringLiteral("Class_2"))).toString());
        // Each type gives as many rows as its fuller class needs, then one blank row. Type 1 has
        // Бармен and продавец in class 1 and Психолог in class 2. Type 2 keeps only Конструктор in
        // class 2, and Слесарь's cell is simply empty.
        QCOMPARE(rows, (QStringList{"Бармен|Психолог", "продавец|", "|", "|Конструктор", "|",
                                    "|агроном", "|"}));
        results::DeleteMapTable(dm());
    }

    // A row another program deleted is reported, not replaced by a neighbour,
    // and nothing is written in its place.
    void rowDeletedElsewhere() {
        store::Query& list = openSortedList();
        const int psychologist = idOf(QStringLiteral("Психолог"));
        QVERIFY(list.locate(QStringLiteral("ID_Occupation"), psychologist));
        dm().Occupations_Table.open();
        // The row is deleted through the session, past the list, the way another program would
        // delete it.
        dm().Norvex_Session.execute(
            QStringLiteral("delete from Occupations where ID_Occupation = %1").arg(psychologist));
        const QStringList before = storedNames();
        // Saving over the gone row throws rather than writing a new row or changing a neighbour.
        QVERIFY_THROWS_EXCEPTION(
            store::RowGoneError,
            occupations::SaveOccupation(dm(), psychologist,
                                        {QStringLiteral("Психотерапевт"), 0, 1, false, {}}));
        QCOMPARE(storedNames(), before);
        // The list is re-read without the row, and no row is current: recNo is -1.
        QCOMPARE(list.recNo(), -1);
        QCOMPARE(list.recordCount(), kCatalogue.size() - 1);

        // Removing the gone row throws the same error, and it leaves the list with no current row
        // as well.
        QVERIFY_THROWS_EXCEPTION(store::RowGoneError,
                                 occupations::RemoveOccupation(dm(), psychologist));
        QCOMPARE(storedNames(), before);
        QCOMPARE(list.recNo(), -1);
    }

private:
    core::TNorvex_DataModule& dm() const { return program->dm(); }

    // Opens the editor's list and sorts it by type name and then name, as the editor first shows
    // it.
    store::Query& openSortedList() {
        store::Query& list = dm().Occupations_Query;
        list.open();
        occupations::SortCatalogueList(list, kTypeThenName);
        return list;
    }
    // Reads the names by row index, so the query's current row does not move.
    QStringList listedNames() const {
        const store::Query& list = dm().Occupations_Query;
        QStringList names;
        for (int row = 0; row < list.recordCount(); ++row)
            names.append(
                list.valueAt(row, list.fieldIndex(QStringLiteral("Name_Occupation"))).toString());
        return names;
    }
    QStringList storedNames() const { return catalogue::storedNames(dm()); }
    // Looks up the name exactly as stored, with case counting. If no row or several rows match,
    // the whole run stops, since a wrong id would make every later check meaningless.
    int idOf(const QString& name) const {
        const auto rows = dm().Norvex_Session.fetchAll(
            QStringLiteral("SELECT ID_Occupation FROM Occupations WHERE Name_Occupation = :n"),
            {{QStringLiteral("n"), name}});
        if (rows.rows.size() != 1) qFatal("no single occupation of this name");
        return rows.rows.front().value(0).toInt();
    }
    // Name, type, class, demand and description as stored; NULL for none.
    QStringList stored(int id) const {
        const auto rows = dm().Norvex_Session.fetchAll(
            QStringLiteral("SELECT Name_Occupation, Type_Occupation, Class_Occupation, "
                           "IsPopular, Description FROM Occupations WHERE ID_Occupation = :id"),
            {{QStringLiteral("id"), id}});
        if (rows.rows.size() != 1) return {};
        QStringList values;
        for (const QVariant& v : rows.rows.front())
            values.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        return values;
    }

    // Created in init and reset in cleanup; dm() reads through it.
    std::unique_ptr<fixture::Program> program;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestCatalogueEdits)
#include "tst_catalogueedits.moc"
