/*
 * Data-driven check of testing::ProgressAt. Each row gives a zero-based statement index, a
 * statement count and the expected TestProgress: a caption, a bar position and a bar maximum. The
 * caption number never passes the count. An empty questionnaire gets an empty caption and a
 * maximum of 1.
 */
#include "support/testmain.h"
#include "testing/progress.h"

using testing::TestProgress;

// Registers TestProgress with the meta-type system so that QTest::addColumn and QFETCH can carry
// it in a data row.
Q_DECLARE_METATYPE(TestProgress)

class TestProgressText : public QObject {
    Q_OBJECT

private slots:
    void progressAt_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<TestProgress>("progress");
        // The caption counts from one while the bar keeps the zero-based index: index 0 of 56
        // reads statement 1 of 56 at position 0.
        QTest::newRow("start") << 0 << 56 << TestProgress{"Утверждение 1 из 56", 0, 56};
        QTest::newRow("twelfth") << 11 << 56 << TestProgress{"Утверждение 12 из 56", 11, 56};
        QTest::newRow("last") << 55 << 56 << TestProgress{"Утверждение 56 из 56", 55, 56};
        // Answered, waiting for the store: no 57th statement.
        QTest::newRow("finished") << 56 << 56 << TestProgress{"Утверждение 56 из 56", 56, 56};
        QTest::newRow("one statement") << 0 << 1 << TestProgress{"Утверждение 1 из 1", 0, 1};
        // A bar of no length would spin as busy.
        QTest::newRow("no questionnaire") << 0 << 0 << TestProgress{"", 0, 1};
    }
    void progressAt() {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(TestProgress, progress);
        QCOMPARE(testing::ProgressAt(index, count), progress);
    }
};

ZARVELIN_TEST_MAIN(TestProgressText)
#include "tst_progress.moc"
