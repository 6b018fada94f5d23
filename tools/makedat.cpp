// makedat <data folder> <output folder>
// Creates the seven empty table files in the output folder and fills each
// from <data folder>/<table>.tsv when that file exists: UTF-8, one record a
// line, fields separated by tabs, the first line naming the columns;
// "\t", "\n" and "\\" stand for a tab, a line break and a backslash.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

#include "store/schema.h"
#include "store/session.h"

namespace {

QString unescape(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'\\' && i + 1 < field.size()) {
            const QChar c = field[++i];
            out += c == u't' ? QChar(u'\t') : c == u'n' ? QChar(u'\n') : c;
        } else {
            out += field[i];
        }
    }
    return out;
}

int fail(const QString& message) {
    std::fprintf(stderr, "makedat: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return fail(QStringLiteral("usage: makedat <data folder> <output folder>"));
    const QDir dataDir(QString::fromLocal8Bit(argv[1]));
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    try {
        for (const store::TableDef& def : store::tableDefs()) {
            QFile::remove(QDir(outDir).filePath(def.fileName));
            store::createTableFile(outDir, def);
        }
        store::Session session;
        session.open(outDir);
        for (const store::TableDef& def : store::tableDefs()) {
            QFile file(dataDir.filePath(def.sqlName + QStringLiteral(".tsv")));
            if (!file.exists()) continue;
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return fail(file.errorString());
            QTextStream in(&file);
            in.setEncoding(QStringConverter::Utf8);
            const QStringList header = in.readLine().split(QLatin1Char('\t'));
            QStringList names;
            for (const QString& column : header) {
                if (!store::findField(def.sqlName, column))
                    return fail(
                        QStringLiteral("%1: unknown column %2").arg(file.fileName(), column));
                names.append(store::quoteName(column));
            }
            const QString sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(store::quoteName(def.sqlName), names.join(QLatin1Char(',')),
                         QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            session.runNative(QStringLiteral("BEGIN"));
            int lineNo = 1;
            while (!in.atEnd()) {
                const QString line = in.readLine();
                ++lineNo;
                if (line.isEmpty()) continue;
                const QStringList fields = line.split(QLatin1Char('\t'));
                if (fields.size() != header.size())
                    return fail(QStringLiteral("%1:%2: %3 fields, expected %4")
                                    .arg(file.fileName())
                                    .arg(lineNo)
                                    .arg(fields.size())
                                    .arg(header.size()));
                QSqlQuery insert(session.database());
                insert.prepare(sql);
                for (int i = 0; i < fields.size(); ++i) {
                    const store::FieldDef* f = store::findField(def.sqlName, header[i]);
                    const bool number =
                        f->type != store::FieldType::Text && f->type != store::FieldType::Memo;
                    if (number && fields[i].isEmpty())
                        insert.addBindValue(QVariant());
                    else if (number)
                        insert.addBindValue(fields[i].toLongLong());
                    else
                        insert.addBindValue(unescape(fields[i]));
                }
                session.run(insert);
            }
            session.runNative(QStringLiteral("COMMIT"));
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
