#include <QTextDocument>

#include "maprows.h"
#include "results/pdfname.h"
#include "results/profilechart.h"
#include "results/resultdocument.h"
#include "support/testmain.h"
#include "testing/scorefixture.h"

using results::ProfileChartData;
using testing::QuestionRow;

Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(QList<bool>)
Q_DECLARE_METATYPE(QList<QuestionRow>)

namespace {

// A questionnaire of n statements for every score of both parts.
QList<QuestionRow> evenQuestionnaire(int n) {
    QList<QuestionRow> rows;
    for (int part = 1; part <= 2; ++part)
        for (int score = 1; score <= 7; ++score)
            for (int k = 0; k < n; ++k) rows.append({part, score, {}});
    return rows;
}

// The printed result as the reader sees it, from its rich text.
QString documentText(const results::ResultDocumentContent& content) {
    QTextDocument document;
    document.setHtml(results::ResultDocumentHtml(content, QSizeF(600, 300)));
    return document.toPlainText().simplified();
}

}  // namespace

class TestProfileChart : public QObject {
    Q_OBJECT

private slots:
    // The values of both parts, which bars are best (ties all count) and
    // the axis up to three times the statements of the fullest score.
    void chartOfAProfile_data() {
        QTest::addColumn<QList<int>>("want");
        QTest::addColumn<QList<int>>("can");
        QTest::addColumn<QList<QuestionRow>>("rows");
        QTest::addColumn<QList<bool>>("bestWant");
        QTest::addColumn<QList<bool>>("bestCan");
        QTest::addColumn<int>("axis");
        const QList<bool> all(7, true);
        QTest::newRow("tied types and classes")
            << QList<int>{1, 6, 3, 6, 0, 5, 5} << QList<int>{4, 1, 1, 4, 4, 3, 2}
            << evenQuestionnaire(4) << QList<bool>{false, true, false, true, false, true, true}
            << QList<bool>{true, false, false, true, true, true, false} << 12;
        QTest::newRow("all answers 0: every bar best")
            << QList<int>(7, 0) << QList<int>(7, 0) << evenQuestionnaire(4) << all << all << 12;
        // The best type and the best class are each their own kind's best,
        // even when a class outscores every type.
        QTest::newRow("classes above the types")
            << QList<int>{2, 1, 1, 1, 1, 9, 3} << QList<int>{0, 0, 0, 0, 3, 2, 2}
            << evenQuestionnaire(4) << QList<bool>{true, false, false, false, false, true, false}
            << QList<bool>{false, false, false, false, true, true, true} << 12;
        QList<QuestionRow> uneven = evenQuestionnaire(4);
        uneven.append(QuestionRow{2, 3, {}});  // a fifth ability statement for type 3
        QTest::newRow("one score fed by five statements")
            << QList<int>{1, 1, 1, 1, 1, 1, 1} << QList<int>{0, 0, 15, 0, 0, 0, 0} << uneven << all
            << QList<bool>{false, false, true, false, false, true, true} << 15;
        // Never below a score, so no bar is cut, nor zero long.
        QTest::newRow("scores beyond the questionnaire")
            << QList<int>{7, 0, 0, 0, 0, 0, 0} << QList<int>(7, 0) << evenQuestionnaire(1)
            << QList<bool>{true, false, false, false, false, true, true} << all << 7;
        QTest::newRow("no questionnaire")
            << QList<int>(7, 0) << QList<int>(7, 0) << QList<QuestionRow>{} << all << all << 1;
    }
    void chartOfAProfile() {
        QFETCH(QList<int>, want);
        QFETCH(QList<int>, can);
        QFETCH(QList<QuestionRow>, rows);
        QFETCH(QList<bool>, bestWant);
        QFETCH(QList<bool>, bestCan);
        QFETCH(int, axis);
        const ProfileChartData chart = results::MakeProfileChart(filledScores(want, can), rows);
        QCOMPARE(chart.categories,
                 (QStringList{"Человек - человек", "Человек - техника",
                              "Человек - знаковая система", "Человек - художественный образ",
                              "Человек - природа", "Исполнительский", "Творческий"}));
        QCOMPARE(chart.want, want);
        QCOMPARE(chart.can, can);
        QCOMPARE(chart.bestWant, bestWant);
        QCOMPARE(chart.bestCan, bestCan);
        QCOMPARE(chart.axisMaximum, axis);
    }

    // The numbered ticks end at the top of the axis, at most six steps apart.
    void axisSteps_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("6") << 6 << 1;
        QTest::newRow("12") << 12 << 2;
        QTest::newRow("15") << 15 << 3;
        QTest::newRow("24") << 24 << 4;
        QTest::newRow("39") << 39 << 13;
        QTest::newRow("7, a prime") << 7 << 7;
    }
    void axisSteps() {
        QFETCH(int, maximum);
        QFETCH(int, step);
        QCOMPARE(results::AxisTickInterval(maximum), step);
    }

    // A click belongs to the category whose column it falls in, from the
    // plot's top down to the end of the names; nowhere else.
    void categoryUnderAPoint_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("category");
        // Seven categories of 100 each from x = 50; the plot from y = 20 to
        // 220, the names down to 260.
        QTest::newRow("first, at the left edge") << QPointF(50, 100) << 0;
        QTest::newRow("first, near its end") << QPointF(149.5, 100) << 0;
        QTest::newRow("second") << QPointF(150, 100) << 1;
        QTest::newRow("last, in the names") << QPointF(740, 255) << 6;
        QTest::newRow("on the axis") << QPointF(420, 220) << 3;
        QTest::newRow("left of the plot") << QPointF(49, 100) << -1;
        QTest::newRow("right of the plot") << QPointF(750, 100) << -1;
        QTest::newRow("above: the legend") << QPointF(300, 10) << -1;
        QTest::newRow("below the names") << QPointF(300, 261) << -1;
    }
    void categoryUnderAPoint() {
        QFETCH(QPointF, point);
        QFETCH(int, category);
        QCOMPARE(results::ProfileCategoryAt(QRectF(50, 20, 700, 200), 7, point, 260), category);
    }

    void pdfNames_data() {
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Иванова Анна Петровна"
                               << "Иванова Анна Петровна - результаты.pdf";
        QTest::newRow("characters a file name cannot hold")
            << "Ли/Ким: \"Ю\" <Ан>?*|\\"
            << "Ли_Ким_ _Ю_ _Ан_____ - результаты.pdf";
        QTest::newRow("blanks folded, dots at the end dropped") << "  Петров   П.  П. "
                                                                << "Петров П. П - результаты.pdf";
        QTest::newRow("line break and tab") << "Сидоров\n\tИван"
                                            << "Сидоров Иван - результаты.pdf";
        QTest::newRow("no name") << ""
                                 << "Результаты тестирования.pdf";
        QTest::newRow("only dots") << "..."
                                   << "Результаты тестирования.pdf";
        QTest::newRow("a very long name")
            << QString(200, u'Я') << QString(80, u'Я') + " - результаты.pdf";
    }
    void pdfNames() {
        QFETCH(QString, fio);
        QFETCH(QString, name);
        QCOMPARE(results::SuggestedPdfName(fio), name);
    }

    void pdfSuffix_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/home/итоги"
                              << "/home/итоги.pdf";
        QTest::newRow("there") << "/home/итоги.pdf"
                               << "/home/итоги.pdf";
        QTest::newRow("in capitals") << "/home/итоги.PDF"
                                     << "/home/итоги.PDF";
        QTest::newRow("another") << "/home/итоги.txt"
                                 << "/home/итоги.txt.pdf";
        QTest::newRow("a dot in a folder") << "/home/v1.pdf/итоги"
                                           << "/home/v1.pdf/итоги.pdf";
    }
    void pdfSuffix() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(results::WithPdfSuffix(path), result);
    }

    // Texts from the store are printed as typed, never read as markup or
    // as places for other texts.
    void storedTextsPrintAsTyped() {
        results::ResultDocumentContent content;
        content.report.particulars = {QStringLiteral("<b>Ким</b> & Ли %1"),
                                      QStringLiteral("<i>9</i>"), QStringLiteral("Ж"), 0,
                                      QStringLiteral("05.03.2025")};
        content.report.indicators = platform::workbook::ValueBlock(2, 7);
        content.report.conclusion = QStringLiteral("Вывод <br> %2");
        content.mapRows = {
            maprows::row(1, QStringLiteral("1. <Люди>"), QStringLiteral("Повар %1"), {}),
            maprows::separator()};
        const QString text = documentText(content);
        for (const QString& expected :
             {QStringLiteral("Ф.И.О.: <b>Ким</b> & Ли %1"), QStringLiteral("Группа: <i>9</i>"),
              QStringLiteral("Вывод <br> %2"), QStringLiteral("1. <Люди> Повар %1")})
            QVERIFY2(text.contains(expected), qPrintable(text));
        // An empty age stays empty rather than 0.
        QVERIFY2(text.contains(QStringLiteral("Возраст: Дата")), qPrintable(text));
    }

    // The printed marks: a symbol beside each best fit, as the map's fill
    // and colour mark it; none on other names; a map narrowed to nothing
    // says so.
    void printedMarks() {
        results::ResultDocumentContent content;
        content.report.indicators = platform::workbook::ValueBlock(2, 7);
        // Interest: type 2, the performing class. Ability: type 2 and 4, creative.
        content.report.scores = filledScores({0, 5, 0, 1, 0, 5, 1}, {0, 4, 0, 4, 0, 1, 3});
        content.mapRows = {maprows::row(2, QStringLiteral("2. Техника"), QStringLiteral("Слесарь"),
                                        QStringLiteral("Конструктор")),
                           maprows::row(2, {}, QStringLiteral("Токарь"), {}, true),
                           maprows::separator(),
                           maprows::row(4, QStringLiteral("4. Искусство"), QStringLiteral("Гончар"),
                                        QStringLiteral("Скульптор")),
                           maprows::separator()};
        QVERIFY2(documentText(content).contains(
                     QStringLiteral("2. Техника Слесарь ● Конструктор ▲ Токарь ● 4. Искусство "
                                    "Гончар Скульптор ▲ Примечание:")),
                 qPrintable(documentText(content)));

        content.mapRows.clear();
        content.filter = {true, false, true};
        QVERIFY2(documentText(content).contains(QStringLiteral(
                     "Рекомендуемые Вам профессии Показаны только профессии, пользующиеся "
                     "высоким и устойчивым спросом на рынке труда, а также наиболее "
                     "соответствующие Вашим представлениям о своих способностях. Ни одна "
                     "профессия не отвечает выбранным условиям.")),
                 qPrintable(documentText(content)));
    }
};

ZARVELIN_TEST_MAIN(TestProfileChart)
#include "tst_profilechart.moc"
