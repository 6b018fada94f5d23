#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "store/dataset.h"
#include "store/session.h"

namespace core {

class TKelmarApplication;

// The one data module: the connection to the table files, a component for
// every table and query the windows use, the two in-memory tables and the
// state of the current database and the last search.
class TNorvex_DataModule : public QObject {
    Q_OBJECT

public:
    explicit TNorvex_DataModule(QObject* parent = nullptr);
    // Runs DataModuleDestroy.
    ~TNorvex_DataModule() override;

    // Connects the session to the DB folder and opens DB_Table.
    void OpenStore(const QString& dbFolder);

    // Gives User_Query its sort order from App->Options.SortList.
    void RefreshData();
    // The reopening of the subject list: close, RefreshData, DBuser :=
    // CurrentDBId, open, and move to the remembered subject when given.
    void ReopenSubjectList(std::optional<int> rememberedUserId = std::nullopt);
    // The ORDER BY clause for a sort list (empty for an empty list).
    static QString SortClause(const QStringList& sortList);

    // Saves the options, closes the tables and the session.
    void DataModuleDestroy();

    TKelmarApplication* App = nullptr;
    int CurrentDBId = 0;
    QString CurrentDBName;
    QString SearchField;
    QString SearchText;
    bool SearchWholeWord = false;

    store::Session Norvex_Session;

    store::Table DB_Table;
    store::Table Group_Table;
    store::Table User_Table;
    store::Table Questions_Table;
    store::Table TypesOccupations_Table;
    store::Table Occupations_Table;
    store::Table Descriptions_Table;
    store::Table Copy_Table;            // "sys", the subject clipboard
    store::Table TempOccupation_Table;  // "occ", the occupation map

    store::Query User_Query;
    store::Query Temp_Query;
    store::Query Occupations_Query;
    store::Query ListOccupation_Query;

private:
    bool destroyed_ = false;
};

// The program-wide objects of the start-up sequence.
extern TNorvex_DataModule* Norvex_DataModule;
extern QString DBPath;  // the DB folder, with a trailing separator

// Creates the data module, finds the DB folder and opens the store. A
// missing DB folder is reported and gives false; the data module then
// exists and the caller destroys it. Engine errors are raised.
bool OpenDataStore(TKelmarApplication& app);
// Destroys the data module (which saves the options) if it exists.
void DestroyDataModule();

}  // namespace core
