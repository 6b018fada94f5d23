#include "core/datamodule.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "core/kelmarapplication.h"
#include "core/mainwindowref.h"
#include "platform/dialogs.h"

namespace core {

TNorvex_DataModule* Norvex_DataModule = nullptr;
QString DBPath;
QPointer<QWidget> KShell_Form;

namespace {

std::unique_ptr<TNorvex_DataModule>& dataModuleOwner() {
    static std::unique_ptr<TNorvex_DataModule> owner;
    return owner;
}

}  // namespace

TNorvex_DataModule::TNorvex_DataModule(QObject* parent)
    : QObject(parent),
      DB_Table(Norvex_Session, QStringLiteral("DB_Table"), QStringLiteral("DB")),
      Group_Table(Norvex_Session, QStringLiteral("Group_Table"), QStringLiteral("GROUP")),
      User_Table(Norvex_Session, QStringLiteral("User_Table"), QStringLiteral("USER")),
      Questions_Table(Norvex_Session, QStringLiteral("Questions_Table"), QStringLiteral("QUESTIONS")),
      TypesOccupations_Table(Norvex_Session, QStringLiteral("TypesOccupations_Table"),
                             QStringLiteral("TypesOccupations")),
      Occupations_Table(Norvex_Session, QStringLiteral("Occupations_Table"), QStringLiteral("Occupations")),
      Descriptions_Table(Norvex_Session, QStringLiteral("Descriptions_Table"), QStringLiteral("Descriptions")),
      Copy_Table(Norvex_Session, QStringLiteral("Copy_Table"), QStringLiteral("sys")),
      TempOccupation_Table(Norvex_Session, QStringLiteral("TempOccupation_Table"), QStringLiteral("occ")),
      User_Query(Norvex_Session, QStringLiteral("User_Query"),
                 {QStringLiteral("select * from user"), QStringLiteral("where id_dbuser = :DBuser")}),
      Temp_Query(Norvex_Session, QStringLiteral("Temp_Query")),
      Occupations_Query(Norvex_Session, QStringLiteral("Occupations_Query"),
                        {QStringLiteral("select Occupations.ID_Occupation, Occupations.Name_Occupation, "
                                        "TypesOccupations.Name_TypeOccupation, Occupations.Class_Occupation, "
                                        "Occupations.IsPopular, Occupations.Description"),
                         QStringLiteral("from Occupations"), QStringLiteral("inner join TypesOccupations"),
                         QStringLiteral("on Occupations.Type_Occupation = TypesOccupations.ID_TypeOccupation")}),
      ListOccupation_Query(Norvex_Session, QStringLiteral("ListOccupation_Query"),
                           {QStringLiteral("select ID_Occupation, Name_Occupation, Type_Occupation, "
                                           "Class_Occupation, IsPopular, Description"),
                            QStringLiteral("from Occupations"), QString()}) {
    setObjectName(QStringLiteral("Norvex_DataModule"));
    DB_Table.setIndexName(QStringLiteral("INDEX_NAME"));
    Group_Table.setIndexName(QStringLiteral("INDEX_NAME"));
    // Before a database is chosen the list belongs to no database.
    User_Query.setParam(QStringLiteral("DBuser"), 0);
}

TNorvex_DataModule::~TNorvex_DataModule() { DataModuleDestroy(); }

void TNorvex_DataModule::OpenStore(const QString& dbFolder) {
    Norvex_Session.open(dbFolder);
    DB_Table.open();
}

QString TNorvex_DataModule::SortClause(const QStringList& sortList) {
    if (sortList.isEmpty()) return {};
    return QStringLiteral(" order by ") + sortList.join(QStringLiteral(" , ")) + QStringLiteral(" NOCASE");
}

void TNorvex_DataModule::RefreshData() {
    QStringList lines = User_Query.baseSql();
    const QString clause = App ? SortClause(App->Options.SortList) : QString();
    if (!clause.isEmpty()) lines.append(clause);
    User_Query.setSql(lines);
}

void TNorvex_DataModule::ReopenSubjectList(std::optional<int> rememberedUserId) {
    User_Query.close();
    RefreshData();
    User_Query.setParam(QStringLiteral("DBuser"), CurrentDBId);
    User_Query.open();
    if (rememberedUserId) User_Query.locate(QStringLiteral("ID_USER"), *rememberedUserId);
}

void TNorvex_DataModule::DataModuleDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (App) platform::guarded(nullptr, [this] { App->Options.Save(); });
    DB_Table.close();
    if (Norvex_Session.isOpen() && QFileInfo::exists(QDir(DBPath).filePath(QStringLiteral("sys.dat"))))
        platform::guarded(nullptr, [this] {
            if (Copy_Table.exists()) Copy_Table.deleteTable();
        });
    for (store::Dataset* d : std::initializer_list<store::Dataset*>{
             &Group_Table, &User_Table, &Questions_Table, &TypesOccupations_Table, &Occupations_Table,
             &Descriptions_Table, &Copy_Table, &TempOccupation_Table, &User_Query, &Temp_Query,
             &Occupations_Query, &ListOccupation_Query})
        d->close();
    Norvex_Session.close();
}

bool OpenDataStore(TKelmarApplication& app) {
    dataModuleOwner() = std::make_unique<TNorvex_DataModule>();
    Norvex_DataModule = dataModuleOwner().get();
    Norvex_DataModule->App = &app;
    DBPath = app.GetDBFolder();
    if (!QFileInfo(DBPath).isDir()) {
        platform::messageBox(nullptr, QStringLiteral("Error"),
                             QStringLiteral("Не могу открыть базу данных! Не существует папки DB!"),
                             platform::MsgIcon::Error, {platform::Ok});
        return false;
    }
    Norvex_DataModule->OpenStore(DBPath);
    return true;
}

void DestroyDataModule() {
    dataModuleOwner().reset();
    Norvex_DataModule = nullptr;
}

}  // namespace core
