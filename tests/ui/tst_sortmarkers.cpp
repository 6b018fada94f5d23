#include <QTest>

#include "support/testmain.h"
#include "ui/sortmarkers.h"

using ui::SortMarkers;

namespace {

const QStringList kFields = {QStringLiteral("FIO"), QStringLiteral("AGE"), QStringLiteral("SEX"),
                             QStringLiteral("GROUP"), QStringLiteral("Date_Test")};

// "AGE" is a plain click on AGE, "^GROUP" a Ctrl+click on GROUP.
SortMarkers clickThrough(const QStringList& startList, const QStringList& clicks) {
    SortMarkers markers = SortMarkers::fromSortList(startList, kFields);
    for (const QString& click : clicks) {
        const bool ctrl = click.startsWith(QLatin1Char('^'));
        markers.click(int(kFields.indexOf(ctrl ? click.mid(1) : click)), ctrl);
    }
    return markers;
}

}  // namespace

class TestSortMarkers : public QObject {
    Q_OBJECT

private slots:
    void clicks_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("sortList");

        const QStringList fio = {QStringLiteral("fio")};
        QTest::newRow("first start shows fio ascending")
            << fio << QStringList{} << QStringList{"FIO"};
        QTest::newRow("click on the sorted column turns it")
            << fio << QStringList{"FIO"} << QStringList{"FIO DESC"};
        QTest::newRow("and back") << fio << QStringList{"FIO", "FIO"} << QStringList{"FIO"};
        QTest::newRow("first click on an unmarked column sorts by it")
            << fio << QStringList{"AGE"} << QStringList{"AGE"};
        QTest::newRow("second click turns it")
            << fio << QStringList{"AGE", "AGE"} << QStringList{"AGE DESC"};
        QTest::newRow("third click turns it back")
            << fio << QStringList{"AGE", "AGE", "AGE"} << QStringList{"AGE"};
        QTest::newRow("ctrl adds at the next position")
            << fio << QStringList{"^GROUP"} << QStringList{"FIO", "GROUP"};
        QTest::newRow("ctrl turns a marked column and keeps its place")
            << fio << QStringList{"^GROUP", "^FIO"} << QStringList{"FIO DESC", "GROUP"};
        QTest::newRow("ctrl on a descending column removes it; later ones move up")
            << QStringList{"FIO DESC", "AGE", "SEX DESC"} << QStringList{"^FIO"}
            << QStringList{"AGE", "SEX DESC"};
        QTest::newRow("plain click clears the others")
            << QStringList{"FIO", "AGE DESC", "GROUP"} << QStringList{"AGE"} << QStringList{"AGE"};
        QTest::newRow("plain click on a descending column of several")
            << QStringList{"FIO", "AGE DESC"} << QStringList{"AGE"} << QStringList{"AGE"};
        QTest::newRow("removing the last marker leaves no order")
            << fio << QStringList{"^FIO", "^FIO"} << QStringList{};
        QTest::newRow("a plain click after that sorts again")
            << fio << QStringList{"^FIO", "^FIO", "Date_Test"} << QStringList{"Date_Test"};
    }
    void clicks() {
        QFETCH(QStringList, start);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, sortList);
        const SortMarkers markers = clickThrough(start, clicks);
        QCOMPARE(markers.sortList(kFields), sortList);
        QCOMPARE(markers.markedCount(), sortList.size());
    }

    void markersAndPositions() {
        const SortMarkers markers = clickThrough({QStringLiteral("GROUP")}, {"^AGE", "^AGE"});
        QCOMPARE(markers.marker(3), ui::SortMarker::Ascending);
        QCOMPARE(markers.position(3), 1);
        QCOMPARE(markers.marker(1), ui::SortMarker::Descending);
        QCOMPARE(markers.position(1), 2);
        QCOMPARE(markers.marker(0), ui::SortMarker::None);
        QCOMPARE(markers.position(0), 0);
    }

    void restoredLists_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("names in any case")
            << QStringList{"fio", "age desc"} << QStringList{"FIO", "AGE DESC"};
        QTest::newRow("extra blanks")
            << QStringList{"  GROUP   DESC "} << QStringList{"GROUP DESC"};
        QTest::newRow("unknown field and repeats dropped")
            << QStringList{"Res", "SEX", "sex desc", "AGE ASC"} << QStringList{"SEX"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void restoredLists() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QCOMPARE(SortMarkers::fromSortList(stored, kFields).sortList(kFields), shown);
    }

    void clicksOutsideTheColumnsAreIgnored() {
        SortMarkers markers = SortMarkers::fromSortList({QStringLiteral("FIO")}, kFields);
        markers.click(-1, false);
        markers.click(5, true);
        QCOMPARE(markers.sortList(kFields), QStringList{"FIO"});
    }
};

ZARVELIN_TEST_MAIN(TestSortMarkers)
#include "tst_sortmarkers.moc"
