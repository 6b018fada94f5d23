#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "platform/environment.h"
#include "register/fixture.h"
#include "support/testenv.h"
#include "testing/ui/testform.h"

namespace session {

// The day every test here is taken on.
inline const QDateTime kTestMoment(QDate(2007, 3, 5), QTime(10, 30));

// Puts the instruction documents beside the program, as the test reads them.
inline void copyInstructions(const QString& programFolder) {
    for (const char* name : {"TestInstr.rtf", "ResInstr.rtf"}) {
        const QString file = QString::fromLatin1(name);
        QFile::copy(testsupport::sourceDir() + QStringLiteral("/docs/") + file,
                    QDir(programFolder).filePath(file));
    }
}

// A program run with a database chosen, the instruction documents beside
// the program and the clock at the test day.
class Program : public fixture::Program {
public:
    Program() {
        copyInstructions(env.programFolder());
        platform::setClockForTesting(kTestMoment);
        startRun();
        dbId = chooseNewDatabase(QStringLiteral("Школа"));
    }
    ~Program() { platform::setClockForTesting(std::nullopt); }

    struct Stored {
        QString dateTest;
        QString res;
    };
    std::optional<Stored> stored(int id) {
        QSqlQuery q = dm().Norvex_Session.prepare(
            QStringLiteral("select Date_Test, Res from user where ID_USER = %1").arg(id));
        dm().Norvex_Session.run(q);
        if (!q.next()) return std::nullopt;
        return Stored{q.value(0).toString(), q.value(1).toString()};
    }

    int dbId = 0;
};

// Saves a picture of the window for looking at it, when the environment
// variable ZARVELIN_SCREENSHOTS names a folder.
inline void saveShot(QWidget& window, QString name) {
    const QString folder = qEnvironmentVariable("ZARVELIN_SCREENSHOTS");
    if (folder.isEmpty()) return;
    name.replace(u' ', u'_').replace(u',', u'_');
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The widget a key goes to, as the keyboard sends it.
inline QWidget* keyTarget(testing::TTest_Form& form) {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == &form ? focus : &form;
}

// Answers with the keys "1" to "4" of the main keyboard, one digit ("0" to
// "3") of the answer string per statement; "<" steps back with Esc.
inline void answerByKeys(testing::TTest_Form& form, const QString& plan) {
    for (const QChar c : plan) {
        if (c == u'<')
            QTest::keyClick(keyTarget(form), Qt::Key_Escape);
        else
            QTest::keyClick(keyTarget(form), Qt::Key(Qt::Key_1 + c.digitValue()));
    }
}

}  // namespace session
