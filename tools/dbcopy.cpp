// zarvelin-dbcopy: copies the data of a DB folder onto a PostgreSQL server,
// or the server's back into a DB folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dbtool/commandline.h"
#include "dbtool/console.h"
#include "dbtool/serveroptions.h"
#include "store/schema.h"
#include "store/session.h"
#include "store/storecopy.h"

namespace {

const QString kProgram = QStringLiteral("zarvelin-dbcopy");
const QString kToServer = QStringLiteral("to-server");
const QString kFromServer = QStringLiteral("from-server");

QString usage() {
    return QStringLiteral(
               "Использование:\n"
               "  zarvelin-dbcopy to-server ПАПКА [ПАРАМЕТРЫ]\n"
               "  zarvelin-dbcopy from-server ПАПКА [ПАРАМЕТРЫ]\n"
               "\n"
               "Переносит данные программы «Зарвелин» между папкой DB (файлами таблиц) и\n"
               "сервером PostgreSQL: to-server — из папки на сервер, from-server — с сервера\n"
               "в папку. Копируются все базы данных, тестируемые, группы и профессии, а\n"
               "также опросник, типы профессий и описания показателей, с теми же номерами\n"
               "записей. Содержимое назначения заменяется целиком, одной транзакцией: при\n"
               "любой ошибке в назначении ничего не меняется. В конце числа записей каждой\n"
               "таблицы в источнике и назначении сверяются и выводятся.\n"
               "\n"
               "Перед копированием закройте программу на всех компьютерах, работающих с\n"
               "источником и назначением.\n"
               "\n"
               "Если в назначении уже есть базы данных, группы или тестируемые, копирование\n"
               "отказывается (код 3); параметр --overwrite разрешает их заменить.\n"
               "\n"
               "Таблицы на сервере создаёт заранее программа zarvelin-dbserver. Папка-\n"
               "назначение — папка DB программы (например, /var/lib/Kelmar/Zarvelin_Rido/DB\n"
               "или папка DB рядом с переносной программой). Если такой папки нет или в ней\n"
               "нет ни одного файла таблиц, в ней создаются все семь файлов таблиц; папку,\n"
               "где есть только часть файлов, программа не трогает. Созданные файлы\n"
               "получают обычные права пользователя, запустившего копирование: если папкой\n"
               "пользуются все пользователи компьютера, разрешите им запись в эти файлы.\n"
               "\n") +
           dbtool::ServerOptionsHelp() +
           QStringLiteral(
               "\n"
               "Другие параметры:\n"
               "      --overwrite        заменить данные, уже введённые в назначении\n"
               "  -?, --help             показать эту справку\n"
               "\n"
               "Коды завершения: 0 — скопировано; 1 — ошибка, в назначении ничего не\n"
               "изменено; 2 — неверная командная строка; 3 — в назначении уже есть данные,\n"
               "а --overwrite не указан.");
}

QString tableLabel(const QString& table) {
    static const QMap<QString, QString> labels = {
        {QStringLiteral("DB"), QStringLiteral("базы данных")},
        {QStringLiteral("GROUP"), QStringLiteral("группы")},
        {QStringLiteral("USER"), QStringLiteral("тестируемые")},
        {QStringLiteral("QUESTIONS"), QStringLiteral("утверждения опросника")},
        {QStringLiteral("TypesOccupations"), QStringLiteral("типы профессий")},
        {QStringLiteral("Occupations"), QStringLiteral("профессии")},
        {QStringLiteral("Descriptions"), QStringLiteral("описания показателей")},
    };
    return labels.value(table, table);
}

// The table files a copy into a new or empty folder creates; removed again
// unless the copy succeeds, so a failed copy leaves the folder as it was.
class CreatedTables {
public:
    // Creates the seven empty table files when the folder is missing or
    // holds none of them; refuses a folder that holds only some.
    explicit CreatedTables(const QString& folder) : folder_(folder) {
        const QDir dir(folder);
        QStringList present, missing;
        for (const store::TableDef& def : store::tableDefs())
            (QFileInfo::exists(dir.filePath(def.fileName)) ? present : missing)
                .append(def.fileName);
        if (missing.isEmpty()) return;
        if (!present.isEmpty())
            throw store::EngineError(
                QStringLiteral("В папке «%1» есть не все файлы таблиц (нет %2). Укажите полную "
                               "папку DB, пустую папку или папку, которой ещё нет.")
                    .arg(QDir::toNativeSeparators(folder), missing.join(QStringLiteral(", "))));
        if (!dir.exists()) {
            if (!QDir().mkpath(folder))
                throw store::EngineError(QStringLiteral("Не удалось создать папку «%1».")
                                             .arg(QDir::toNativeSeparators(folder)));
            createdFolder_ = true;
        }
        for (const store::TableDef& def : store::tableDefs()) {
            files_.append(dir.filePath(def.fileName));
            store::createTableFile(folder, def);
        }
    }
    ~CreatedTables() {
        if (kept_) return;
        for (const QString& file : files_) QFile::remove(file);
        if (createdFolder_) QDir().rmdir(folder_);
    }
    CreatedTables(const CreatedTables&) = delete;
    CreatedTables& operator=(const CreatedTables&) = delete;

    bool created() const { return !files_.isEmpty(); }
    void keep() { kept_ = true; }

private:
    QString folder_;
    QStringList files_;
    bool createdFolder_ = false;
    bool kept_ = false;
};

void report(const store::Session& from, const store::Session& to,
            const store::TableCounts& counts) {
    dbtool::print(QStringLiteral("Источник: %1").arg(from.location()));
    dbtool::print(QStringLiteral("Назначение: %1").arg(to.location()));
    dbtool::print(QStringLiteral("Скопировано записей:"));
    for (const auto& [table, rows] : counts)
        dbtool::print(QStringLiteral("  %1 (%2): %3").arg(tableLabel(table), table).arg(rows));
    dbtool::print(QStringLiteral("Числа записей в источнике и назначении совпадают."));
}

dbtool::Exit run() {
    const std::optional<dbtool::CommandLine> read =
        dbtool::ReadCommandLine({{QStringLiteral("overwrite"), QChar(), false}}, usage());
    if (!read) return dbtool::Exit::Done;
    const dbtool::CommandLine& line = *read;
    const QStringList& positional = line.positional();
    if (positional.isEmpty())
        throw dbtool::UsageError(
            QStringLiteral("Не указано направление копирования: to-server или from-server."));
    const QString direction = positional.front();
    if (direction != kToServer && direction != kFromServer)
        throw dbtool::UsageError(
            QStringLiteral("Направление копирования — to-server или from-server, а указано «%1».")
                .arg(direction));
    if (positional.size() < 2) throw dbtool::UsageError(QStringLiteral("Не указана папка DB."));
    if (positional.size() > 2)
        throw dbtool::UsageError(QStringLiteral("Лишний аргумент «%1».").arg(positional[2]));
    const QString folder = QDir::cleanPath(positional[1]);
    const store::ServerSettings settings = dbtool::ServerSettingsFrom(line);
    const bool overwrite = line.isSet(QStringLiteral("overwrite"));

    if (direction == kToServer) {
        store::Session from;
        from.open(folder);
        store::Session to;
        to.openServer(settings);
        report(from, to, store::CopyStore(from, to, overwrite));
        return dbtool::Exit::Done;
    }
    store::Session from;
    from.openServer(settings);
    CreatedTables created(folder);
    if (created.created())
        dbtool::print(QStringLiteral("Созданы файлы таблиц в папке %1.")
                          .arg(QDir::toNativeSeparators(folder)));
    {
        store::Session to;
        to.open(folder);
        report(from, to, store::CopyStore(from, to, overwrite));
    }
    created.keep();
    return dbtool::Exit::Done;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return dbtool::runTool(kProgram, run);
}
