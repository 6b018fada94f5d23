// The result report's map and legend, written into the real template and
// read back with an independent reader.
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include "maprows.h"
#include "platform/workbook/application.h"
#include "platform/workbook/workbooktesting.h"
#include "platform/workbook/worksheet.h"
#include "results/maptable.h"
#include "results/resultreport.h"
#include "support/testmain.h"

using namespace platform::workbook;
using maprows::row;
using maprows::separator;
using results::MapRow;
using workbooktesting::HandOverSandbox;

namespace {

// The reader reports fill and font colours as these hex strings, and marksOf compares them
// exactly, so any other shade counts as no mark.
const QString kFill = QStringLiteral("CCFFFF");
const QString kBlue = QStringLiteral("0000FF");

// Builds the scores from two lists of seven values: want goes into column 1 and can into column 2,
// for index s from 1 to 7. Both lists must hold at least seven values, because s - 1 runs from 0
// to 6.
testing::TScores scoresOf(const QList<int>& want, const QList<int>& can) {
    testing::TScores scores;
    for (int s = 1; s <= 7; ++s) {
        scores.at(s, 1) = want[s - 1];
        scores.at(s, 2) = can[s - 1];
    }
    return scores;
}

// Writes the map and the legend into a workbook of the template and reads it back.
QJsonObject writeMap(const QList<MapRow>& rows, const testing::TScores& scores) {
    // Adds a workbook from the template and writes the map and then the legend into its first
    // sheet. The legend gets the map's row count so that it lands below the map. The workbook is
    // then read back by its file name with the separate reader, so the checks see the written file
    // rather than the application's live state.
    auto excel = Application::connect();
    const Workbook book =
        excel.workbooks().add(workbooktesting::templatePath(QStringLiteral("Zarvelin")));
    const Worksheet sheet = excel.worksheets().item(1);
    results::WriteMap(sheet, rows, scores);
    results::WriteLegend(sheet, int(rows.size()));
    excel.setVisible(true);
    excel.disconnect();
    const auto back = workbooktesting::readBack(book.fileName());
    // qFatal stops the whole run, not just one data row, because no check can proceed without the
    // read-back object.
    if (!back) qFatal("the workbook could not be read back");
    return *back;
}

// A missing cell gives an empty object. Its fields then read as empty strings or false, which the
// tests take to mean plain text or no border.
QJsonObject cell(const QJsonObject& book, const QString& name) {
    return book[QStringLiteral("cells")].toObject()[name].toObject();
}

// A class cell's marks as "fill blue bold", "-" for none.
QString marksOf(const QJsonObject& book, const QString& name) {
    // Marks are always listed in the order fill, blue, bold. For example, a cell with fill CCFFFF
    // and bold text in another font colour yields "fill bold".
    const QJsonObject c = cell(book, name);
    QStringList marks;
    if (c[QStringLiteral("fill")].toString() == kFill) marks << QStringLiteral("fill");
    if (c[QStringLiteral("color")].toString() == kBlue) marks << QStringLiteral("blue");
    if (c[QStringLiteral("bold")].toBool()) marks << QStringLiteral("bold");
    return marks.isEmpty() ? QStringLiteral("-") : marks.join(QLatin1Char(' '));
}

}  // namespace

class TestResultReport : public QObject {
    Q_OBJECT

private slots:
    void legendFollowsTheMap_data();
    void legendFollowsTheMap();
    void marksOfTiedBestTypesAndClasses_data();
    void marksOfTiedBestTypesAndClasses();
};

// mapRows keeps the first 0, 1 or 5 rows of the sample map written in legendFollowsTheMap.
void TestResultReport::legendFollowsTheMap_data() {
    QTest::addColumn<int>("mapRows");
    QTest::newRow("no map rows") << 0;
    QTest::newRow("one map row: the model row itself") << 1;
    QTest::newRow("many map rows") << 5;
}

void TestResultReport::legendFollowsTheMap() {
    QFETCH(int, mapRows);
    HandOverSandbox sandbox;
    // The sample holds a type 1 block of two rows (the second has no type label), a separator, a
    // type 2 row and a final separator.
    const QList<MapRow> all{row(1, "1. Человек - человек", "Продавец", "Психолог"),
                            row(1, {}, "Официант", {}), separator(),
                            row(2, "2. Человек - техника", "Слесарь", "Конструктор"), separator()};
    const QJsonObject book =
        writeMap(all.mid(0, mapRows), scoresOf({0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0}));
    // The map starts at row 37, and the closing line sits on the row after the last map row. With
    // five rows the closing line is on row 42, and with none it is on row 37 itself. The three
    // legend lines follow at end+1 to end+3.
    const int end = 37 + mapRows;
    const QString e = QString::number(end);
    // The closing line across A to H, the legend below it.
    for (const char* column : {"A", "D", "H"})
        QCOMPARE(cell(book, column + e)[QStringLiteral("top")].toString(), QStringLiteral("thin"));
    const auto text = [&](const char* column, int r) {
        return cell(book, QString::fromLatin1(column) + QString::number(r))[QStringLiteral("v")]
            .toString();
    };
    // Each legend line repeats the same sample occupation in column A, marked only bold, only
    // filled or only blue, with its explanation in column B.
    for (int r = end + 1; r <= end + 3; ++r) QCOMPARE(text("A", r), QStringLiteral("Повар"));
    QCOMPARE(text("B", end + 1), QStringLiteral("Жирным шрифтом обозначены профессии, пользующиеся "
                                                "высоким и устойчивым спросом на рынке труда"));
    QCOMPARE(text("B", end + 2),
             QStringLiteral("Голубой заливкой обозначены профессии, наиболее соответствующие "
                            "Вашим интересам и склонностям"));
    QCOMPARE(text("B", end + 3),
             QStringLiteral("Синим шрифтом обозначены профессии, наиболее соответствующие Вашим "
                            "представлениям о своих способностях"));
    QCOMPARE(marksOf(book, "A" + QString::number(end + 1)), QStringLiteral("bold"));
    QCOMPARE(marksOf(book, "A" + QString::number(end + 2)), QStringLiteral("fill"));
    QCOMPARE(marksOf(book, "A" + QString::number(end + 3)), QStringLiteral("blue"));
    // Nothing follows the third legend line. With an empty map, row 37 holds the closing line and
    // no map text.
    QVERIFY(text("A", end + 4).isEmpty());
    if (mapRows == 0) QVERIFY(text("A", 37).isEmpty());

    // The model row's merged areas and height are repeated over every map
    // row, and no further.
    const QJsonArray merges = book[QStringLiteral("merges")].toArray();
    const QJsonObject heights = book[QStringLiteral("heights")].toObject();
    // The bound is at least 38, so row 37 is always checked, even for an empty map. With 0 or 1
    // rows only row 37 is checked, and with 5 rows the check runs over rows 37 to 41.
    for (int r = 37; r < std::max(end, 38); ++r) {
        const QString n = QString::number(r);
        QVERIFY2(merges.contains(QStringLiteral("C%1:E%1").arg(n)), qPrintable(n));
        QCOMPARE(heights[n].toDouble(), 25.5);
    }
    // The first row past the repeated range has no C:E merge: row 42 for five map rows, row 38
    // otherwise.
    QVERIFY(!merges.contains(QStringLiteral("C%1:E%1").arg(std::max(end, 38))));

    // The type labels with a line above each block; a separator row has none.
    if (mapRows == 5) {
        QCOMPARE(text("A", 37), QStringLiteral("1. Человек - человек"));
        QCOMPARE(text("C", 38), QStringLiteral("Официант"));
        QCOMPARE(text("A", 40), QStringLiteral("2. Человек - техника"));
        QCOMPARE(text("F", 40), QStringLiteral("Конструктор"));
        const auto top = [&](int r) {
            return cell(book, "A" + QString::number(r))[QStringLiteral("top")].toString();
        };
        QCOMPARE(top(37), QStringLiteral("thin"));
        QCOMPARE(top(40), QStringLiteral("thin"));
        // Row 38 continues type 1 without a label, and rows 39 and 41 are separators, so none of
        // them gets a top line.
        for (const int r : {38, 39, 41}) QVERIFY2(top(r) != QStringLiteral("thin"), qPrintable(e));
    }
    const QJsonArray selections = book[QStringLiteral("selections")].toArray();
    // The sheet ends with exactly one selection, at A1.
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections[0].toObject()[QStringLiteral("sqref")].toString(), QStringLiteral("A1"));
}

void TestResultReport::marksOfTiedBestTypesAndClasses_data() {
    QTest::addColumn<QList<int>>("want");
    QTest::addColumn<QList<int>>("can");
    // Judging by these expectations, a C cell is filled only when its row's type and column C's
    // class both score highest on interest, and the same holds for F. Blue follows the same rule
    // on ability. In the first case column C's class is the one best on ability, so only C37 and
    // C40 turn blue.
    QTest::addColumn<QStringList>("marks");  // C37 F37 C38 F38 C39 F39 C40 F40 C41 F41

    // Interest: types 2 and 3 tie, and so do both classes. Ability: types 1
    // and 3 tie, the performing class is best.
    QTest::newRow("tied types and classes")
        << QList<int>{5, 8, 8, 2, 0, 4, 4} << QList<int>{3, 0, 3, 1, 0, 6, 2}
        << QStringList{"blue bold",      "-",    "-",         "-", "fill", "fill",
                       "fill blue bold", "fill", "fill blue", "-"};
    // All equal: every occupation is a best one, empty cells stay plain.
    QTest::newRow("all scores 0")
        << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0, 0, 0}
        << QStringList{"fill blue bold", "fill blue",      "-",         "-",         "fill blue",
                       "fill blue",      "fill blue bold", "fill blue", "fill blue", "-"};
}

void TestResultReport::marksOfTiedBestTypesAndClasses() {
    QFETCH(QList<int>, want);
    QFETCH(QList<int>, can);
    QFETCH(QStringList, marks);
    HandOverSandbox sandbox;
    // Row 37 is type 1, row 38 a separator, row 39 type 2, and rows 40 and 41 type 3, with F41
    // left empty. The rows passed true are the ones whose C cell is expected bold.
    const QList<MapRow> map{
        row(1, "1. Человек - человек", "Продавец", "Психолог", true), separator(),
        row(2, "2. Человек - техника", "Слесарь", "Конструктор"),
        row(3, "3. Человек - знаковая система", "Бухгалтер", "Программист", true),
        row(3, {}, "Корректор", {})};
    const QJsonObject book = writeMap(map, scoresOf(want, can));
    // Collects the marks in the same order as the data column: C then F for each row from 37 to
    // 41.
    QStringList shown;
    for (int r = 37; r <= 41; ++r)
        for (const char* column : {"C", "F"})
            shown << marksOf(book, QString::fromLatin1(column) + QString::number(r));
    QCOMPARE(shown, marks);
    // The separator row writes empty texts and draws nothing.
    for (const char* name : {"A38", "C38", "F38"}) {
        QVERIFY(cell(book, name)[QStringLiteral("v")].toString().isEmpty());
        QVERIFY(cell(book, name)[QStringLiteral("top")].toString() != QStringLiteral("thin"));
    }
}

ZARVELIN_TEST_MAIN(TestResultReport)
#include "tst_resultreport.moc"
