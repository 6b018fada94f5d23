#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

#include "register/subjecttransfer.h"

class QAction;
class QMenu;
class QToolBar;

namespace core {
class TNorvex_DataModule;
enum class CurrentDBSource;
}  // namespace core

namespace shell {

class KShell_DBGrid;

// The main window: the subjects of the current database and every command
// of the program as an action of the menu, the tool bar, the list's popup
// menu and the keyboard.
class TKShell_Form : public QMainWindow {
    Q_OBJECT

public:
    TKShell_Form(core::TNorvex_DataModule& dm, bool isAdmin, QWidget* parent = nullptr);
    ~TKShell_Form() override;

    // The actions, in the order the window declares them.
    QAction* NewDB;
    QAction* IsRequestPassword_Action;
    QAction* OpenDB;
    QAction* ExportExcel_Action;
    QAction* Exit_Action;
    QAction* EditTest;
    QAction* DelTest;
    QAction* CutTest;
    QAction* CopyTest;
    QAction* PasteTest;
    QAction* SeekTest;
    QAction* Help;
    QAction* InternetHelp;
    QAction* About;
    QAction* Group;
    QAction* SearchNext;
    QAction* BestFit;
    QAction* Test;
    QAction* Res_Action;
    QAction* ProfSee_Action;
    QAction* ProfEdit_Action;
    QAction* Password_Action;

    const QList<QAction*>& KShell_ActionList() const { return actions_; }
    KShell_DBGrid* grid() const { return grid_; }
    QMenu* Grid_PopupMenu() const { return popup_; }
    QToolBar* KShell_ToolBar() const { return toolBar_; }

    bool isAdmin() const { return isAdmin_; }
    core::TNorvex_DataModule& dataModule() const { return dm_; }
    // Set once subjects have been copied or cut; "Вставить" follows it.
    bool CanPaste = false;
    // Subjects cut and not yet pasted; the list draws them greyed.
    const std::optional<PendingCut>& pendingCut() const { return pendingCut_; }
    void setPendingCut(std::optional<PendingCut> cut);

    // The work behind an action. The program's wiring attaches the work of
    // the other subsystems here; an error it raises is shown and the
    // window stays open.
    void setHandler(QAction* action, std::function<void()> handler);
    // Enables an action, unless the operator is not allowed to use it.
    void setActionEnabled(QAction* action, bool enabled);

    // Sorts the list by the markers of its titles and stores that order.
    void SortField();

    void NewDBExecute();
    void OpenDBExecute();
    void EditTestExecute();
    void Exit_ActionExecute();
    void BestFitExecute();
    void IsRequestPassword_ActionExecute();
    void HelpExecute();
    void InternetHelpExecute();
    void AboutExecute();
    void GroupExecute();
    void Password_ActionExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* makeAction(const char* name, const char* category, const QString& caption,
                        const QString& shortcut, const QString& hint);
    void createActions();
    void createMenus();
    void createGrid();
    void runAction(QAction* action);
    void titleClick(int column, bool ctrl);
    bool listIsEmpty() const;
    void currentDatabaseChanged(core::CurrentDBSource source);

    core::TNorvex_DataModule& dm_;
    bool isAdmin_;
    QList<QAction*> actions_;
    QSet<QAction*> lockedForUser_;
    QSet<QAction*> recordActions_;
    QHash<QAction*, std::function<void()>> handlers_;
    KShell_DBGrid* grid_ = nullptr;
    QMenu* popup_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::optional<PendingCut> pendingCut_;
    QSet<int> cutIds_;
};

// The field names of the list's columns, in column order.
const QStringList& SubjectListFields();

// The main window's title after a database was chosen or saved.
QString MainFormTitle(core::CurrentDBSource source, const QString& dbName);

// Creates the main window for the run, with the administrator's or the
// user's actions, placed as it was last closed.
std::unique_ptr<TKShell_Form> CreateMainForm(core::TNorvex_DataModule& dm, bool isAdmin);
std::unique_ptr<TKShell_Form> CreateMainForm(bool isAdmin);

// The maker's web site.
inline const QString kMakerWebSite = QStringLiteral("https://example.com/kelmar/");

}  // namespace shell
