#include <QTest>

#include "store/dialect.h"
#include "support/testmain.h"

class TestDialect : public QObject {
    Q_OBJECT

private slots:
    void translates_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sqlite");

        QTest::newRow("subject list, default order")
            << "select * from user\nwhere id_dbuser = :DBuser\n order by fio NOCASE"
            << "select * from user\nwhere id_dbuser = :DBuser\n order by fio COLLATE RUNOCASE";
        QTest::newRow("two items, DESC kept, number without collation")
            << "select * from user\nwhere id_dbuser = :DBuser\n order by FIO , AGE DESC NOCASE"
            << "select * from user\nwhere id_dbuser = :DBuser\n order by FIO COLLATE RUNOCASE , "
               "AGE DESC";
        QTest::newRow("GROUP as a column in the order list")
            << "select * from user where id_dbuser = :DBuser ORDER BY GROUP , FIO DESC NOCASE"
            << "select * from user where id_dbuser = :DBuser ORDER BY \"GROUP\" COLLATE RUNOCASE , "
               "FIO COLLATE "
               "RUNOCASE DESC";
        QTest::newRow("test date orders as a date")
            << "select * from user where id_dbuser = 3 order by Date_Test DESC NOCASE"
            << "select * from user where id_dbuser = 3 order by Date_Test COLLATE DMY DESC";
        QTest::newRow("order without NOCASE keeps letter case")
            << "select ID_Occupation, Name_Occupation\nfrom Occupations\n\norder by "
               "Type_Occupation, Name_Occupation"
            << "select ID_Occupation, Name_Occupation\nfrom Occupations\n\norder by "
               "Type_Occupation, Name_Occupation "
               "COLLATE RU";
        QTest::newRow("qualified column")
            << "select * from Occupations order by Occupations.Name_Occupation NOCASE"
            << "select * from Occupations order by Occupations.Name_Occupation COLLATE RUNOCASE";
        QTest::newRow("new subject") << "insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP) values "
                                        "( 3 , 'Тестовый' , 15 , 'М' , '' )"
                                     << "insert into user (ID_DBUSER, FIO, AGE, SEX, \"GROUP\") "
                                        "values ( 3 , 'Тестовый' , 15 , 'М' , '' )";
        QTest::newRow("edited subject")
            << "update user set FIO = 'А' , AGE = 15 , SEX = 'Ж', GROUP = '9 Б' where ID_USER = 17"
            << "update user set FIO = 'А' , AGE = 15 , SEX = 'Ж', \"GROUP\" = '9 Б' where ID_USER "
               "= 17";
        QTest::newRow("texts are never touched") << "update user set FIO = 'group by True order by "
                                                    "x NOCASE' , Res = '012' where ID_USER = 1"
                                                 << "update user set FIO = 'group by True order by "
                                                    "x NOCASE' , Res = '012' where ID_USER = 1";
        QTest::newRow("doubled apostrophe inside a text")
            << "insert into user (FIO) values ( 'О''Брайен GROUP' )"
            << "insert into user (FIO) values ( 'О''Брайен GROUP' )";
        QTest::newRow("literal True in a where clause")
            << "select * from Occupations\n where (IsPopular = True) and ((Type_Occupation = 2 or "
               "Type_Occupation = 4) "
               "and (Class_Occupation = 1))\norder by Type_Occupation, Name_Occupation"
            << "select * from Occupations\n where (IsPopular = 1) and ((Type_Occupation = 2 or "
               "Type_Occupation = 4) "
               "and (Class_Occupation = 1))\norder by Type_Occupation, Name_Occupation COLLATE RU";
        QTest::newRow("filter expression") << "IsRow = True"
                                           << "IsRow = 1";
        QTest::newRow("GROUP BY stays a clause")
            << "select GROUP, count(*) from user group by GROUP"
            << "select \"GROUP\", count(*) from user group by \"GROUP\"";
        QTest::newRow("delete of several subjects")
            << "delete from user where ID_USER = 4 or ID_USER = 9"
            << "delete from user where ID_USER = 4 or ID_USER = 9";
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
               "Name_TypeOccupation COLLATE RUNOCASE DESC";
        QTest::newRow("order by inside a sub-select is left to the outer list")
            << "select * from (select * from user order by FIO) order by AGE NOCASE"
            << "select * from (select * from user order by FIO) order by AGE";
    }

    void translates() {
        QFETCH(QString, program);
        QFETCH(QString, sqlite);
        QCOMPARE(store::translateSql(program), sqlite);
    }
};

ZARVELIN_TEST_MAIN(TestDialect)
#include "tst_dialect.moc"
