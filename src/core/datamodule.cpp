#include "core/datamodule.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "core/dataserver.h"
#include "core/kelmarapplication.h"
#include "platform/errors.h"

namespace core {

namespace {

// The one data module of the program run, owned here between OpenDataStore
// and DestroyDataModule.
std::unique_ptr<TNorvex_DataModule>& dataModuleOwner() {
    static std::unique_ptr<TNorvex_DataModule> owner;
    return owner;
}

bool sameColumn(const QString& a, const QString& b) {
    const auto field = [](const QString& item) { return item.simplified().section(u' ', 0, 0); };
    return field(a).compare(field(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TNorvex_DataModule::TNorvex_DataModule(QObject* parent)
    : QObject(parent),
      DB_Table(Norvex_Session, QStringLiteral("DB_Table"), QStringLiteral("DB")),
      Group_Table(Norvex_Session, QStringLiteral("Group_Table"), QStringLiteral("GROUP")),
      User_Table(Norvex_Session, QStringLiteral("User_Table"), QStringLiteral("USER")),
      Questions_Table(Norvex_Session, QStringLiteral("Questions_Table"),
                      QStringLiteral("QUESTIONS")),
      TypesOccupations_Table(Norvex_Session, QStringLiteral("TypesOccupations_Table"),
                             QStringLiteral("TypesOccupations")),
      Occupations_Table(Norvex_Session, QStringLiteral("Occupations_Table"),
                        QStringLiteral("Occupations")),
      Descriptions_Table(Norvex_Session, QStringLiteral("Descriptions_Table"),
                         QStringLiteral("Descriptions")),
      Copy_Table(Norvex_Session, QStringLiteral("Copy_Table"), QStringLiteral("sys")),
      TempOccupation_Table(Norvex_Session, QStringLiteral("TempOccupation_Table"),
                           QStringLiteral("occ")),
      User_Query(
          Norvex_Session, QStringLiteral("User_Query"),
          {QStringLiteral("select * from user"), QStringLiteral("where id_dbuser = :DBuser")}),
      Temp_Query(Norvex_Session, QStringLiteral("Temp_Query")),
      Occupations_Query(
          Norvex_Session, QStringLiteral("Occupations_Query"),
          {QStringLiteral("select Occupations.ID_Occupation, Occupations.Name_Occupation, "
                          "TypesOccupations.Name_TypeOccupation, Occupations.Class_Occupation, "
                          "Occupations.IsPopular, Occupations.Description"),
           QStringLiteral("from Occupations"), QStringLiteral("inner join TypesOccupations"),
           QStringLiteral("on Occupations.Type_Occupation = TypesOccupations.ID_TypeOccupation")}),
      ListOccupation_Query(
          Norvex_Session, QStringLiteral("ListOccupation_Query"),
          {QStringLiteral("select ID_Occupation, Name_Occupation, Type_Occupation, "
                          "Class_Occupation, IsPopular, Description"),
           QStringLiteral("from Occupations"), QString()}) {
    setObjectName(QStringLiteral("Norvex_DataModule"));
    DB_Table.setIndexName(QStringLiteral("INDEX_NAME"));
    Group_Table.setIndexName(QStringLiteral("INDEX_NAME"));
    // Before a database is chosen the list belongs to no database.
    User_Query.setParam(QStringLiteral("DBuser"), 0);
}

TNorvex_DataModule::~TNorvex_DataModule() {
    DataModuleDestroy();
}

void TNorvex_DataModule::OpenStore(const QString& dbFolder) {
    Norvex_Session.open(dbFolder);
    DB_Table.open();
}

void TNorvex_DataModule::OpenServer(const store::ServerSettings& server) {
    Norvex_Session.openServer(server);
    DB_Table.open();
}

QString SortClause(const QStringList& sortList) {
    QStringList items;
    for (const QString& item : sortList) {
        if (item.trimmed().isEmpty()) continue;
        if (std::any_of(items.cbegin(), items.cend(),
                        [&item](const QString& used) { return sameColumn(used, item); }))
            continue;
        items.append(item);
    }
    if (items.isEmpty()) return QStringLiteral(" order by ID_USER");
    return QStringLiteral(" order by ") + items.join(QStringLiteral(" , ")) +
           QStringLiteral(" NOCASE");
}

void TNorvex_DataModule::RefreshData() {
    QStringList lines = User_Query.baseSql();
    lines.append(SortClause(App ? App->Options.SortList : QStringList()));
    User_Query.setSql(lines);
}

void TNorvex_DataModule::ReopenSubjectList(std::optional<int> rememberedUserId) {
    User_Query.close();
    RefreshData();
    User_Query.setParam(QStringLiteral("DBuser"), CurrentDBId);
    User_Query.open();
    if (rememberedUserId) User_Query.locate(QStringLiteral("ID_USER"), *rememberedUserId);
}

void TNorvex_DataModule::SetCurrentDB(int id, const QString& name, CurrentDBSource source) {
    User_Query.setParam(QStringLiteral("DBuser"), id);
    CurrentDBName = name;
    CurrentDBId = id;
    emit currentDatabaseChanged(source);
}

int TNorvex_DataModule::OpenDBId() const {
    return User_Query.param(QStringLiteral("DBuser")).toInt();
}

QStringList TNorvex_DataModule::DataModuleDestroy() {
    if (destroyed_) return {};
    destroyed_ = true;
    QStringList errors;
    const auto attempt = [&errors](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            errors.append(platform::errorText(e));
        }
    };
    if (App) attempt([this] { App->Options.Save(); });
    DB_Table.close();
    if (Norvex_Session.isOpen() && !Norvex_Session.onServer() &&
        QFileInfo::exists(QDir(DBPath).filePath(QStringLiteral("sys.dat"))))
        attempt([this] {
            if (Copy_Table.exists()) Copy_Table.deleteTable();
        });
    for (store::Dataset* d : std::initializer_list<store::Dataset*>{
             &Group_Table, &User_Table, &Questions_Table, &TypesOccupations_Table,
             &Occupations_Table, &Descriptions_Table, &Copy_Table, &TempOccupation_Table,
             &User_Query, &Temp_Query, &Occupations_Query, &ListOccupation_Query})
        d->close();
    Norvex_Session.close();
    return errors;
}

OpenStoreResult OpenDataStore(TKelmarApplication& app) {
    dataModuleOwner() = std::make_unique<TNorvex_DataModule>();
    TNorvex_DataModule& dm = *dataModuleOwner();
    dm.App = &app;
    if (const std::optional<store::ServerSettings> server = ReadDataServerSettings()) {
        dm.DBPath = server->describe();
        dm.OpenServer(*server);
        return OpenStoreResult::Opened;
    }
    dm.DBPath = app.GetDBFolder();
    if (!QFileInfo(dm.DBPath).isDir()) return OpenStoreResult::NoDBFolder;
    dm.OpenStore(dm.DBPath);
    return OpenStoreResult::Opened;
}

QStringList DestroyDataModule() {
    std::unique_ptr<TNorvex_DataModule> dm = std::move(dataModuleOwner());
    if (!dm) return {};
    return dm->DataModuleDestroy();
}

TNorvex_DataModule& ProgramDataModule() {
    if (!dataModuleOwner()) throw platform::Error(QStringLiteral("Хранилище данных не открыто."));
    return *dataModuleOwner();
}

bool HasProgramDataModule() {
    return dataModuleOwner() != nullptr;
}

}  // namespace core
