// Times each answer in the test window, offscreen: from the key "1" to the
// next statement painted, through all the statements of the shipped
// questionnaire, several rounds. Floor: in the same run, a key that only
// sets the statement label's text, painted the same way.
// Usage: bench_test_form [rounds]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/datamodule.h"
#include "testing/calc_unit.h"
#include "testing/teststore.h"
#include "testing/ui/testform.h"
#include "ui/dialogs.h"

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The floor: a key that only sets the statement label's text, in a test
// window of its own.
class KeyToText : public QObject {
public:
    KeyToText(QLabel* label, const QStringList& texts) : label_(label), texts_(texts) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        label_->setText(texts_[++shown_ % texts_.size()]);
        return true;
    }

private:
    QLabel* label_;
    QStringList texts_;
    int shown_ = 0;
};

// Milliseconds from sending the key to the label painted (or the window
// gone, for the last answer).
double timeKey(QWidget* target, QWidget& window, const PaintCounter& counter) {
    const int before = counter.paints;
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    while (counter.paints == before && window.isVisible() && timer.elapsed() < 2000)
        QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

QWidget* keyTarget(QWidget& window) {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == &window ? focus : &window;
}

void waitShown(QWidget& window) {
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (!window.windowHandle()->isExposed() && timer.elapsed() < 2000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("DB"));
    QDir().mkpath(db);
    const QDir shipped(QStringLiteral(ZARVELIN_SHIPPED_DB_DIR));
    for (const QString& name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), QDir(db).filePath(name));
    core::TNorvex_DataModule dm;
    dm.DBPath = db + u'/';
    dm.OpenStore(dm.DBPath);
    dm.Norvex_Session.execute(QStringLiteral("insert into DB (NAME) values ('Замер')"));
    const int dbId = int(dm.Norvex_Session.lastInsertId());

    QStringList statements;
    for (const testing::QuestionRow& row : testing::ReadQuestionnaire(dm.Questions_Table))
        statements.append(row.Question);
    dm.Questions_Table.close();

    // The part's message and the end's come and go at once.
    ui::DialogRecorder boxes;
    // Samples per statement, over the rounds.
    std::vector<std::vector<double>> steps(statements.size() - 1), floors(statements.size());
    std::vector<double> lasts;
    for (int round = 0; round < rounds; ++round) {
        dm.Norvex_Session.execute(
            QStringLiteral("insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP) values "
                           "( %1 , 'Замер' , 15 , 'М' , '' )")
                .arg(dbId));
        const int id = int(dm.Norvex_Session.lastInsertId());
        {
            testing::TTest_Form form(dm);
            form.Start(*testing::ReadTestSubject(dm.Norvex_Session, id));
            waitShown(form);
            const PaintCounter counter(form.Statement_Label);
            for (int i = 0; i < statements.size(); ++i) {
                const double ms = timeKey(keyTarget(form), form, counter);
                (i + 1 < statements.size() ? steps[i] : lasts).push_back(ms);
                if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::printf("round %d step %d: %.3f ms, paints %d\n", round, i + 1, ms,
                                counter.paints);
            }
            dm.Questions_Table.close();
        }
        {
            testing::TTest_Form floor(dm);
            floor.Start(*testing::ReadTestSubject(dm.Norvex_Session, id));
            waitShown(floor);
            const KeyToText keyToText(floor.Statement_Label, statements);
            const PaintCounter counter(floor.Statement_Label);
            for (int i = 0; i < statements.size(); ++i)
                floors[i].push_back(timeKey(floor.Statement_Label, floor, counter));
            floor.QDialog::done(0);
            dm.Questions_Table.close();
        }
    }

    // Each statement's time is its median over the rounds, so a moment when
    // the machine was busy elsewhere does not count as a slow statement.
    const auto summary = [](const std::vector<std::vector<double>>& samples) {
        std::vector<double> medians, all;
        for (const auto& s : samples) {
            medians.push_back(percentile(s, 0.5));
            all.insert(all.end(), s.begin(), s.end());
        }
        const auto slowest = std::max_element(medians.begin(), medians.end());
        struct Summary {
            double median, slowest, slowestSample;
            long long slowestAt;
        };
        return Summary{percentile(medians, 0.5), *slowest,
                       *std::max_element(all.begin(), all.end()),
                       static_cast<long long>(slowest - medians.begin()) + 1};
    };
    const auto answers = summary(steps);
    const auto floor = summary(floors);
    std::printf("%d rounds of %lld statements; times from the key to the next statement painted\n",
                rounds, static_cast<long long>(statements.size()));
    std::printf(
        "answer: median %.3f ms; slowest statement %.3f ms (answer %lld); slowest single "
        "sample %.3f ms\n",
        answers.median, answers.slowest, answers.slowestAt, answers.slowestSample);
    std::printf(
        "floor (a key that only sets a label's text): median %.3f ms; slowest %.3f ms; "
        "slowest single sample %.3f ms\n",
        floor.median, floor.slowest, floor.slowestSample);
    std::printf("slowest answer = %.2fx the floor's median (goal: within 3x and under 16 ms)\n",
                answers.slowest / floor.median);
    std::printf("last answer (message, store, close): median %.3f ms\n", percentile(lasts, 0.5));
    return 0;
}
