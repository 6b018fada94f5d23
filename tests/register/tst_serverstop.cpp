// The database server stops in the middle of a save made through the main
// window: the user reads a message, nothing of the save is stored, and once
// the server is back the same action goes through.
#include <QAction>

#include "app/wiring.h"
#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "register/kshelldbgrid.h"
#include "register/kshellform.h"
#include "store/quote.h"
#include "support/owncluster.h"
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "ui/dialogs.h"

class TestServerStop : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::OwnCluster> cluster_;
    store::ServerSettings server_;

private slots:
    void init() {
        cluster_ = std::make_unique<testsupport::OwnCluster>();
        if (!cluster_->failure().isEmpty()) {
            if (testsupport::serverRequired()) QFAIL(qPrintable(cluster_->failure()));
            QSKIP(qPrintable(cluster_->failure()));
        }
        server_ = cluster_->createStore(QStringLiteral("zarvelin"));
    }
    void cleanup() { cluster_.reset(); }

    // Each paste writes many rows: the moved subjects arrive in one
    // statement and then leave their database; copies arrive one by one.
    void stopInTheMiddleOfAPaste_data() {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("stopsAt");
        QTest::addColumn<QStringList>("schoolAfter");
        QTest::addColumn<QStringList>("lyceumAfter");
        QTest::newRow("move, stopped as the moved subjects leave")
            << true << "BEFORE DELETE" << QStringList{}
            << QStringList{"Яковлев", "Андреев", "Борисов", "Васильев"};
        QTest::newRow("copies, stopped at the second")
            << false << "BEFORE INSERT WHEN (NEW.fio = 'Борисов')"
            << QStringList{"Андреев", "Борисов", "Васильев"}
            << QStringList{"Яковлев", "Андреев", "Борисов", "Васильев"};
    }
    void stopInTheMiddleOfAPaste() {
        QFETCH(bool, cut);
        QFETCH(QString, stopsAt);
        QFETCH(QStringList, schoolAfter);
        QFETCH(QStringList, lyceumAfter);
        testsupport::TestEnvironment env;
        core::TKelmarApplication app;
        core::TNorvex_DataModule dm;
        dm.App = &app;
        dm.DBPath = server_.describe();
        dm.OpenServer(server_);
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
        session.runNative(QStringLiteral("CREATE FUNCTION stop_server() RETURNS trigger LANGUAGE "
                                         "plpgsql AS $$BEGIN COPY (SELECT 1) TO PROGRAM %1; "
                                         "PERFORM pg_sleep(60); RETURN NULL; END$$")
                              .arg(store::sqlQuote(cluster_->stopCommand())));
        const QString when = stopsAt.section(QStringLiteral(" WHEN "), 0, 0);
        const QString condition = stopsAt.contains(QStringLiteral(" WHEN "))
                                      ? QStringLiteral(" WHEN ") + stopsAt.section(" WHEN ", 1)
                                      : QString();
        session.runNative(QStringLiteral("CREATE TRIGGER stop_server %1 ON \"user\" FOR EACH ROW%2 "
                                         "EXECUTE FUNCTION stop_server()")
                              .arg(when, condition));
        ui::DialogRecorder recorder;
        form->PasteTest->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QVERIFY2(recorder.last().text.startsWith(
                     QStringLiteral("Связь с сервером базы данных (сервер «%1», порт 5432, база "
                                    "данных «zarvelin», пользователь «zarvelin») прервалась (")
                         .arg(server_.host)),
                 qPrintable(recorder.last().text));
        QVERIFY2(recorder.last().text.endsWith(QStringLiteral(
                     "Действие не выполнено, его изменения не сохранены. Проверьте, "
                     "что сервер запущен и доступен по сети, и повторите действие.")),
                 qPrintable(recorder.last().text));

        // Back again: nothing of the paste is stored, and the paste works.
        cluster_->restart();
        QCOMPARE(names(school), (QStringList{"Андреев", "Борисов", "Васильев"}));
        QCOMPARE(names(lyceum), QStringList{"Яковлев"});
        session.runNative(QStringLiteral("DROP TRIGGER stop_server ON \"user\""));
        QCOMPARE(bool(form->pendingCut()), cut);
        form->PasteTest->trigger();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(names(school), schoolAfter);
        QCOMPARE(names(lyceum), lyceumAfter);
        QCOMPARE(dm.User_Query.recordCount(), 4);
    }
};

ZARVELIN_TEST_MAIN(TestServerStop)
#include "tst_serverstop.moc"
