#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/dataset.h"
#include "store/session.h"

namespace core {

class TKelmarApplication;

// How a database became the current one: chosen in the chooser, or saved
// (created or renamed) in the name dialog. The main window's title tells
// the two apart.
enum class CurrentDBSource { Chosen, Saved };

// The one data module: the connection to the table files, a component for
// every table and query the windows use, the two in-memory tables and the
// state of the current database and the last search. It reports failures
// to its caller and never shows anything itself.
class TNorvex_DataModule : public QObject {
    Q_OBJECT

public:
    explicit TNorvex_DataModule(QObject* parent = nullptr);
    // Runs DataModuleDestroy when nobody did; what fails then is dropped.
    ~TNorvex_DataModule() override;

    // Connects the session to the DB folder and opens DB_Table.
    void OpenStore(const QString& dbFolder);
    // The same with the server that the machine-wide settings name.
    void OpenServer(const store::ServerSettings& server);

    // Gives User_Query its sort order from App->Options.SortList.
    void RefreshData();
    // The reopening of the subject list: close, RefreshData, DBuser :=
    // CurrentDBId, open, and move to the remembered subject when given.
    void ReopenSubjectList(std::optional<int> rememberedUserId = std::nullopt);

    // Makes a database the current one: the subject list's DBuser,
    // CurrentDBId and CurrentDBName; then tells the windows how.
    void SetCurrentDB(int id, const QString& name, CurrentDBSource source);
    // The id of the database whose subjects are open (0 before a choice).
    int OpenDBId() const;

    // Saves the options, closes the tables and the session. Returns the
    // errors met on the way, for the caller to show; the rest still runs.
    QStringList DataModuleDestroy();

    TKelmarApplication* App = nullptr;
    QString DBPath;  // the DB folder, with a trailing separator; on the server, where it is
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

signals:
    void currentDatabaseChanged(core::CurrentDBSource source);

private:
    bool destroyed_ = false;
};

// The subject list's ORDER BY clause for a sort list: " order by FIO ,
// AGE DESC NOCASE". A column named twice sorts once, by its first item.
// With no items the list shows the subjects in the order they were added.
QString SortClause(const QStringList& sortList);

enum class OpenStoreResult { Opened, NoDBFolder };

// Creates the program-wide data module, finds the DB folder and opens the
// store: the server when the machine-wide settings name one (DBPath then
// describes it), else the DB folder. A missing DB folder gives NoDBFolder;
// a server that cannot be reached (or settings that name none) raises
// store::ServerUnavailableError with a text naming the host. The data
// module then exists and the caller destroys it. Engine errors are raised.
OpenStoreResult OpenDataStore(TKelmarApplication& app);
// Destroys the program-wide data module, if any; returns what its
// DataModuleDestroy could not do.
QStringList DestroyDataModule();

// The program-wide data module while it exists; the runner functions with
// the specified names hand it to the windows, which take it as a reference.
TNorvex_DataModule& ProgramDataModule();
bool HasProgramDataModule();

}  // namespace core
