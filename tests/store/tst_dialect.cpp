/*
 * Checks the program's SQL dialect translation and literal binding with data-driven Qt tests. Each
 * row of translates_data pairs a statement as the program writes it with the text expected for the
 * table files (SQLite) and for the server (PostgreSQL). translates picks the column to compare by
 * the engine the run targets, so one run checks one of the two expected texts. serverNames reuses
 * translates on its own rows. literals checks that bindLiterals writes each named parameter into
 * the statement text as a literal, and leaves names inside texts or absent from the map as they
 * stand.
 */
#include <QTest>

#include "store/dialect.h"
#include "support/testmain.h"

class TestDialect : public QObject {
    Q_OBJECT

private slots:
    // Across the rows, a trailing NOCASE covers the whole ORDER BY list and becomes a collation on
    // each text item. The bare column GROUP is quoted and True becomes 1. On the server the table
    // user is also quoted in lower case, outer ORDER BY items get NULLS FIRST when ascending or
    // NULLS LAST when descending, and text inside apostrophes is never rewritten.
    void translates_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("server");

        // SQLite sorts nulls first when ascending and PostgreSQL sorts them last, so the server
        // text states NULLS FIRST to keep the SQLite order.
        QTest::newRow("subject list, default order")
            << "select * from user\nwhere id_dbuser = :DBuser\n order by fio NOCASE"
            << "select * from user\nwhere id_dbuser = :DBuser\n order by fio COLLATE RUNOCASE"
            << "select * from \"user\"\nwhere id_dbuser = :DBuser\n order by fio COLLATE \"ru_nocase\" NULLS FIRST";
        // One NOCASE after the last item still reaches FIO, the first item. AGE, a number, gets no
        // collation. Its DESC stays in place and becomes DESC NULLS LAST on the server.
        QTest::newRow("two items, DESC kept, number without collation")
            << "select * from user\nwhere id_dbuser = :DBuser\n order by FIO , AGE DESC NOCASE"
            << "select * from user\nwhere id_dbuser = :DBuser\n order by FIO COLLATE RUNOCASE , "
               "AGE DESC"
            << "select * from \"user\"\nwhere id_dbuser = :DBuser\n order by FIO COLLATE \"ru_nocase\" NULLS FIRST , "
               "AGE DESC NULLS LAST";
        // GROUP is a keyword in both engines, so as a column it is quoted: in capitals for SQLite,
        // in lower case for the server, which folds unquoted names to lower case. The collation is
        // placed before DESC.
        QTest::newRow("GROUP as a column in the order list")
            << "select * from user where id_dbuser = :DBuser ORDER BY GROUP , FIO DESC NOCASE"
            << "select * from user where id_dbuser = :DBuser ORDER BY \"GROUP\" COLLATE RUNOCASE , "
               "FIO COLLATE "
               "RUNOCASE DESC"
            << "select * from \"user\" where id_dbuser = :DBuser ORDER BY \"group\" COLLATE \"ru_nocase\" "
               "NULLS FIRST , FIO COLLATE \"ru_nocase\" DESC NULLS LAST";
        // Date_Test holds dd.mm.yyyy text. SQLite orders it with the DMY collation. The server
        // rebuilds matching values as yyyymmdd with substr, so 05.03.2007 becomes 2007 || 03 || 05
        // = 20070305. Values that do not match give NULL there and are then ordered by the second
        // key, byte order under collation C.
        QTest::newRow("test date orders as a date")
            << "select * from user where id_dbuser = 3 order by Date_Test DESC NOCASE"
            << "select * from user where id_dbuser = 3 order by Date_Test COLLATE DMY DESC"
            << "select * from \"user\" where id_dbuser = 3 order by (CASE WHEN Date_Test ~ "
               "'^[0-9]{2}[.][0-9]{2}[.][0-9]{4}$' THEN substr(Date_Test, 7, 4) || substr(Date_Test, 4, "
               "2) || substr(Date_Test, 1, 2) END) DESC NULLS LAST, Date_Test COLLATE \"C\" DESC NULLS LAST";
        // Without NOCASE the case-keeping RU collation (ru-x-icu on the server) goes on
        // Name_Occupation. Type_Occupation gets none, like AGE above, but still gets its NULLS
        // FIRST.
        QTest::newRow("order without NOCASE keeps letter case")
            << "select ID_Occupation, Name_Occupation\nfrom Occupations\n\norder by "
               "Type_Occupation, Name_Occupation"
            << "select ID_Occupation, Name_Occupation\nfrom Occupations\n\norder by "
               "Type_Occupation, Name_Occupation "
               "COLLATE RU"
            << "select ID_Occupation, Name_Occupation\nfrom Occupations\n\norder by "
               "Type_Occupation NULLS FIRST, Name_Occupation COLLATE \"ru-x-icu\" NULLS FIRST";
        // The table prefix is kept as written; of the table names in these rows, only user is
        // quoted for the server.
        QTest::newRow("qualified column")
            << "select * from Occupations order by Occupations.Name_Occupation NOCASE"
            << "select * from Occupations order by Occupations.Name_Occupation COLLATE RUNOCASE"
            << "select * from Occupations order by Occupations.Name_Occupation COLLATE \"ru_nocase\" NULLS FIRST";
        // In INSERT and UPDATE column lists GROUP is quoted as in ORDER BY, while the values, the
        // empty text included, pass through unchanged.
        QTest::newRow("new subject") << "insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP) values "
                                        "( 3 , 'Тестовый' , 15 , 'М' , '' )"
                                     << "insert into user (ID_DBUSER, FIO, AGE, SEX, \"GROUP\") "
                                        "values ( 3 , 'Тестовый' , 15 , 'М' , '' )"
            << "insert into \"user\" (ID_DBUSER, FIO, AGE, SEX, \"group\") values ( 3 , 'Тестовый' , 15 , "
               "'М' , '' )";
        QTest::newRow("edited subject")
            << "update user set FIO = 'А' , AGE = 15 , SEX = 'Ж', GROUP = '9 Б' where ID_USER = 17"
            << "update user set FIO = 'А' , AGE = 15 , SEX = 'Ж', \"GROUP\" = '9 Б' where ID_USER "
               "= 17"
            << "update \"user\" set FIO = 'А' , AGE = 15 , SEX = 'Ж', \"group\" = '9 Б' where ID_USER = 17";
        // The text holds group, True and order by ... NOCASE, each of which is rewritten
        // elsewhere, so an unchanged result shows that quoted text is skipped by these rules.
        QTest::newRow("texts are never touched") << "update user set FIO = 'group by True order by "
                                                    "x NOCASE' , Res = '012' where ID_USER = 1"
                                                 << "update user set FIO = 'group by True order by "
                                                    "x NOCASE' , Res = '012' where ID_USER = 1"
            << "update \"user\" set FIO = 'group by True order by x NOCASE' , Res = '012' where ID_USER = 1";
        // The doubled apostrophe must be read as part of the text; if it ended the text, GROUP
        // after it would be quoted.
        QTest::newRow("doubled apostrophe inside a text")
            << "insert into user (FIO) values ( 'О''Брайен GROUP' )"
            << "insert into user (FIO) values ( 'О''Брайен GROUP' )"
            << "insert into \"user\" (FIO) values ( 'О''Брайен GROUP' )";
        // True becomes 1 for both targets, and an ORDER BY without NOCASE gets RU only on
        // Name_Occupation.
        QTest::newRow("literal True in a where clause")
            << "select * from Occupations\n where (IsPopular = True) and ((Type_Occupation = 2 or "
               "Type_Occupation = 4) "
               "and (Class_Occupation = 1))\norder by Type_Occupation, Name_Occupation"
            << "select * from Occupations\n where (IsPopular = 1) and ((Type_Occupation = 2 or "
               "Type_Occupation = 4) "
               "and (Class_Occupation = 1))\norder by Type_Occupation, Name_Occupation COLLATE RU"
            << "select * from Occupations\n where (IsPopular = 1) and ((Type_Occupation = 2 or "
               "Type_Occupation = 4) and (Class_Occupation = 1))\norder by Type_Occupation NULLS FIRST, "
               "Name_Occupation COLLATE \"ru-x-icu\" NULLS FIRST";
        // A bare filter expression with no SELECT around it is translated too, and both targets
        // give the same text.
        QTest::newRow("filter expression") << "IsRow = True"
                                           << "IsRow = 1"
            << "IsRow = 1";
        // GROUP BY is read as a clause: the keyword pair stays unquoted and only the column GROUP
        // is quoted, in the select list and after BY.
        QTest::newRow("GROUP BY stays a clause")
            << "select GROUP, count(*) from user group by GROUP"
            << "select \"GROUP\", count(*) from user group by \"GROUP\""
            << "select \"group\", count(*) from \"user\" group by \"group\"";
        // SQLite gets the statement unchanged; the server still quotes the table user.
        QTest::newRow("delete of several subjects")
            << "delete from user where ID_USER = 4 or ID_USER = 9"
            << "delete from user where ID_USER = 4 or ID_USER = 9"
            << "delete from \"user\" where ID_USER = 4 or ID_USER = 9";
        // Newlines inside the statement are kept, and only the final ORDER BY item is changed.
        QTest::newRow("join of the catalogue editor")
            << "select Occupations.ID_Occupation, TypesOccupations.Name_TypeOccupation\nfrom "
               "Occupations\ninner join "
               "TypesOccupations\non Occupations.Type_Occupation = "
               "TypesOccupations.ID_TypeOccupation\n order by "
               "Name_TypeOccupation DESC NOCASE"
            << "select Occupations.ID_Occupation, TypesOccupations.Name_TypeOccupation\nfrom "
               "Occupations\ninner join "
               "TypesOccupations\non Occupations.Type_Occupation = "
               "TypesOccupations.ID_TypeOccupation\n order by "
               "Name_TypeOccupation COLLATE RUNOCASE DESC"
            << "select Occupations.ID_Occupation, TypesOccupations.Name_TypeOccupation\nfrom "
               "Occupations\ninner join TypesOccupations\non Occupations.Type_Occupation = "
               "TypesOccupations.ID_TypeOccupation\n order by Name_TypeOccupation COLLATE \"ru_nocase\" "
               "DESC NULLS LAST";
        // NOCASE belongs to the outer list. The inner ORDER BY FIO gets neither collation nor null
        // order, and AGE, a number, gets only NULLS FIRST on the server.
        QTest::newRow("order by inside a sub-select is left to the outer list")
            << "select * from (select * from user order by FIO) order by AGE NOCASE"
            << "select * from (select * from user order by FIO) order by AGE"
            << "select * from (select * from \"user\" order by FIO) order by AGE NULLS FIRST";
    }

    // engineUnderTest chooses what is checked: table files compare the default dialect call
    // against the sqlite column, any other engine compares the Postgres dialect against the server
    // column.
    void translates() {
        QFETCH(QString, program);
        QFETCH(QString, sqlite);
        QFETCH(QString, server);
        if (testsupport::engineUnderTest() == testsupport::Engine::Files)
            QCOMPARE(store::translateSql(program), sqlite);
        else
            QCOMPARE(store::translateSql(program, store::Dialect::Postgres), server);
    }

    // Names that only the server reads as keywords, and the program's own
    // collations outside an ORDER BY list.
    void serverNames_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("server");
        // DESC appears both as a name and as the sort direction: the first two are columns, the
        // last one is the direction. SQLite keeps them all bare, while the server quotes the two
        // names, and the quoted table "GROUP", in lower case.
        QTest::newRow("DESC as a column, and as a keyword")
            << "select DESC from \"GROUP\" order by DESC DESC"
            << "select DESC from \"GROUP\" order by DESC COLLATE RU DESC"
            << "select \"desc\" from \"group\" order by \"desc\" COLLATE \"ru-x-icu\" DESC NULLS "
               "LAST";
        // A COLLATE RUNOCASE written in a WHERE clause maps to "ru_nocase" on the server too.
        // NULLS FIRST is placed after ID_DB and before LIMIT.
        QTest::newRow("a name case-insensitively in a where clause")
            << "SELECT ID_DB FROM \"DB\" WHERE NAME = :name COLLATE RUNOCASE ORDER BY ID_DB LIMIT 1"
            << "SELECT ID_DB FROM \"DB\" WHERE NAME = :name COLLATE RUNOCASE ORDER BY ID_DB LIMIT 1"
            << "SELECT ID_DB FROM \"db\" WHERE NAME = :name COLLATE \"ru_nocase\" ORDER BY ID_DB "
               "NULLS FIRST LIMIT 1";
        // An explicit COLLATE RU stays as written for SQLite and becomes "ru-x-icu" on the server,
        // and DESC still gains NULLS LAST.
        QTest::newRow("a native ordering is kept")
            << "select NAME from DB order by NAME COLLATE RU DESC"
            << "select NAME from DB order by NAME COLLATE RU DESC"
            << "select NAME from DB order by NAME COLLATE \"ru-x-icu\" DESC NULLS LAST";
    }
    // QFETCH reads the current test function's rows, so this runs translates over
    // serverNames_data.
    void serverNames() { translates(); }

    // Values written in as literals for the server, never inside texts.
    void literals_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("bound");
        // A number is written bare, a text inside apostrophes with each inner apostrophe doubled,
        // and an invalid QVariant as NULL.
        QTest::newRow("number, text with apostrophe, null")
            << "select * from t where a = :n and b = :s or c = :z"
            << QVariantMap{{"n", 7}, {"s", "О'Брайен"}, {"z", QVariant()}}
            << "select * from t where a = 7 and b = 'О''Брайен' or c = NULL";
        // The :n inside ':n' is part of a text and is left alone; :other has no entry in the map
        // and stays as written.
        QTest::newRow("a name inside a text, or not given, stays")
            << "select ':n' from t where a = :n and b = :other"
            << QVariantMap{{"n", QString("x")}} << "select ':n' from t where a = 'x' and b = :other";
        // true is written as 1. Every apostrophe in the text is doubled, so the whole input stays
        // one literal and cannot close it early.
        QTest::newRow("flag and hostile text")
            << "values (:b, :t)" << QVariantMap{{"b", true}, {"t", "'); drop table t; --"}}
            << "values (1, '''); drop table t; --')";
    }
    void literals() {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QString, bound);
        QMap<QString, QVariant> map;
        for (auto it = params.cbegin(); it != params.cend(); ++it) map.insert(it.key(), it.value());
        // Compared as plain text: the bound statement must match character for character.
        QCOMPARE(store::bindLiterals(sql, map), bound);
    }
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestDialect)
#include "tst_dialect.moc"
