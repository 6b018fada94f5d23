#include <QTest>

#include "scorefixture.h"
#include "support/testmain.h"
#include "testing/conclusion.h"

using testing::TScores;

Q_DECLARE_METATYPE(QList<int>)

namespace {

const QString kRecommended = QStringLiteral("Познакомьтесь со списком");

// The six conclusions, written out as the subject reads them; "%s" marks
// where a list of names goes.
const QStringList kConclusions = {
    "Низкие оценки Ваших интересов и склонностей ко всем типам и классам "
    "профессий позволяют предположить, что, либо Вы вообще не склонны "
    "заниматься каким бы то ни было направлением профессиональной "
    "деятельности, либо демонстрируете безразличное отношение ко всем видам "
    "профессионального труда. Кроме того, Ваши оценки своих способностей не "
    "слишком различаются между собой. Поэтому Вам следует пройти "
    "углубленное тестирование и консультацию у психолога с целью более "
    "объективного и точного определения Ваших склонностей и способностей.",
    "Низкая разница между оценками Ваших интересов и склонностей к разным "
    "типам и классам профессий позволяет предположить, что Вам трудно с "
    "уверенностью отдать предпочтение какому-либо одному направлению "
    "профессиональной деятельности. Ваши оценки своих способностей также не "
    "слишком различаются между собой. Поэтому Вам рекомендуется пройти "
    "углубленное тестирование и консультацию у психолога с целью более "
    "объективного и точного определения Ваших склонностей и способностей.",
    "Вашим интересам и склонностям в наибольшей мере соответствуют "
    "профессии типа %s %s класса. Познакомьтесь со списком и описаниями "
    "этих профессий в разделе \"Рекомендуемые Вам профессии\". А вот Ваши "
    "оценки своих способностей не слишком различаются между собой. Поэтому "
    "Вам не помешает пройти углубленное тестирование и консультацию у "
    "психолога с целью более объективного и точного определения Ваших "
    "способностей.",
    "Низкие оценки Ваших интересов и склонностей ко всем типам и классам "
    "профессий позволяют предположить, что, либо Вы вообще не склонны "
    "заниматься каким бы то ни было направлением профессиональной "
    "деятельности, либо демонстрируете безразличное отношение ко всем видам "
    "профессионального труда. Поэтому Вам рекомендуется выбирать профессию "
    "из того типа и класса, который  наиболее соответствует Вашим "
    "представлениям о своих способностях. В Вашем случае это может быть "
    "профессия типа %s %s класса. Познакомьтесь со списком и описаниями "
    "этих профессий в разделе \"Рекомендуемые Вам профессии.",
    "Низкая разница между оценками Ваших интересов и склонностей к разным "
    "типам и классам профессий позволяет предположить, что Вам трудно с "
    "уверенностью отдать предпочтение какому-либо одному направлению "
    "профессиональной деятельности. Поэтому Вам рекомендуется выбирать "
    "профессию из того типа и класса, который наиболее соответствует Вашим "
    "представлениям о своих способностях. В Вашем случае это может быть "
    "профессия типа %s %s класса. Познакомьтесь со списком и описаниями "
    "этих профессий в разделе \"Рекомендуемые Вам профессии\".",
    "Вашим интересам и склонностям в наибольшей мере соответствуют "
    "профессии типа %s %s класса. Вашим представлениям о своих способностях "
    "наиболее соответствуют профессии типа %s %s класса. Познакомьтесь со "
    "списком и описаниями этих профессий в разделе \"Рекомендуемые Вам "
    "профессии."};

}  // namespace

class TestConclusion : public QObject {
    Q_OBJECT

private slots:
    // Every one of the six conclusions, the thresholds at their edges, and
    // the lists each one names.
    void chosenConclusion_data() {
        QTest::addColumn<QList<int>>("want");
        QTest::addColumn<QList<int>>("can");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("lists");  // as inserted, in order

        QTest::newRow("1: all zero") << QList<int>{0, 0, 0, 0, 0, 0, 0}
                                     << QList<int>{0, 0, 0, 0, 0, 0, 0} << 1 << QStringList{};
        QTest::newRow("1: interests 4, abilities within 1")
            << QList<int>{4, 0, 4, 1, 2, 3, 0} << QList<int>{7, 6, 7, 6, 7, 6, 7} << 1
            << QStringList{};
        QTest::newRow("2: interests 5 within 2")
            << QList<int>{5, 3, 4, 5, 3, 4, 5} << QList<int>{2, 2, 2, 2, 2, 2, 3} << 2
            << QStringList{};
        QTest::newRow("3: interests 2 to 5")
            << QList<int>{2, 5, 3, 4, 5, 2, 5} << QList<int>{6, 6, 6, 6, 6, 6, 5} << 3
            << QStringList{"\"Человек - техника\", \"Человек - природа\"", "\"Творческого\""};
        QTest::newRow("4: interests low, abilities spread 2")
            << QList<int>{4, 4, 4, 4, 4, 4, 4} << QList<int>{3, 1, 2, 1, 3, 1, 2} << 4
            << QStringList{"\"Человек - человек\", \"Человек - природа\"", "\"Творческого\""};
        QTest::newRow("5: interests flat, abilities spread")
            << QList<int>{7, 7, 7, 7, 7, 5, 5} << QList<int>{0, 9, 0, 0, 0, 9, 0} << 5
            << QStringList{"\"Человек - техника\"", "\"Исполнительного\""};
        QTest::newRow("6: two best interest types, both classes")
            << QList<int>{1, 8, 3, 8, 0, 6, 6} << QList<int>{0, 0, 5, 0, 0, 0, 2} << 6
            << QStringList{"\"Человек - техника\", \"Человек - художественный образ\"",
                           "\"Исполнительного\", \"Творческого\"", "\"Человек - знаковая система\"",
                           "\"Творческого\""};
        // The classes count in the thresholds: types alone would be flat.
        QTest::newRow("6: spread from a class score")
            << QList<int>{6, 6, 6, 6, 6, 3, 6} << QList<int>{0, 0, 0, 0, 0, 2, 0} << 6
            << QStringList{
                   "\"Человек - человек\", \"Человек - техника\", \"Человек - знаковая система\", "
                   "\"Человек - художественный образ\", \"Человек - природа\"",
                   "\"Творческого\"",
                   "\"Человек - человек\", \"Человек - техника\", "
                   "\"Человек - знаковая система\", \"Человек - художественный образ\", "
                   "\"Человек - природа\"",
                   "\"Исполнительного\""};
        // Above 50 everywhere the spread counts from 50.
        QTest::newRow("5: abilities all above 50")
            << QList<int>{5, 5, 5, 5, 5, 5, 5} << QList<int>{52, 52, 52, 52, 52, 52, 52} << 5
            << QStringList{
                   "\"Человек - человек\", \"Человек - техника\", \"Человек - знаковая система\", "
                   "\"Человек - художественный образ\", \"Человек - природа\"",
                   "\"Исполнительного\", \"Творческого\""};
        QTest::newRow("1: abilities at 51, spread 1 from 50")
            << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{51, 51, 51, 51, 51, 51, 51} << 1
            << QStringList{};
    }
    void chosenConclusion() {
        QFETCH(QList<int>, want);
        QFETCH(QList<int>, can);
        QFETCH(int, number);
        QFETCH(QStringList, lists);
        const TScores s = filledScores(want, can);
        QCOMPARE(testing::ChooseConclusion(s), number);

        // The expected paragraph: the written-out text with the lists in it.
        QString expected = kConclusions[number - 1];
        QCOMPARE(testing::ConclusionTemplate(number), expected);
        QCOMPARE(expected.count(QStringLiteral("%s")), lists.size());
        for (const QString& list : lists)
            expected.replace(expected.indexOf(QStringLiteral("%s")), 2, list);
        const QString text = testing::ConclusionText(s);
        QCOMPARE(text, expected);
        QVERIFY(!text.contains(QStringLiteral("%s")));
        QCOMPARE(text.contains(kRecommended), number >= 3);
    }

    // A type list and a class list go into the template as "типа A, B C класса".
    void listsInTheirPlaces() {
        const TScores s = filledScores({1, 8, 3, 8, 0, 6, 6}, {0, 0, 0, 0, 0, 0, 0});
        QVERIFY(testing::ConclusionText(s).startsWith(QStringLiteral(
            "Вашим интересам и склонностям в наибольшей мере соответствуют профессии типа "
            "\"Человек - техника\", \"Человек - художественный образ\" \"Исполнительного\", "
            "\"Творческого\" класса.")));
    }

    void bestTypesAndClasses_data() {
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QList<int>>("classes");
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{1, 2, 3, 4, 5}
                                  << QList<int>{6, 7};
        QTest::newRow("tie of two types")
            << QList<int>{2, 7, 1, 7, 3, 4, 1} << QList<int>{2, 4} << QList<int>{6};
        // A class score above every type score does not hide the best type.
        QTest::newRow("class higher than types")
            << QList<int>{2, 1, 1, 1, 1, 5, 9} << QList<int>{1} << QList<int>{7};
    }
    void bestTypesAndClasses() {
        QFETCH(QList<int>, scores);
        QFETCH(QList<int>, types);
        QFETCH(QList<int>, classes);
        const TScores s = filledScores({9, 9, 9, 9, 9, 9, 9}, scores);
        QCOMPARE(testing::BestTypes(s, 2), types);
        QCOMPARE(testing::BestClasses(s, 2), classes);
    }
};

ZARVELIN_TEST_MAIN(TestConclusion)
#include "tst_conclusion.moc"
