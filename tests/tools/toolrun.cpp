/*
 * Runs the copy and server tools as child processes and turns their output, and the content of
 * stores, into plain lines that tests compare whole. runTool removes the PG* connection variables
 * from the environment, waits for the child and splits its output streams into lines. contentOf
 * reads every column of every table listed in store::tableDefs, ordered by row id, and writes each
 * row with shown, so two stores compare as one QMap. insertRows writes fixture rows through
 * prepared statements with bound values.
 */
#include "toolrun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "store/dialect.h"
#include "store/schema.h"

namespace tooltest {

namespace {

// Without PGHOST, PGPORT, PGDATABASE and PGUSER the child connects only where its options say. A
// child still running after 90 seconds is killed, and the default ToolRun returns with exit code
// -1 and no lines.
ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PGHOST", "PGPORT", "PGDATABASE", "PGUSER"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // Output ending in a newline would leave an empty last element, which is dropped: "a\nb\n"
    // gives two lines and empty output gives none.
    const auto lines = [](const QByteArray& bytes) {
        QStringList result = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
        return result;
    };
    run.out = lines(process.readAllStandardOutput());
    run.err = lines(process.readAllStandardError());
    // A crashed child reports -1 instead of the code it never returned.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

}  // namespace

ToolRun runDbServer(const QStringList& arguments) {
    return runTool(QStringLiteral(ZARVELIN_DBSERVER), arguments);
}

ToolRun runDbCopy(const QStringList& arguments) {
    return runTool(QStringLiteral(ZARVELIN_DBCOPY), arguments);
}

QStringList serverOptions(const store::ServerSettings& server) {
    return {QStringLiteral("-h"),         server.host,          QStringLiteral("-p"),
            QString::number(server.port), QStringLiteral("-d"), server.database,
            QStringLiteral("-U"),         server.user};
}

// The quotes separate the text NULL from a null value, and an empty text ('') from a null.
QString shown(const QVariant& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
}

QStringList shownRows(const QList<QList<QVariant>>& rows) {
    QStringList result;
    for (const QList<QVariant>& row : rows) {
        QStringList values;
        for (const QVariant& value : row) values.append(shown(value));
        result.append(values.join(QLatin1Char('|')));
    }
    return result;
}

StoreContent contentOf(store::Session& session) {
    StoreContent content;
    for (const store::TableDef& def : store::tableDefs()) {
        QStringList columns;
        for (const store::FieldDef& field : def.fields)
            columns.append(store::nameSql(session.dialect(), field.name));
        // Ordering by the store's row id gives the same order in every store, so equal content
        // gives equal lists.
        const store::FetchResult rows =
            session.fetchAll(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                 .arg(columns.join(QStringLiteral(", ")),
                                      store::nameSql(session.dialect(), def.sqlName),
                                      session.rowIdSql(def.sqlName, store::Place::Store)),
                             {});
        content.insert(def.sqlName,
                       shownRows(QList<QList<QVariant>>(rows.rows.begin(), rows.rows.end())));
    }
    return content;
}

StoreContent contentOfFolder(const QString& folder) {
    store::Session session;
    session.open(folder);
    return contentOf(session);
}

StoreContent contentOfServer(const store::ServerSettings& server) {
    store::Session session;
    session.openServer(server);
    return contentOf(session);
}

void insertRows(store::Session& session, const QString& table, const QStringList& columns,
                const QList<QList<QVariant>>& rows) {
    QStringList names;
    for (const QString& column : columns) names.append(store::nameSql(session.dialect(), column));
    // One "?" per column, so three columns give "VALUES (?,?,?)"; each row must supply its values
    // in the order of columns.
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(store::nameSql(session.dialect(), table), names.join(QStringLiteral(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(u','));
    for (const QList<QVariant>& row : rows) {
        // A statement is prepared for each row and its values are bound by position before it
        // runs.
        QSqlQuery insert = session.prepareNative(sql);
        for (const QVariant& value : row) insert.addBindValue(value);
        session.run(insert);
    }
}

}  // namespace tooltest
