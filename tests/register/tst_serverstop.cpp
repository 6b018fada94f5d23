// The database server stops in the middle of a save: the user reads a
// message, nothing of the save is stored, and once the server is back the
// same action goes through.
#include <QAction>

#include "app/wiring.h"
#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "register/kshelldbgrid.h"
#include "register/kshellform.h"
#include "store/quote.h"
#include "support/modaldriver.h"
#include "support/owncluster.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "testing/ui/sessionfixture.h"
#include "testing/ui/testform.h"
#include "ui/dialogs.h"

namespace {

// What the user reads when the server goes away in the middle of an action.
QString lostText(const store::ServerSettings& server) {
    return QStringLiteral(
               "Связь с сервером базы данных (сервер «%1», порт 5432, база данных "
               "«%2», пользователь «zarvelin») прервалась (")
        .arg(server.host, server.database);
}
const QString kNotSaved = QStringLiteral(
    "Действие не выполнено, его изменения не сохранены. Проверьте, что сервер запущен и доступен "
    "по сети, и повторите действие.");

}  // namespace

class TestServerStop : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::OwnCluster> cluster_;
    store::ServerSettings server_;
    int serial_ = 0;

private slots:
    // One cluster for every case, each in a database of its own.
    void initTestCase() { cluster_ = std::make_unique<testsupport::OwnCluster>(); }
    void cleanupTestCase() { cluster_.reset(); }
    void init() {
        if (!cluster_->failure().isEmpty()) {
            if (testsupport::serverRequired()) QFAIL(qPrintable(cluster_->failure()));
            QSKIP(qPrintable(cluster_->failure()));
        }
        server_ = cluster_->createStore(QStringLiteral("zarvelin_%1").arg(++serial_));
    }

    // The server stops while a statement changes the subjects: when (e.g.
    // "BEFORE DELETE") says at which change, condition at which row.
    void stopServerAt(store::Session& session, const QString& when, const QString& condition) {
        // The stopping server may end the command's shell too, which fails
        // the COPY; the statement then waits to be ended with the rest.
        session.runNative(QStringLiteral("CREATE FUNCTION stop_server() RETURNS trigger LANGUAGE "
                                         "plpgsql AS $$BEGIN BEGIN COPY (SELECT 1) TO PROGRAM %1; "
                                         "EXCEPTION WHEN OTHERS THEN NULL; END; "
                                         "PERFORM pg_sleep(60); RETURN NULL; END$$")
                              .arg(store::sqlQuote(cluster_->stopCommand())));
        session.runNative(QStringLiteral("CREATE TRIGGER stop_server %1 ON \"user\" FOR EACH ROW%2 "
                                         "EXECUTE FUNCTION stop_server()")
                              .arg(when, condition.isEmpty()
                                             ? QString()
                                             : QStringLiteral(" WHEN (%1)").arg(condition)));
    }
    // The data module as the start-up opens it on the server.
    void openProgramStore(core::TKelmarApplication& app, core::TNorvex_DataModule& dm) {
        dm.App = &app;
        dm.DBPath = server_.describe();
        dm.OpenServer(server_);
    }
    // Starts the server again and lets the statements through.
    void restartServer(store::Session& session) {
        cluster_->restart();
        session.runNative(QStringLiteral("DROP TRIGGER stop_server ON \"user\""));
    }

    // Each paste writes many rows: the moved subjects arrive in one
    // statement and then leave their database; copies arrive one by one.
    void stopInTheMiddleOfAPaste_data() {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("stopsAt");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("schoolAfter");
        QTest::addColumn<QStringList>("lyceumAfter");
        QTest::newRow("move, stopped as the moved subjects leave")
            << true << "BEFORE DELETE"
            << "" << QStringList{} << QStringList{"Яковлев", "Андреев", "Борисов", "Васильев"};
        QTest::newRow("copies, stopped at the second")
            << false << "BEFORE INSERT"
            << "NEW.fio = 'Борисов'" << QStringList{"Андреев", "Борисов", "Васильев"}
            << QStringList{"Яковлев", "Андреев", "Борисов", "Васильев"};
    }
    void stopInTheMiddleOfAPaste() {
        QFETCH(bool, cut);
        QFETCH(QString, stopsAt);
        QFETCH(QString, condition);
        QFETCH(QStringList, schoolAfter);
        QFETCH(QStringList, lyceumAfter);
        testsupport::TestEnvironment env;
        core::TKelmarApplication app;
        core::TNorvex_DataModule dm;
        openProgramStore(app, dm);
        store::Session& session = dm.Norvex_Session;
        session.execute("insert into DB (NAME) values ( 'Школа' )");
        const int school = int(session.lastInsertId());
        session.execute("insert into DB (NAME) values ( 'Лицей' )");
        const int lyceum = int(session.lastInsertId());
        for (const auto& [db, fio] : QList<std::pair<int, QString>>{{school, "Андреев"},
                                                                    {school, "Борисов"},
                                                                    {school, "Васильев"},
                                                                    {lyceum, "Яковлев"}})
            session.execute(
                QStringLiteral("insert into user (ID_DBUSER, FIO, AGE, SEX) values ( %1 , %2 , "
                               "15 , 'М' )")
                    .arg(db)
                    .arg(store::sqlQuote(fio)));
        const auto names = [&session](int db) {
            QStringList result;
            for (const QList<QVariant>& row :
                 session
                     .fetch("select FIO from user where ID_DBUSER = :db order by ID_USER",
                            {{"db", db}})
                     .rows)
                result.append(row.value(0).toString());
            return result;
        };

        const auto choose = [&dm](int id) {
            dm.SetCurrentDB(id, QStringLiteral("База %1").arg(id), core::CurrentDBSource::Chosen);
            dm.ReopenSubjectList();
        };
        choose(school);
        const std::unique_ptr<shell::TKShell_Form> form = shell::CreateMainForm(dm, true);
        ConnectMainForm(*form, dm);
        form->show();
        form->grid()->selectAll();
        (cut ? form->CutTest : form->CopyTest)->trigger();
        choose(lyceum);

        // The server stops while the paste runs, at the first subject that
        // leaves (a move) or at the second copy that arrives.
        stopServerAt(session, stopsAt, condition);
        ui::DialogRecorder recorder;
        form->PasteTest->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QVERIFY2(recorder.last().text.startsWith(lostText(server_)),
                 qPrintable(recorder.last().text));
        QVERIFY2(recorder.last().text.endsWith(kNotSaved), qPrintable(recorder.last().text));

        // Back again: nothing of the paste is stored, and the paste works.
        restartServer(session);
        QCOMPARE(names(school), (QStringList{"Андреев", "Борисов", "Васильев"}));
        QCOMPARE(names(lyceum), QStringList{"Яковлев"});
        QCOMPARE(bool(form->pendingCut()), cut);
        form->PasteTest->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(names(school), schoolAfter);
        QCOMPARE(names(lyceum), lyceumAfter);
        QCOMPARE(dm.User_Query.recordCount(), 4);
    }

    // The answers of a whole test are being stored: the test window stays
    // open with them, and closing it again once the server is back stores
    // them.
    void stopWhileTheAnswersAreStored() {
        testsupport::TestEnvironment env;
        session::copyInstructions(env.programFolder());
        core::TKelmarApplication app;
        core::TNorvex_DataModule dm;
        openProgramStore(app, dm);
        store::Session& session = dm.Norvex_Session;
        session.execute("insert into DB (NAME) values ( 'Школа' )");
        dm.SetCurrentDB(int(session.lastInsertId()), "Школа", core::CurrentDBSource::Chosen);
        session.execute(QStringLiteral("insert into user (ID_DBUSER, FIO, AGE, SEX) values ( %1 , "
                                       "'Петров Пётр' , 15 , 'М' )")
                            .arg(dm.CurrentDBId));
        const int subject = int(session.lastInsertId());
        const auto storedAnswers = [&session, subject] {
            return session
                .fetch(QStringLiteral("select Res from user where ID_USER = %1").arg(subject))
                .rows.front()
                .value(0)
                .toString();
        };
        stopServerAt(session, "BEFORE UPDATE", "");

        ui::DialogRecorder boxes;
        testsupport::ModalDriver driver;
        driver.on<testing::TTest_Form>([&](testing::TTest_Form& f) {
            session::answerByKeys(f, QString(f.QuestionCount, u'2'));
            QVERIFY(f.Finished);
            QVERIFY(f.isVisible());
            QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
            QVERIFY2(boxes.last().text.startsWith(lostText(server_)),
                     qPrintable(boxes.last().text));
            QVERIFY2(boxes.last().text.endsWith(
                         QStringLiteral("Ответы не потеряны: окно тестирования остаётся открытым. "
                                        "Закройте его ещё раз, чтобы повторить сохранение.")),
                     qPrintable(boxes.last().text));
            restartServer(session);
            QCOMPARE(storedAnswers(), QString());
            QVERIFY(f.close());
        });
        testing::RunTest(dm, subject);
        QCOMPARE(storedAnswers(), QString(56, u'2'));
    }
};

ZARVELIN_TEST_MAIN(TestServerStop)
#include "tst_serverstop.moc"
