#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "core/ui/beginform.h"
#include "core/ui/entry.h"
#include "databases/dbform.h"
#include "store/session.h"
#include "support/modaldriver.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "support/widgets.h"
#include "ui/dialogs.h"

using testsupport::child;

namespace {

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

// The store the start-up finds: the portable DB folder, or the server that
// the machine-wide settings name.
struct StartUpStore {
    explicit StartUpStore(const testsupport::TestEnvironment& env) {
        if (testsupport::engineUnderTest() == testsupport::Engine::Files) {
            folder = env.makePortableDbFolder();
            return;
        }
        server.emplace();
        testsupport::writeDataServerSettings(env.machineSettingsDir(), server->server());
    }
    void open(store::Session& session) const {
        if (server)
            server->open(session);
        else
            session.open(folder);
    }
    QString folder;
    std::optional<testsupport::TestStore> server;
};

}  // namespace

class TestEntryWindows : public QObject {
    Q_OBJECT

private slots:
    void init() { ZARVELIN_REQUIRE_ENGINE(); }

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
        const StartUpStore store(env);
        ui::DialogRecorder recorder;
        std::optional<bool> mainFormAdmin;
        testsupport::ModalDriver driver;
        driver.on(QStringLiteral("Begin_Form"), [inLogin](QWidget& w) {
            if (inLogin)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                child<QPushButton>(w, "OK_Button")->click();
        });
        if (!inLogin)
            driver.on(QStringLiteral("DB_Form"),
                      [](QWidget& w) { child<QPushButton>(w, "Cancel_Button")->click(); });
        QCOMPARE(core::RunEntrySequence(programStages(mainFormAdmin)), 0);
        QVERIFY(driver.finished());
        QCOMPARE(recorder.count(), 0);
        QVERIFY(!mainFormAdmin);
    }

    // A wrong password keeps the log-in window; "kobrid" leads to the
    // administrator's chooser and on to the main window with the flag.
    void administratorReachesTheMainWindow() {
        testsupport::TestEnvironment env;
        const StartUpStore store(env);
        {
            store::Session session;
            store.open(session);
            session.execute(QStringLiteral("insert into DB (NAME) values ('Школа')"));
        }
        ui::DialogRecorder recorder;
        std::optional<bool> mainFormAdmin;
        testsupport::ModalDriver driver;
        driver.on(QStringLiteral("Begin_Form"), [](QWidget& w) {
            child<QRadioButton>(w, "IsAdmin_RB")->click();
            child<QLineEdit>(w, "Password_Edit")->setText(QStringLiteral("kobri"));
            child<QPushButton>(w, "OK_Button")->click();
        });
        driver.on(QStringLiteral("Begin_Form"), [](QWidget& w) {
            QTest::keyClicks(child<QLineEdit>(w, "Password_Edit"), QStringLiteral("d"));
            child<QPushButton>(w, "OK_Button")->click();
        });
        driver.on(QStringLiteral("DB_Form"), [](QWidget& w) {
            QVERIFY(child<QToolButton>(w, "DBWork_Button")->isVisible());
            child<QPushButton>(w, "OK_Button")->click();
        });
        QCOMPARE(core::RunEntrySequence(programStages(mainFormAdmin)), 0);
        QCOMPARE(driver.stepsRun(), 3);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().text,
                 QStringLiteral("Неверный пароль администратора! Повторите ввод!"));
        QCOMPARE(mainFormAdmin, std::optional<bool>(true));
    }
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestEntryWindows)
#include "tst_entrywindows.moc"
