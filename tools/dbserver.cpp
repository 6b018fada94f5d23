// zarvelin-dbserver: creates the program's tables on a PostgreSQL server
// and fills the shipped ones. The program itself never creates tables.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "dbtool/commandline.h"
#include "dbtool/console.h"
#include "dbtool/serveroptions.h"
#include "store/schema.h"
#include "store/serverschema.h"
#include "store/session.h"

namespace {

const QString kProgram = QStringLiteral("zarvelin-dbserver");

QString usage() {
    return QStringLiteral(
               "Использование: zarvelin-dbserver [ПАРАМЕТРЫ]\n"
               "\n"
               "Готовит базу данных на сервере PostgreSQL для программы «Зарвелин»: создаёт\n"
               "русскую сортировку без учёта регистра и семь таблиц программы с их полями,\n"
               "ограничениями и индексами, а пустые таблицы опросника, типов профессий,\n"
               "каталога профессий и описаний показателей заполняет из таблиц, поставляемых\n"
               "с программой. Всё уже существующее остаётся как есть, поэтому повторный\n"
               "запуск ничего не меняет. Всё делается одной транзакцией.\n"
               "\n"
               "База данных и пользователь сервера создаются заранее; база данных должна\n"
               "быть в кодировке UTF8 и принадлежать этому пользователю, например:\n"
               "  sudo -u postgres createuser --pwprompt zarvelin\n"
               "  sudo -u postgres createdb --owner=zarvelin --encoding=UTF8 \\\n"
               "      --locale=C.UTF-8 --template=template0 zarvelin\n"
               "\n") +
           dbtool::ServerOptionsHelp() +
           QStringLiteral(
               "\n"
               "Другие параметры:\n"
               "      --shipped ПАПКА    папка с таблицами, поставляемыми с программой;\n"
               "                         по умолчанию /usr/share/zarvelin/DB\n"
               "  -?, --help             показать эту справку\n"
               "\n"
               "Коды завершения: 0 — готово; 1 — ошибка, на сервере ничего не изменено;\n"
               "2 — неверная командная строка.");
}

bool holdsAllTables(const QString& folder) {
    const QDir dir(folder);
    for (const store::TableDef& def : store::tableDefs())
        if (!QFileInfo(dir.filePath(def.fileName)).isFile()) return false;
    return true;
}

// The shipped tables: beside an installed tool in ../share/zarvelin/DB, in
// the build tree in ../shipped/DB.
QString shippedFolder(const dbtool::CommandLine& line) {
    if (line.isSet(QStringLiteral("shipped"))) {
        const QString folder = line.value(QStringLiteral("shipped"));
        if (!holdsAllTables(folder))
            throw store::EngineError(
                QStringLiteral("В папке «%1» нет всех семи файлов таблиц программы.")
                    .arg(QDir::toNativeSeparators(folder)));
        return folder;
    }
    const QDir here(QCoreApplication::applicationDirPath());
    QStringList tried;
    for (const QString& relative :
         {QStringLiteral("../share/zarvelin/DB"), QStringLiteral("../shipped/DB")}) {
        const QString folder = QDir::cleanPath(here.filePath(relative));
        if (holdsAllTables(folder)) return folder;
        tried.append(QDir::toNativeSeparators(folder));
    }
    throw store::EngineError(
        QStringLiteral("Не найдены таблицы, поставляемые с программой (искал в %1). Укажите их "
                       "папку параметром --shipped.")
            .arg(tried.join(QStringLiteral(", "))));
}

dbtool::Exit run() {
    const std::optional<dbtool::CommandLine> read =
        dbtool::ReadCommandLine({{QStringLiteral("shipped"), QChar(), true}}, usage());
    if (!read) return dbtool::Exit::Done;
    const dbtool::CommandLine& line = *read;
    if (!line.positional().isEmpty())
        throw dbtool::UsageError(
            QStringLiteral("Лишний аргумент «%1».").arg(line.positional().front()));
    const store::ServerSettings settings = dbtool::ServerSettingsFrom(line);

    store::Session shipped;
    shipped.open(shippedFolder(line));
    store::Session server;
    server.openServer(settings, store::Session::TableCheck::Skipped);
    dbtool::print(QStringLiteral("Подключение: %1.").arg(settings.describe()));
    const QStringList report = store::CreateServerSchema(server, shipped);
    for (const QString& done : report) dbtool::print(done);
    // What the program checks when it starts, checked now.
    server.close();
    server.openServer(settings, store::Session::TableCheck::Required);
    dbtool::print(report.isEmpty()
                      ? QStringLiteral("Все таблицы уже были на месте, ничего не изменено.")
                      : QStringLiteral("Готово: таблицы программы на сервере созданы."));
    return dbtool::Exit::Done;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return dbtool::runTool(kProgram, run);
}
