// One of several copies of the program writing into one store at once,
// through the same code as the subject dialog and the paste of a cut. It
// opens the store, says "ready", and then obeys one line of standard input
// at a time:
//   add <dbId> <count>   adds subjects "Писатель <writer>-<k>", k = 0..count-1,
//                        each retried while a lock refuses it;
//                        answers "added <lock refusals> <subjects whose id,
//                        as the dialog reads it after the insert, is not
//                        theirs>"
//   move <from> <to> <count> <writer>...
//                        cuts the subjects k < count of the writers named
//                        from the list of database <from> and pastes them
//                        into <to>, retried while a lock refuses it;
//                        answers "moved <pasted> <skipped> <lock refusals>
//                        <wanted subjects the clipboard then holds>"
// A failure answers "error <text>" and ends the copy with 1; end of input
// ends it with 0.
// Usage: load_writer <writer> (--folder <DB folder> | --server <host> <port> <user> <database>)
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/datamodule.h"
#include "platform/errors.h"
#include "register/subjectstatements.h"
#include "register/subjecttransfer.h"
#include "store/session.h"
#include "support/sanitizeroptions.h"

namespace {

QString subjectName(int writer, int k) {
    return QStringLiteral("Писатель %1-%2").arg(writer).arg(k);
}

// Runs work again as long as a lock refuses it; counts the refusals.
template <class Work>
auto retryLocked(int& refusals, Work work) {
    for (;;) {
        try {
            return work();
        } catch (const store::LockError&) {
            ++refusals;
        }
    }
}

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void add(core::TNorvex_DataModule& dm, int writer, int dbId, int count) {
    int refusals = 0;
    QHash<QString, qint64> ids;
    for (int k = 0; k < count; ++k) {
        // As the subject dialog adds one.
        dm.Temp_Query.setSql({shell::InsertSubjectSql(
            dbId, subjectName(writer, k), 14 + k % 5,
            k % 2 ? QStringLiteral("М") : QStringLiteral("Ж"), QStringLiteral("9 Б"))});
        retryLocked(refusals, [&] { return dm.Temp_Query.execSql(); });
        ids.insert(subjectName(writer, k), dm.Norvex_Session.lastInsertId());
    }
    // The dialog shows the new subject by that id: it must be this one's.
    const store::FetchResult stored = dm.Norvex_Session.fetch(
        QStringLiteral("select ID_USER, FIO from user where ID_DBUSER = ") + QString::number(dbId));
    int wrongIds = count;
    for (const QList<QVariant>& row : stored.rows) {
        const auto it = ids.constFind(row.value(1).toString());
        if (it != ids.cend() && *it == row.value(0).toLongLong()) --wrongIds;
    }
    say(QStringLiteral("added %1 %2").arg(refusals).arg(wrongIds));
}

void move(core::TNorvex_DataModule& dm, int from, int to, int count, const QList<int>& writers) {
    QSet<QString> wanted;
    for (int writer : writers)
        for (int k = 0; k < count; ++k) wanted.insert(subjectName(writer, k));
    int refusals = 0;
    dm.SetCurrentDB(from, QString(), core::CurrentDBSource::Chosen);
    retryLocked(refusals, [&] { dm.ReopenSubjectList(); });
    // The rows the user selects: the wanted subjects as the list shows them.
    const store::Query& list = dm.User_Query;
    const int fio = list.fieldIndex(QStringLiteral("FIO"));
    QList<int> rows;
    for (int row = 0; row < list.recordCount(); ++row)
        if (wanted.contains(list.valueAt(row, fio).toString())) rows.append(row);
    const shell::PendingCut cut = shell::CutSubjects(dm, rows);
    const shell::PasteOutcome outcome =
        retryLocked(refusals, [&] { return shell::MoveSubjects(dm, cut, to); });
    // The clipboard holds the moved subjects, for later pastes to copy.
    store::Table& clipboard = dm.Copy_Table;
    clipboard.open();
    const int name = clipboard.fieldIndex(QStringLiteral("FIO"));
    int held = 0;
    for (int row = 0; row < clipboard.recordCount(); ++row)
        if (wanted.contains(clipboard.valueAt(row, name).toString())) ++held;
    clipboard.close();
    say(QStringLiteral("moved %1 %2 %3 %4")
            .arg(outcome.pasted)
            .arg(outcome.skipped)
            .arg(refusals)
            .arg(held));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        say(QStringLiteral("error usage"));
        return 2;
    }
    const int writer = args[1].toInt();
    core::TNorvex_DataModule dm;
    try {
        if (args[2] == QLatin1String("--folder")) {
            dm.DBPath = args[3] + QLatin1Char('/');
            dm.OpenStore(dm.DBPath);
        } else {
            store::ServerSettings server;
            server.host = args.value(3);
            server.port = args.value(4).toInt();
            server.user = args.value(5);
            server.database = args.value(6);
            dm.OpenServer(server);
        }
        say(QStringLiteral("ready"));
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("add")) {
                add(dm, writer, words.value(1).toInt(), words.value(2).toInt());
            } else if (words.value(0) == QLatin1String("move")) {
                QList<int> writers;
                for (const QString& w : words.mid(4)) writers.append(w.toInt());
                move(dm, words.value(1).toInt(), words.value(2).toInt(), words.value(3).toInt(),
                     writers);
            }
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("error ") + platform::errorText(e));
        return 1;
    }
    return 0;
}
