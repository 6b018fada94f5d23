#include <QScopeGuard>
#include <QTest>

#include "scorefixture.h"
#include "store/dataset.h"
#include "store/session.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "testing/calc_unit.h"

using testing::QuestionRow;
using testing::TScores;

namespace {

// "1:1 2:1 1:2" -> rows (part 1, type 1), (part 2, type 1), (part 1, type 2).
QList<QuestionRow> rowsOf(const QString& layout) {
    QList<QuestionRow> rows;
    for (const QString& item : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList pt = item.split(QLatin1Char(':'));
        rows.append(
            {pt[0].toInt(), pt[1].toInt(), QStringLiteral("Вопрос %1").arg(rows.size() + 1)});
    }
    return rows;
}

// The seven scores of a part, in score-number order.
QList<int> partOf(const TScores& s, int part) {
    QList<int> out;
    for (int n = 1; n <= 7; ++n) out.append(s.at(n, part));
    return out;
}

// The shipped questionnaire: seven statements per part, types 1..7 in turn.
const QString kShipped = QStringLiteral("1:1 1:2 1:3 1:4 1:5 1:6 1:7 2:1 2:2 2:3 2:4 2:5 2:6 2:7");

}  // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestCalcUnit : public QObject {
    Q_OBJECT

private slots:
    void scoresByPosition_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QList<int>>("want");
        QTest::addColumn<QList<int>>("can");

        QTest::newRow("all zero") << kShipped << "00000000000000" << QList<int>{0, 0, 0, 0, 0, 0, 0}
                                  << QList<int>{0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("each value once")
            << kShipped << "01230123012301" << QList<int>{0, 1, 2, 3, 0, 1, 2}
            << QList<int>{3, 0, 1, 2, 3, 0, 1};
        // The parts alternate row by row: the k-th answer still feeds the k-th row.
        QTest::newRow("interleaved parts")
            << "1:1 2:1 1:1 2:7 1:6 2:1"
            << "312303" << QList<int>{5, 0, 0, 0, 0, 0, 0} << QList<int>{4, 0, 0, 0, 0, 0, 3};
        QTest::newRow("several rows per score")
            << "1:4 1:4 1:4 2:2 2:2"
            << "33321" << QList<int>{0, 0, 0, 9, 0, 0, 0} << QList<int>{0, 3, 0, 0, 0, 0, 0};
        QTest::newRow("empty questionnaire")
            << ""
            << "" << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0, 0, 0};
    }
    void scoresByPosition() {
        QFETCH(QString, rows);
        QFETCH(QString, answers);
        QFETCH(QList<int>, want);
        QFETCH(QList<int>, can);
        TScores s;
        QVERIFY(testing::ScoreAnswers(answers, rowsOf(rows), s));
        QCOMPARE(partOf(s, 1), want);
        QCOMPARE(partOf(s, 2), can);
    }

    void wrongCountLeavesScoresAlone_data() {
        QTest::addColumn<QString>("answers");
        QTest::newRow("one short") << "0123012301230";
        QTest::newRow("one long") << "012301230123012";
        QTest::newRow("empty") << "";
    }
    void wrongCountLeavesScoresAlone() {
        QFETCH(QString, answers);
        TScores s = filledScores({1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1});
        const TScores before = s;
        QVERIFY(!testing::ScoreAnswers(answers, rowsOf(kShipped), s));
        QVERIFY(s == before);
    }

    // Only "0".."3" are answers; anything else is damaged data and nothing
    // of the string may reach the scores.
    void refusedCharacters_data() {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("message");
        QTest::newRow("digit 4") << "01234012301230"
                                 << "символ \"4\" в позиции 5";
        QTest::newRow("digit 9 last") << "01230123012309"
                                      << "символ \"9\" в позиции 14";
        QTest::newRow("letter") << "x1230123012301"
                                << "символ \"x\" в позиции 1";
        QTest::newRow("minus") << "0123-123012301"
                               << "символ \"-\" в позиции 5";
        QTest::newRow("blank") << "0123 123012301"
                               << "символ с кодом 32 в позиции 5";
        QTest::newRow("Cyrillic") << QStringLiteral("0123012301230О")
                                  << "символ \"О\" в позиции 14";
    }
    void refusedCharacters() {
        QFETCH(QString, answers);
        QFETCH(QString, message);
        TScores s = filledScores({1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2});
        const TScores before = s;
        try {
            testing::ScoreAnswers(answers, rowsOf(kShipped), s);
            QFAIL("the answer string was accepted");
        } catch (const testing::ScoringError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QVERIFY(s == before);
    }

    void refusedQuestionnaireRows_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("type 0") << "1:1 1:0 2:1"
                                << "Вопрос 2 анкеты («Вопрос 2») поврежден: номер шкалы";
        QTest::newRow("type 8") << "1:1 2:1 2:8"
                                << "Вопрос 3 анкеты («Вопрос 3») поврежден: номер шкалы";
        QTest::newRow("part 0") << "0:1 1:1 2:1"
                                << "Вопрос 1 анкеты («Вопрос 1») поврежден: номер части";
        QTest::newRow("part 3") << "1:1 3:7 2:1"
                                << "Вопрос 2 анкеты («Вопрос 2») поврежден: номер части";
    }
    void refusedQuestionnaireRows() {
        QFETCH(QString, rows);
        QFETCH(QString, message);
        TScores s;
        try {
            testing::ScoreAnswers(QStringLiteral("333"), rowsOf(rows), s);
            QFAIL("the questionnaire was accepted");
        } catch (const testing::ScoringError& e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        QVERIFY(s == TScores{});
    }

    void summaries_data() {
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("maxType");
        QTest::addColumn<int>("maxClass");
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0, 0, 0, 0} << 0 << 0 << 0 << 0;
        QTest::newRow("class highest") << QList<int>{1, 4, 2, 3, 2, 9, 5} << 9 << 1 << 4 << 9;
        QTest::newRow("type highest") << QList<int>{6, 12, 3, 12, 7, 2, 4} << 12 << 2 << 12 << 4;
        QTest::newRow("creative class") << QList<int>{3, 3, 3, 3, 3, 1, 8} << 8 << 1 << 3 << 8;
        // The minimum search starts at 50.
        QTest::newRow("all above 50")
            << QList<int>{51, 60, 70, 80, 90, 55, 52} << 90 << 50 << 90 << 55;
        QTest::newRow("one at 50")
            << QList<int>{51, 50, 70, 80, 90, 55, 52} << 90 << 50 << 90 << 55;
    }
    void summaries() {
        QFETCH(QList<int>, scores);
        QFETCH(int, max);
        QFETCH(int, min);
        QFETCH(int, maxType);
        QFETCH(int, maxClass);
        // The other part holds different values, so a summary that mixes the
        // parts shows.
        const TScores inAbility = filledScores({0, 0, 0, 0, 0, 0, 0}, scores);
        const TScores inInterest = filledScores(scores, {99, 99, 99, 99, 99, 99, 99});
        for (const auto& [table, part] : {std::pair{inAbility, 2}, std::pair{inInterest, 1}}) {
            QCOMPARE(testing::MaxScore(table, part), max);
            QCOMPARE(testing::MinScore(table, part), min);
            QCOMPARE(testing::MaxTypeScore(table, part), maxType);
            QCOMPARE(testing::MaxClassScore(table, part), maxClass);
        }
    }

    // Over the questionnaire table itself, in its natural order: a wrong
    // count reported to the caller, and a damaged row that must not be scored.
    void calcScoresOverTheTable() {
        testsupport::TestEnvironment env;
        store::Session session;
        session.open(env.makePortableDbFolder());
        store::Table questions(session, QStringLiteral("Questions_Table"),
                               QStringLiteral("QUESTIONS"));
        session.execute(QStringLiteral("delete from QUESTIONS"));
        questions.open();
        const auto addRow = [&](const QString& text, int part, int type) {
            questions.append();
            questions.setValue(QStringLiteral("Question"), text);
            questions.setValue(QStringLiteral("NumPart"), part);
            questions.setValue(QStringLiteral("TypeQuestion"), type);
            questions.post();
        };
        addRow(QStringLiteral("Первый"), 2, 3);
        addRow(QStringLiteral("Второй"), 1, 3);
        addRow(QStringLiteral("Третий"), 2, 7);
        questions.last();

        TScores s;
        QVERIFY(testing::CalcScores(questions, QStringLiteral("123"), s));
        QCOMPARE(partOf(s, 1), (QList<int>{0, 0, 2, 0, 0, 0, 0}));
        QCOMPARE(partOf(s, 2), (QList<int>{0, 0, 1, 0, 0, 0, 3}));
        QVERIFY(questions.active());

        const TScores before = s;
        QVERIFY(!testing::CalcScores(questions, QStringLiteral("1230"), s));
        QVERIFY(s == before);

        addRow(QStringLiteral("Лишний вопрос"), 2, 9);
        try {
            testing::CalcScores(questions, QStringLiteral("0003"), s);
            QFAIL("a damaged questionnaire was scored");
        } catch (const testing::ScoringError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Вопрос 4 анкеты («Лишний вопрос»)")),
                     qPrintable(e.message()));
        }
        QVERIFY(s == before);
    }
};

ZARVELIN_TEST_MAIN(TestCalcUnit)
#include "tst_calc_unit.moc"
