/*
 * Tests the store's Dataset, Table and Query: cursor movement at the ends, locate, indexed order,
 * edits and removes written through to storage, filters, query text built from base lines, field
 * definitions copied into a new table, all-or-nothing batch appends, and suspended change signals.
 * Two tests use a second connection or a file lock to show what the caller sees when another copy
 * changes or locks the data. init gives every test a fresh TestStore and a Session opened on it,
 * and cleanup releases the session before the store. The main macro runs the class against both
 * engines, and the lock test skips itself when table files are not in use.
 */
#include <QSignalSpy>
#include <QTest>

#include "store/dataset.h"
#include "store/quote.h"
#include "support/filelock.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"

using store::Dataset;
using store::Query;
using store::Session;
using store::Table;

class TestDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestStore> store_;
    // Declared after store_ so that, as in cleanup, the session is destroyed before the store it
    // was opened on.
    std::unique_ptr<Session> session_;

    // Walks from first() until eof(), so it leaves the dataset's cursor at the end. The last row
    // stays current, with eof set.
    QStringList names(Dataset& d, const QString& field) {
        QStringList out;
        for (d.first(); !d.eof(); d.next()) out << d.asString(field);
        return out;
    }

private slots:
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        store_ = std::make_unique<testsupport::TestStore>();
        session_ = std::make_unique<Session>();
        store_->open(*session_);
    }
    void cleanup() {
        session_.reset();
        store_.reset();
    }

    // The save is committed before the rows are read again; a lock at that
    // moment must not turn the save into a reported failure, nor make a
    // second attempt store the row twice.
    void lockAfterCommitStillReportsTheSave_data() {
        QTest::addColumn<bool>("lockOutlastsRetries");
        QTest::newRow("lock gone before the last retry") << false;
        QTest::newRow("lock outlasts every retry") << true;
    }
    void lockAfterCommitStillReportsTheSave() {
        ZARVELIN_FILES_ONLY("a fault of table files: on the server a read never waits for a lock");
        QFETCH(bool, lockOutlastsRetries);
        // Sets the lock retry to 2 and 5, so a lock held through both retries cannot be waited
        // out.
        session_->setLockRetry(2, 5);
        Table groups(*session_, "Group_Table", "GROUP");
        groups.setIndexName("INDEX_NAME");
        groups.open();
        testsupport::FileLock other(session_->folder() + "/GROUP.DAT");
        int reads = 0;
        // The hook counts fetches only while armed is set, which is just around post(), so the
        // fetches from open and append are ignored. The first re-read after the commit takes the
        // lock. The second releases it unless lockOutlastsRetries is set, in which case post
        // reports RefreshPending rather than failing.
        bool armed = false;
        session_->setBeforeFetchHookForTesting([&] {
            if (!armed) return;
            ++reads;
            // Another copy writes just as the rows are read again.
            if (reads == 1) other.take();
            if (reads == 2 && !lockOutlastsRetries) other.release();
        });
        groups.append();
        groups.setValue("NAME", "7 А");
        armed = true;
        const Dataset::PostResult result = groups.post();
        armed = false;
        // Released after post so that the count query and refresh below are not blocked.
        other.release();
        QCOMPARE(result, lockOutlastsRetries ? Dataset::PostResult::RefreshPending
                                             : Dataset::PostResult::Saved);
        QCOMPARE(groups.refreshPending(), lockOutlastsRetries);
        // The row is shown and current either way, with its key.
        QCOMPARE(groups.asString("NAME"), "7 А");
        QVERIFY(groups.asInteger("ID_GROUP") > 0);
        Query count(*session_, "q", {"select count(*) as N from \"GROUP\""});
        count.open();
        // A count of one shows the retries did not store the row a second time.
        QCOMPARE(count.asInteger("N"), 1);
        groups.refresh();
        QVERIFY(!groups.refreshPending());
        QCOMPARE(names(groups, "NAME"), QStringList{"7 А"});
    }

    // Another copy deleted the row meanwhile: the change is not lost
    // silently, no neighbour takes the row's place, and the rows are read
    // again.
    void rowDeletedByAnotherCopy_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("rename") << true;
        QTest::newRow("delete") << false;
    }
    void rowDeletedByAnotherCopy() {
        QFETCH(bool, editing);
        // Three rows are saved through mine, then a second session on the same store deletes the
        // middle one without mine knowing.
        Table mine(*session_, "DB_Table", "DB");
        mine.setIndexName("INDEX_NAME");
        mine.open();
        for (const char* n : {"Альфа", "Бета", "Гамма"}) {
            mine.append();
            mine.setValue("NAME", QString::fromUtf8(n));
            mine.post();
        }
        Session other;
        store_->open(other);
        QVERIFY(mine.locate("NAME", "Бета"));
        other.execute("delete from DB where NAME = 'Бета'");
        try {
            if (editing) {
                mine.edit();
                mine.setValue("NAME", "Бета-2");
                mine.postOrCancel();
            } else {
                mine.remove();
            }
            // Both the rename and the delete must throw RowGoneError. Reaching this line means the
            // change was dropped silently.
            QFAIL("the lost change was not reported");
        } catch (const store::RowGoneError& e) {
            QVERIFY2(e.message().startsWith("Запись была удалена или изменена другой программой"),
                     qPrintable(e.message()));
        }
        // After the error no row is current (recNo is -1), so no neighbour stands in for the lost
        // row. The dataset is back in Browse, and its rows have been read again without Бета.
        QCOMPARE(mine.recNo(), -1);
        QCOMPARE(mine.state(), Dataset::State::Browse);
        QCOMPARE(names(mine, "NAME"), (QStringList{"Альфа", "Гамма"}));
        // Reads through the other session to confirm that the stored rows match what mine shows.
        Query stored(other, "q", {"select NAME from DB order by NAME"});
        stored.open();
        QCOMPARE(names(stored, "NAME"), (QStringList{"Альфа", "Гамма"}));
    }

    void indexOrderWhateverTheInsertionOrder() {
        Table t(*session_, "DB_Table", "DB");
        t.setIndexName("INDEX_NAME");
        t.open();
        // The names are added out of order. INDEX_NAME returns them ignoring case, with digits
        // compared one by one, so "Школа 12" comes before "школа 5".
        for (const char* n : {"школа 5", "Гимназия", "Школа 12", "арт-центр"}) {
            t.append();
            t.setValue("NAME", QString::fromUtf8(n));
            t.post();
            // The row just saved is the current row.
            QCOMPARE(t.asString("NAME"), QString::fromUtf8(n));
        }
        QCOMPARE(names(t, "NAME"), (QStringList{"арт-центр", "Гимназия", "Школа 12", "школа 5"}));
    }

    void navigationAtTheEnds() {
        Table t(*session_, "DB_Table", "DB");
        t.open();
        t.first();
        // On an empty table first() sets both eof and bof, and no row is current.
        QVERIFY(t.eof() && t.bof());
        QCOMPARE(t.recNo(), -1);
        for (const char* n : {"a", "b"}) {
            t.append();
            t.setValue("NAME", n);
            t.post();
        }
        t.first();
        QVERIFY(!t.eof());
        // prior() on the first row only sets bof, and "a" stays current. Two next() calls from "a"
        // set eof while "b" stays current.
        t.prior();
        QVERIFY(t.bof());
        QCOMPARE(t.asString("NAME"), "a");
        t.next();
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.asString("NAME"), "b");
        QCOMPARE(t.recordCount(), 2);
    }

    void locateExactAndIgnoringCase() {
        Table t(*session_, "DB_Table", "DB");
        t.setIndexName("INDEX_NAME");
        t.open();
        for (const char* n : {"Лицей", "ШКОЛА", "Ёлочка"}) {
            t.append();
            t.setValue("NAME", QString::fromUtf8(n));
            t.post();
        }
        // locate compares exactly by default. Ignoring case, "ёлочка" finds "Ёлочка" but "елочка"
        // does not, so ё and е stay distinct letters. The integer key 1 finds the first row added.
        QVERIFY(!t.locate("NAME", "школа"));
        QVERIFY(t.locate("NAME", "школа", Qt::CaseInsensitive));
        QCOMPARE(t.asString("NAME"), "ШКОЛА");
        QVERIFY(t.locate("NAME", "ёлочка", Qt::CaseInsensitive));
        QVERIFY(!t.locate("NAME", "елочка", Qt::CaseInsensitive));
        QVERIFY(t.locate("ID_DB", 1));
        QCOMPARE(t.asString("NAME"), "Лицей");
    }

    void editAndRemoveWriteThrough() {
        Table t(*session_, "Group_Table", "GROUP");
        t.setIndexName("INDEX_NAME");
        t.open();
        for (const char* n : {"9 А", "9 Б", "10 А"}) {
            t.append();
            t.setValue("NAME", QString::fromUtf8(n));
            t.post();
        }
        QVERIFY(t.locate("NAME", "9 Б"));
        t.edit();
        // The apostrophe in the name is stored and read back unchanged.
        t.setValue("NAME", "О'Нил");
        t.post();
        QCOMPARE(t.asString("NAME"), "О'Нил");
        Table other(*session_, "check", "GROUP");
        // A second table without an index lists the rows in the order they were added, which shows
        // the rename was written to storage.
        other.open();
        QCOMPARE(names(other, "NAME"), (QStringList{"9 А", "О'Нил", "10 А"}));
        t.remove();
        QCOMPARE(t.recordCount(), 2);
        // A required field refused by the table leaves the row unsaved and readable.
        t.append();
        // An empty NAME is refused with EngineError. cancel() then drops the unsaved row, and the
        // count stays at 2.
        t.setValue("NAME", "");
        QVERIFY_THROWS_EXCEPTION(store::EngineError, t.post());
        t.cancel();
        QCOMPARE(t.recordCount(), 2);
    }

    void editWritesTheRowItStartedOn() {
        Table t(*session_, "DB_Table", "DB");
        t.open();
        for (const char* n : {"первая", "вторая"}) {
            t.append();
            t.setValue("NAME", QString::fromUtf8(n));
            t.post();
        }
        t.first();
        t.edit();
        t.setValue("NAME", "изменённая");
        // The edit stays bound to the row it began on, so post writes the first row although the
        // cursor is now on the second.
        t.next();  // the cursor moves while the edit is pending
        t.post();
        Table check(*session_, "check", "DB");
        check.open();
        QCOMPARE(names(check, "NAME"), (QStringList{"изменённая", "вторая"}));
    }

    void removeOnEmptyTableIsRefused() {
        Table t(*session_, "Group_Table", "GROUP");
        t.open();
        // On an empty table both remove and edit throw EngineError instead of acting on no row.
        QVERIFY_THROWS_EXCEPTION(store::EngineError, t.remove());
        QVERIFY_THROWS_EXCEPTION(store::EngineError, t.edit());
    }

    void filtersOfTheMapTable() {
        Table occ(*session_, "TempOccupation_Table", "occ");
        occ.setFieldDefs({{"ID_TypeOccupation", store::FieldType::Integer},
                          {"Class_1", store::FieldType::Text, 250},
                          {"IsRow", store::FieldType::Boolean}});
        // The table does not exist until createTable. deleteTable at the end removes it, so
        // exists() is false again.
        QVERIFY(!occ.exists());
        occ.createTable();
        occ.open();
        const QList<std::tuple<int, const char*, bool>> rows = {{1, "", false},
                                                                {1, "Учитель", true},
                                                                {2, "Слесарь", true},
                                                                {-1, "", true},
                                                                {2, "Токарь", true}};
        for (const auto& [type, name, shown] : rows) {
            occ.append();
            occ.setValue("ID_TypeOccupation", type);
            occ.setValue("Class_1", QString::fromUtf8(name));
            occ.setValue("IsRow", shown);
            occ.post();
        }
        occ.setFilter("ID_TypeOccupation = 2");
        occ.setFiltered(true);
        // With no index, the filtered rows keep their order of addition.
        QCOMPARE(names(occ, "Class_1"), (QStringList{"Слесарь", "Токарь"}));
        // Editing a filtered row keeps the filter and the order of addition.
        occ.first();
        occ.edit();
        occ.setValue("Class_1", "Электрик");
        occ.post();
        QCOMPARE(names(occ, "Class_1"), (QStringList{"Электрик", "Токарь"}));
        occ.setFiltered(false);
        // The filter is switched off, given new text and switched on again. IsRow = True matches
        // four of the five rows, leaving out only the first.
        occ.setFilter("IsRow = True");
        occ.setFiltered(true);
        QCOMPARE(occ.recordCount(), 4);
        occ.emptyTable();
        QCOMPARE(occ.recordCount(), 0);
        occ.deleteTable();
        QVERIFY(!occ.exists());
    }

    void queryFilterOfTheCatalogue() {
        // The base text is three lines, the last one empty, and addLine appends the order clause.
        // The filter is set while the query is closed and takes effect on the next open, and every
        // row is then checked against both conditions.
        Query q(*session_, "ListOccupation_Query",
                {"select ID_Occupation, Name_Occupation, Type_Occupation, Class_Occupation, "
                 "IsPopular, Description",
                 "from Occupations", ""});
        q.addLine("order by Type_Occupation, Name_Occupation");
        q.open();
        const int all = q.recordCount();
        QVERIFY(all > 0);
        q.close();
        q.setFilter("Type_Occupation = 1 AND Class_Occupation = 2");
        q.setFiltered(true);
        q.open();
        QVERIFY(q.recordCount() > 0 && q.recordCount() < all);
        for (q.first(); !q.eof(); q.next()) {
            QCOMPARE(q.asInteger("Type_Occupation"), 1);
            QCOMPARE(q.asInteger("Class_Occupation"), 2);
        }
    }

    void queryTextStartsAgainFromTheBase() {
        Query q(*session_, "User_Query", {"select * from user", "where id_dbuser = :DBuser"});
        session_->execute("insert into user (ID_DBUSER, FIO, AGE) values ( 2 , 'Б' , 13 )");
        session_->execute("insert into user (ID_DBUSER, FIO, AGE) values ( 2 , 'а' , 14 )");
        session_->execute("insert into user (ID_DBUSER, FIO, AGE) values ( 3 , 'в' , 15 )");
        q.setParam("DBuser", 2);
        // Only the two rows with DBuser 2 are selected. NOCASE ordering puts "а" before "Б".
        q.addLine(" order by FIO NOCASE");
        q.open();
        QCOMPARE(names(q, "FIO"), (QStringList{"а", "Б"}));
        // resetSql closes the query and drops the added lines back to the two base lines, which
        // text() joins with newlines.
        q.resetSql();
        QVERIFY(!q.active());
        q.addLine(" order by AGE DESC NOCASE");
        QCOMPARE(q.text(),
                 "select * from user\nwhere id_dbuser = :DBuser\n order by AGE DESC NOCASE");
        q.open();
        // Ordered by age descending, 14 comes before 13, which gives the same two names.
        QCOMPARE(names(q, "FIO"), (QStringList{"а", "Б"}));
        // Fields keep the types of the subject table.
        QCOMPARE(q.fields().at(q.fieldIndex("FIO")).size, 200);
        QCOMPARE(q.fields().at(2).name, "FIO");
        q.first();
        QCOMPARE(q.value("AGE").toInt(), 14);
    }

    void clipboardTableFromTheSubjectListFields() {
        Query list(*session_, "User_Query", {"select * from user", "where id_dbuser = :DBuser"});
        list.setParam("DBuser", 1);
        list.open();
        QStringList order;
        for (const store::FieldDef& f : list.fields()) order << f.name;
        QCOMPARE(order, (QStringList{"ID_USER", "ID_DBUSER", "FIO", "AGE", "SEX", "GROUP",
                                     "Date_Test", "Res"}));
        Table sys(*session_, "Copy_Table", "sys");
        // mid(2) drops ID_USER and ID_DBUSER, so the copy gets the six fields from FIO on, with
        // their widths.
        sys.setFieldDefs(list.fields().mid(2));
        sys.createTable();
        sys.open();
        sys.append();
        sys.setValue("FIO", "О'Брайен");
        sys.setValue("AGE", 15);
        sys.setValue("GROUP", "9 Б");
        sys.post();
        QCOMPARE(sys.fields().size(), 6);
        QCOMPARE(sys.asString("FIO"), "О'Брайен");
        QCOMPARE(sys.asInteger("AGE"), 15);
        // The copied widths hold in the clipboard too.
        sys.append();
        // FIO keeps its width of 200 from the subject table, so 201 letters are refused. cancel()
        // then clears the rejected row before the table is emptied.
        sys.setValue("FIO", QString(201, u'я'));
        QVERIFY_THROWS_EXCEPTION(store::EngineError, sys.post());
        sys.cancel();
        sys.emptyTable();
        QCOMPARE(sys.recordCount(), 0);
    }

    // Many rows at once: all of them or none, also inside a transaction
    // that is rolled back later.
    void appendedRowsArriveTogetherOrNotAtAll() {
        Table sys(*session_, "Copy_Table", "sys");
        // FIO is five characters wide, so the seven-letter "Слишком" makes the whole batch fail
        // and "Ева" must not remain. An empty QVariant stores a null AGE.
        sys.setFieldDefs({{"FIO", store::FieldType::Text, 5}, {"AGE", store::FieldType::Integer}});
        sys.createTable();
        sys.open();
        sys.appendRows({{"Ян", 15}, {"Ия", QVariant()}});
        QCOMPARE(names(sys, "FIO"), (QStringList{"Ян", "Ия"}));
        sys.last();
        QVERIFY(sys.value("AGE").isNull());

        QVERIFY_THROWS_EXCEPTION(store::EngineError, sys.appendRows({{"Ева", 1}, {"Слишком", 2}}));
        sys.refresh();
        QCOMPARE(names(sys, "FIO"), (QStringList{"Ян", "Ия"}));
        {
            // Inside the scope the emptied table and the new row are visible. The check after the
            // scope shows they are undone, since Ян and Ия are back.
            Session::ImmediateTransaction transaction(*session_);
            sys.emptyTable();
            sys.appendRows({{"Ева", 1}});
            QCOMPARE(names(sys, "FIO"), QStringList{"Ева"});
        }
        sys.refresh();
        QCOMPARE(names(sys, "FIO"), (QStringList{"Ян", "Ия"}));
    }

    void suspendedControlsHearOfChangesOnce() {
        Table t(*session_, "DB_Table", "DB");
        t.open();
        QSignalSpy resets(&t, &Dataset::reset);
        // While controls are disabled, none of the three posts emits reset. enableControls then
        // emits it exactly once.
        t.disableControls();
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.setValue("NAME", QString::number(i));
            t.post();
        }
        QCOMPARE(resets.count(), 0);
        t.enableControls();
        QCOMPARE(resets.count(), 1);
    }
};

// Runs the whole class once per engine. lockAfterCommitStillReportsTheSave skips itself on the
// server.
ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestDataset)
#include "tst_dataset.moc"
