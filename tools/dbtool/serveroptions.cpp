#include "dbtool/serveroptions.h"

#include <QCoreApplication>

#include "dbtool/console.h"

namespace dbtool {

QList<OptionDef> ServerOptionDefs() {
    return {
        {QStringLiteral("host"), QLatin1Char('h'), true},
        {QStringLiteral("port"), QLatin1Char('p'), true},
        {QStringLiteral("dbname"), QLatin1Char('d'), true},
        {QStringLiteral("username"), QLatin1Char('U'), true},
        {QStringLiteral("help"), QLatin1Char('?'), false},
    };
}

store::ServerSettings ServerSettingsFrom(const CommandLine& line) {
    const auto pick = [&](const QString& option, const char* variable, const QString& fallback) {
        if (line.isSet(option)) return line.value(option);
        const QString fromEnvironment = qEnvironmentVariable(variable);
        return fromEnvironment.isEmpty() ? fallback : fromEnvironment;
    };
    store::ServerSettings server;
    server.host = pick(QStringLiteral("host"), "PGHOST", QStringLiteral("localhost"));
    if (server.host.isEmpty()) throw UsageError(QStringLiteral("Не указан сервер (-h)."));
    const QString port = pick(QStringLiteral("port"), "PGPORT", QStringLiteral("5432"));
    bool ok = false;
    server.port = port.toInt(&ok);
    if (!ok || server.port < 1 || server.port > 65535)
        throw UsageError(
            QStringLiteral("Порт сервера (-p) — число от 1 до 65535, а указано «%1».").arg(port));
    server.database = pick(QStringLiteral("dbname"), "PGDATABASE", QStringLiteral("zarvelin"));
    if (server.database.isEmpty())
        throw UsageError(QStringLiteral("Не указана база данных на сервере (-d)."));
    server.user = pick(QStringLiteral("username"), "PGUSER", QString());
    return server;
}

QString ServerOptionsHelp() {
    return QStringLiteral(
        "Сервер:\n"
        "  -h, --host СЕРВЕР      имя или адрес сервера PostgreSQL (или папка его\n"
        "                         локального сокета); по умолчанию localhost\n"
        "  -p, --port ПОРТ        порт сервера; по умолчанию 5432\n"
        "  -d, --dbname БАЗА      база данных на сервере; по умолчанию zarvelin\n"
        "  -U, --username ИМЯ     пользователь сервера; по умолчанию имя пользователя\n"
        "                         компьютера\n"
        "Пароль не указывается в командной строке: он берётся из файла паролей\n"
        "PostgreSQL того, кто запускает программу (~/.pgpass, права 0600, строка\n"
        "вида сервер:порт:база:пользователь:пароль), как у программы «Зарвелин».\n");
}

std::optional<CommandLine> ReadCommandLine(const QList<OptionDef>& own, const QString& usage) {
    CommandLine line(ServerOptionDefs() + own);
    line.parse(QCoreApplication::arguments().mid(1));
    if (!line.isSet(QStringLiteral("help"))) return line;
    print(usage);
    return std::nullopt;
}

}  // namespace dbtool
