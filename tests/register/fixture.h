#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "store/quote.h"
#include "support/modaldriver.h"
#include "support/testenv.h"
#include "support/teststore.h"

namespace fixture {

// One program run after another in the same private world: the tables of
// a portable DB folder (or, for a test of both engines, a database of its
// own on the test server), the settings roots and the program folder
// survive between runs, the application object and the data module do not.
class Program {
public:
    Program() {
        env.makePortableDbFolder();
        if (testsupport::engineUnderTest() == testsupport::Engine::Server)
            server_ = std::make_unique<testsupport::TestStore>();
    }
    ~Program() { endRun(); }

    // Creates the application object and opens the store, as the start-up does.
    void startRun() {
        app = std::make_unique<core::TKelmarApplication>();
        dm_ = std::make_unique<core::TNorvex_DataModule>();
        dm_->App = app.get();
        if (server_) {
            server_->open(*dm_);
            return;
        }
        dm_->DBPath = app->GetDBFolder();
        dm_->OpenStore(dm_->DBPath);
    }
    bool onServer() const { return server_ != nullptr; }
    // Another copy of the program on the same store.
    void openOther(store::Session& session) const {
        if (server_)
            server_->open(session);
        else
            session.open(dm_->DBPath);
    }
    // Tears down as the end of the program does; the options are saved.
    void endRun() {
        if (dm_) QCOMPARE(dm_->DataModuleDestroy(), QStringList());
        dm_.reset();
        app.reset();
    }

    core::TNorvex_DataModule& dm() const { return *dm_; }

    // A database made current, with its subject list open.
    int chooseNewDatabase(const QString& name) {
        store::Table& dbs = dm().DB_Table;
        dbs.append();
        dbs.setValue(QStringLiteral("NAME"), name);
        dbs.post();
        dm().CurrentDBId = int(dm().Norvex_Session.lastInsertId());
        dm().CurrentDBName = name;
        dm().User_Query.setParam(QStringLiteral("DBuser"), dm().CurrentDBId);
        dm().ReopenSubjectList();
        return dm().CurrentDBId;
    }

    // A subject written straight into the current database; its ID_USER.
    int addSubject(const QString& fio, int age, const QString& sex, const QString& group = {},
                   const QString& dateTest = {}) {
        dm().Norvex_Session.execute(
            QStringLiteral("insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP, Date_Test) values "
                           "(%1, %2, %3, %4, %5, %6)")
                .arg(QString::number(dm().CurrentDBId), store::sqlQuote(fio), QString::number(age),
                     store::sqlQuote(sex), store::sqlQuote(group),
                     dateTest.isEmpty() ? QStringLiteral("null") : store::sqlQuote(dateTest)));
        return int(dm().Norvex_Session.lastInsertId());
    }

    // How many subjects the store holds, in all databases.
    int subjectCount() const {
        QSqlQuery q = dm().Norvex_Session.prepare(QStringLiteral("select count(*) from user"));
        dm().Norvex_Session.run(q);
        q.next();
        return q.value(0).toInt();
    }

    // Names of the listed subjects, in the order shown.
    QStringList listedNames() const {
        QStringList names;
        const store::Query& list = dm().User_Query;
        const int column = list.fieldIndex(QStringLiteral("FIO"));
        for (int row = 0; row < list.recordCount(); ++row)
            names.append(list.valueAt(row, column).toString());
        return names;
    }

    testsupport::TestEnvironment env;
    std::unique_ptr<core::TKelmarApplication> app;

private:
    std::unique_ptr<testsupport::TestStore> server_;
    std::unique_ptr<core::TNorvex_DataModule> dm_;
};

// Types a text key by key, Cyrillic included.
inline void type(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, c, Qt::NoModifier);
}

// Chooses an item of a drop-down list with the arrow keys, as a user does.
inline void choose(QComboBox* combo, const QString& text) {
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    while (combo->currentIndex() < target) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > target) QTest::keyClick(combo, Qt::Key_Up);
}

}  // namespace fixture
