#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/beginform.h"
#include "core/entry.h"
#include "databases/dbform.h"
#include "platform/dialogs.h"
#include "store/session.h"
#include "support/testenv.h"
#include "support/widgets.h"

using testsupport::child;

namespace {

// Acts on the modal windows in turn, each once it is the active modal one.
class Script : public QObject {
public:
    using Step = std::pair<QString, std::function<void(QWidget&)>>;
    explicit Script(QList<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (steps_.isEmpty() || !modal || modal->objectName() != steps_.first().first) return;
            const Step step = steps_.takeFirst();
            ++done_;
            step.second(*modal);
        });
        timer_.start();
    }
    int done() const { return done_; }

private:
    QList<Step> steps_;
    QTimer timer_;
    int done_ = 0;
};

core::EntryStages programStages(std::optional<bool>& mainFormAdmin) {
    core::EntryStages stages;
    stages.showBeginForm = [] { return core::ShowBeginForm(); };
    stages.showDBForm = [](bool isAdmin) { return databases::ShowDBForm(isAdmin); };
    stages.createMainForm = [&mainFormAdmin](bool isAdmin) {
        mainFormAdmin = isAdmin;
        return std::make_unique<QWidget>();
    };
    stages.runMessageLoop = [] { return 0; };
    return stages;
}

}  // namespace

class TestEntryWindows : public QObject {
    Q_OBJECT

private slots:
    // The log-in window and the chooser in the order of the start-up; a
    // cancel in either ends the program quietly with status 0.
    void cancelEndsQuietly_data() {
        QTest::addColumn<bool>("inLogin");
        QTest::newRow("log-in window") << true;
        QTest::newRow("chooser") << false;
    }
    void cancelEndsQuietly() {
        QFETCH(bool, inLogin);
        testsupport::TestEnvironment env;
        env.makePortableDbFolder();
        platform::DialogRecorder recorder;
        std::optional<bool> mainFormAdmin;
        QList<Script::Step> steps{{QStringLiteral("Begin_Form"), [inLogin](QWidget& w) {
                                       if (inLogin)
                                           QTest::keyClick(&w, Qt::Key_Escape);
                                       else
                                           child<QPushButton>(w, "OK_Button")->click();
                                   }}};
        if (!inLogin)
            steps.append({QStringLiteral("DB_Form"),
                          [](QWidget& w) { child<QPushButton>(w, "Cancel_Button")->click(); }});
        Script script(steps);
        QCOMPARE(core::RunEntrySequence(programStages(mainFormAdmin)), 0);
        QCOMPARE(script.done(), steps.size());
        QCOMPARE(recorder.count(), 0);
        QVERIFY(!mainFormAdmin);
    }

    // A wrong password keeps the log-in window; "kobrid" leads to the
    // administrator's chooser and on to the main window with the flag.
    void administratorReachesTheMainWindow() {
        testsupport::TestEnvironment env;
        const QString db = env.makePortableDbFolder();
        {
            store::Session session;
            session.open(db);
            session.execute(QStringLiteral("insert into DB (NAME) values ('Школа')"));
        }
        platform::DialogRecorder recorder;
        std::optional<bool> mainFormAdmin;
        Script script({{QStringLiteral("Begin_Form"),
                        [](QWidget& w) {
                            child<QRadioButton>(w, "IsAdmin_RB")->click();
                            child<QLineEdit>(w, "Password_Edit")->setText(QStringLiteral("kobri"));
                            child<QPushButton>(w, "OK_Button")->click();
                        }},
                       {QStringLiteral("Begin_Form"),
                        [](QWidget& w) {
                            QTest::keyClicks(child<QLineEdit>(w, "Password_Edit"),
                                             QStringLiteral("d"));
                            child<QPushButton>(w, "OK_Button")->click();
                        }},
                       {QStringLiteral("DB_Form"), [](QWidget& w) {
                            QVERIFY(child<QToolButton>(w, "DBWork_Button")->isVisible());
                            child<QPushButton>(w, "OK_Button")->click();
                        }}});
        QCOMPARE(core::RunEntrySequence(programStages(mainFormAdmin)), 0);
        QCOMPARE(script.done(), 3);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().text,
                 QStringLiteral("Неверный пароль администратора! Повторите ввод!"));
        QCOMPARE(mainFormAdmin, std::optional<bool>(true));
    }
};

QTEST_MAIN(TestEntryWindows)
#include "tst_entrywindows.moc"
