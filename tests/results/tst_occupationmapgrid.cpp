#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include "catalogue.h"
#include "register/fixture.h"
#include "results/maptable.h"
#include "results/ui/occupationmapgrid.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "support/widgets.h"
#include "testing/scorefixture.h"
#include "ui/twolevelheader.h"

using results::OccupationMapGrid;

namespace {

// How a cell looks, as the grid tells its painter.
struct Look {
    bool underline = false;
    bool bold = false;
    bool fill = false;
    bool navy = false;
    bool operator==(const Look&) const = default;
};

char* toString(const Look& l) {
    return qstrdup(QStringLiteral("underline %1 bold %2 fill %3 navy %4")
                       .arg(l.underline)
                       .arg(l.bold)
                       .arg(l.fill)
                       .arg(l.navy)
                       .toUtf8()
                       .constData());
}

QModelIndex cellOf(const OccupationMapGrid& grid, const QString& text) {
    const QModelIndex cell = testsupport::findCell(grid, text);
    if (!cell.isValid()) qFatal("no cell with this text");
    return cell;
}

Look lookOf(const OccupationMapGrid& grid, const QModelIndex& index) {
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    const QVariant fill = index.data(Qt::BackgroundRole);
    const QVariant text = index.data(Qt::ForegroundRole);
    Look look;
    look.underline = font.underline();
    look.bold = font.bold();
    look.fill = fill.isValid() && fill.value<QBrush>().color() == QColor(230, 248, 255);
    look.navy = text.isValid() && text.value<QBrush>().color() == QColor(0, 0, 128);
    Q_UNUSED(grid);
    return look;
}

Look lookOf(const OccupationMapGrid& grid, const QString& text) {
    return lookOf(grid, cellOf(grid, text));
}

}  // namespace

class TestOccupationMapGrid : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        core::TNorvex_DataModule& dm = program->dm();
        catalogue::replace(dm, {{1, 1, "Продавец", true},
                                {1, 2, "Психолог", false, "Помогает людям."},
                                {2, 1, "Слесарь", true, "Чинит машины."},
                                {2, 2, "Конструктор"},
                                {5, 2, "Агроном", true, "Растит хлеб."}});
        results::OpenCatalogue(dm);
        results::PrepareMapTable(dm);
        results::FillMapTable(dm);
        grid = std::make_unique<OccupationMapGrid>();
        grid->bindMap(dm.TempOccupation_Table, {150, 269, 267});
        grid->resize(700, 400);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    void cleanup() {
        grid.reset();
        program.reset();
    }

    // Interest: types 1 and 2 best in the performing class; ability: type 5
    // best in both classes. The marks stay with their class wherever the
    // columns are moved; the type column keeps its own look.
    void marksFollowTheScoresAndTheColumns() {
        grid->setScores(filledScores({4, 4, 0, 0, 0, 3, 1}, {0, 0, 0, 0, 2, 1, 1}));
        const QMap<QString, Look> expected{
            {"Продавец", {false, true, true, false}}, {"Психолог", {true, false, false, false}},
            {"Слесарь", {true, true, true, false}},   {"Конструктор", {false, false, false, false}},
            {"Агроном", {true, true, false, true}},
        };
        for (const bool moved : {false, true}) {
            if (moved) {
                grid->horizontalHeader()->moveSection(2, 0);  // creative first
                grid->horizontalHeader()->moveSection(2, 1);  // the types between
                QCOMPARE(grid->horizontalHeader()->logicalIndex(0), 2);
            }
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                QCOMPARE(lookOf(*grid, it.key()), it.value());
            const QModelIndex label = cellOf(*grid, QStringLiteral("1. Человек - человек"));
            QCOMPARE(label.column(), 0);
            QCOMPARE(lookOf(*grid, label), (Look{false, true, false, true}));
            QCOMPARE(label.data(Qt::BackgroundRole).value<QBrush>().color(),
                     grid->palette().color(QPalette::Button));
        }
    }

    // All answers "0": every occupation carries both best-fit marks; the
    // empty cells beside them carry none.
    void allZeroMarksEveryOccupation() {
        grid->setScores(testing::TScores{});
        for (const char* name : {"Продавец", "Психолог", "Слесарь", "Конструктор", "Агроном"}) {
            const Look look = lookOf(*grid, QString::fromUtf8(name));
            QVERIFY(look.fill && look.navy);
        }
        const QModelIndex besideAgronomist =
            cellOf(*grid, QStringLiteral("Агроном")).siblingAtColumn(1);
        QCOMPARE(besideAgronomist.data().toString(), QString());
        QCOMPARE(lookOf(*grid, besideAgronomist), Look{});
    }

    // The viewer's map: style only, no best-fit marks.
    void plainMapHasStyleOnly() {
        QCOMPARE(lookOf(*grid, QStringLiteral("Слесарь")), (Look{true, true, false, false}));
        QCOMPARE(lookOf(*grid, QStringLiteral("Конструктор")), Look{});
    }

    void descriptionsOfCells() {
        grid->horizontalHeader()->moveSection(1, 2);
        const auto descriptionOf = [this](const QString& name) {
            return grid->descriptionAt(cellOf(*grid, name));
        };
        QCOMPARE(descriptionOf(QStringLiteral("Психолог")), QStringLiteral("Помогает людям."));
        QCOMPARE(descriptionOf(QStringLiteral("Слесарь")), QStringLiteral("Чинит машины."));
        QCOMPARE(descriptionOf(QStringLiteral("Продавец")), QString());
        QCOMPARE(descriptionOf(QStringLiteral("2. Человек - техника")), QString());
        // The empty cell beside a described occupation has no description of its own.
        QCOMPARE(grid->descriptionAt(cellOf(*grid, QStringLiteral("Агроном")).siblingAtColumn(1)),
                 QString());
    }

    void titlesInTwoLevels() {
        auto* titles = grid->titles();
        QCOMPARE(titles->titles().size(), 3);
        QCOMPARE(titles->titles()[0].upper, QStringLiteral("Типы профессий"));
        QVERIFY(titles->titles()[0].lower.isEmpty());
        // The upper title spans both class columns, wherever they stand.
        const QRect span = titles->upperTitleRect(1);
        QCOMPARE(span, titles->upperTitleRect(2));
        QCOMPARE(span.width(), grid->columnWidth(1) + grid->columnWidth(2));
        QCOMPARE(titles->upperTitleRect(0), QRect());
        // The columns fill the grid's width in the design's proportions.
        int total = 0;
        for (int c = 0; c < 3; ++c) total += grid->columnWidth(c);
        QCOMPARE(total, grid->viewport()->width());
        QVERIFY(grid->columnWidth(1) > grid->columnWidth(0));
    }

    // Typing finds an occupation in the current column.
    void typingSearches() {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 2));
        testsupport::typeText(grid.get(), QStringLiteral("аг"));
        QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("Агроном"));
        QCOMPARE(program->dm().TempOccupation_Table.recNo(), grid->currentIndex().row());
    }

    // A drag on a row's edge makes every row that high.
    void rowsGrowTogether() {
        QHeaderView* rows = grid->verticalHeader();
        rows->resizeSection(1, 45);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            QCOMPARE(rows->sectionSize(row), 45);
    }

    void toolTipsOnlyForCutTexts() {
        core::TNorvex_DataModule& dm = program->dm();
        const QString longName = QStringLiteral(
            "Инженер по эксплуатации оборудования газовых "
            "объектов и магистральных трубопроводов");
        catalogue::replace(dm, {{3, 1, "Кассир"}, {3, 2, longName}});
        results::OpenCatalogue(dm);
        results::FillMapTable(dm);
        const auto tipAt = [this](const QModelIndex& index) -> QString {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
                return QStringLiteral("(an earlier tool tip stayed)");
            const QPoint pos = grid->visualRect(index).center();
            QHelpEvent event(QEvent::ToolTip, pos, grid->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(grid->viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(cellOf(*grid, longName)), longName);
        QCOMPARE(tipAt(cellOf(*grid, QStringLiteral("Кассир"))), QString());
    }

private:
    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<OccupationMapGrid> grid;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestOccupationMapGrid)
#include "tst_occupationmapgrid.moc"
