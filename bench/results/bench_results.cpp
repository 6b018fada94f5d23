// Times the results window over the shipped catalogue and over a generated
// catalogue of 5,000 occupations: ShowResults up to the painted window, and
// a click on a filter box (the map narrowed, and the whole map rebuilt).
// The floor, printed beside them, is one plain SELECT of the same
// catalogue rows into memory.
// Usage: bench_results [occupations]
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "results/ui/occupationmapgrid.h"
#include "results/ui/resultform.h"
#include "store/dialect.h"
#include "support/testenv.h"
#include "testing/calc_unit.h"

namespace {

constexpr int kWindowRuns = 5;
constexpr int kClickRuns = 11;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void generateCatalogue(store::Session& session, int count) {
    const QStringList stems = {"Инженер",  "Мастер",   "Оператор", "Техник",      "Специалист",
                               "Менеджер", "Художник", "Лаборант", "Консультант", "Аналитик"};
    const QStringList fields = {"по наладке оборудования",
                                "связи",
                                "по охране труда",
                                "ландшафтного дизайна",
                                "по логистике",
                                "пищевого производства",
                                "звукозаписи",
                                "по кадрам",
                                "лесного хозяйства"};
    QRandomGenerator rng(20261212);
    session.runNative(QStringLiteral("DELETE FROM Occupations"));
    session.runNative(QStringLiteral("BEGIN"));
    QSqlQuery insert(session.database());
    insert.prepare(QStringLiteral(
        "INSERT INTO Occupations (Name_Occupation, Type_Occupation, Class_Occupation, IsPopular, "
        "Description) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        insert.addBindValue(
            QStringLiteral("%1 %2 %3")
                .arg(stems[rng.bounded(stems.size())], fields[rng.bounded(fields.size())])
                .arg(i));
        insert.addBindValue(1 + rng.bounded(5));
        insert.addBindValue(1 + rng.bounded(2));
        insert.addBindValue(rng.bounded(3) == 0 ? 1 : 0);
        insert.addBindValue(rng.bounded(4) == 0 ? QVariant() : QVariant(QString(400, QChar(u'о'))));
        session.run(insert);
    }
    session.runNative(QStringLiteral("COMMIT"));
}

// Answers for the questionnaire: interests with two best types, so the
// interest box narrows the map to a part of it.
QString answersFor(core::TNorvex_DataModule& dm) {
    const QList<testing::QuestionRow> rows = testing::ReadQuestionnaire(dm.Questions_Table);
    dm.Questions_Table.close();
    QString answers;
    for (const testing::QuestionRow& row : rows)
        answers.append(row.NumPart == 1 && (row.TypeQuestion == 2 || row.TypeQuestion == 4 ||
                                            row.TypeQuestion == 6)
                           ? QLatin1Char('3')
                           : QLatin1Char('1'));
    return answers;
}

double floorMs(core::TNorvex_DataModule& dm) {
    const QString sql = store::translateSql(
        QStringLiteral("select ID_Occupation, Name_Occupation, Type_Occupation, "
                       "Class_Occupation, IsPopular, Description\nfrom Occupations\n\n"
                       "order by Type_Occupation, Name_Occupation"));
    std::vector<double> times;
    for (int r = 0; r < kClickRuns; ++r) {
        QElapsedTimer timer;
        timer.start();
        const store::FetchResult rows = dm.Norvex_Session.fetchAll(sql, {});
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows.rows.empty()) std::printf("(empty catalogue)\n");
    }
    return median(times);
}

// Runs ShowResults; `inside` runs with the window shown and painted.
double timeWindow(core::TNorvex_DataModule& dm, const QString& answers,
                  const std::function<void(results::TResult_Form&)>& inside) {
    QElapsedTimer timer;
    double shownMs = 0;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<results::TResult_Form*>(QApplication::activeModalWidget());
        if (!form) {
            std::printf("the results window did not open\n");
            return;
        }
        form->repaint();
        shownMs = double(timer.nsecsElapsed()) / 1e6;
        inside(*form);
        form->close();
    });
    timer.start();
    results::ShowResults(dm, answers);
    return shownMs;
}

void measure(core::TNorvex_DataModule& dm, const QString& answers, const char* catalogue) {
    std::vector<double> shown;
    std::vector<double> narrowed;
    std::vector<double> rebuilt;
    int mapRows = 0;
    for (int run = 0; run < kWindowRuns; ++run)
        shown.push_back(timeWindow(dm, answers, [&](results::TResult_Form& form) {
            mapRows = dm.TempOccupation_Table.recordCount();
            if (run > 0) return;
            form.PageControl1->setCurrentIndex(1);
            for (int click = 0; click < 2 * kClickRuns; ++click) {
                QElapsedTimer timer;
                timer.start();
                form.IMay_CheckBox->click();
                form.Occupation_DBGrid->repaint();
                (form.IMay_CheckBox->isChecked() ? narrowed : rebuilt)
                    .push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }));
    const double floor = floorMs(dm);
    std::printf("%s: %d map rows\n", catalogue, mapRows);
    std::printf("  ShowResults to the painted window  %8.1f ms  (%.1fx the floor)\n", median(shown),
                median(shown) / floor);
    std::printf("  filter click, map narrowed         %8.1f ms  (%.1fx the floor)\n",
                median(narrowed), median(narrowed) / floor);
    std::printf("  filter click, whole map rebuilt    %8.1f ms  (%.1fx the floor)\n",
                median(rebuilt), median(rebuilt) / floor);
    std::printf("  floor: one SELECT of the catalogue %8.2f ms\n", floor);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int generated = argc > 1 ? std::atoi(argv[1]) : 5000;

    testsupport::TestEnvironment env;
    env.makePortableDbFolder();
    core::TKelmarApplication app;
    app.Security.IsAdmin = true;
    core::TNorvex_DataModule dm;
    dm.App = &app;
    dm.DBPath = app.GetDBFolder();
    dm.OpenStore(dm.DBPath);
    const QString answers = answersFor(dm);

    measure(dm, answers, "shipped catalogue");
    generateCatalogue(dm.Norvex_Session, generated);
    const QByteArray name = QStringLiteral("generated catalogue of %1").arg(generated).toUtf8();
    measure(dm, answers, name.constData());
    return 0;
}
