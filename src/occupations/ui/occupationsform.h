#pragma once

#include <QDialog>
#include <QStyle>

class QAction;
class QMenu;
class QToolBar;

namespace core {
class TNorvex_DataModule;
}

namespace occupations {

class CatalogueGrid;

// The catalogue editor: every occupation with its type, class, demand and
// description, sorted by the markers of the titles; occupations are added,
// changed and deleted through the actions.
class TOccupations_Form : public QDialog {
    Q_OBJECT

public:
    // Binds the list to Occupations_Query; opening it is the runner's.
    explicit TOccupations_Form(core::TNorvex_DataModule& dm, QWidget* parent = nullptr);

    QToolBar* ToolBar1;
    QAction* Close_Action;
    QAction* NewRec_Action;
    QAction* EditRec_Action;
    QAction* DelRec_Action;
    QMenu* Occupations_PopupMenu;
    CatalogueGrid* Occupations_DBGrid;

    // Type, then name, both ascending.
    void InitSortMarkers();
    // Orders the list by the markers; the current occupation stays current.
    void ApplySortOrder();
    void Occupations_DBGridSortMarkingChanged();

    void Close_ActionExecute();
    void NewRec_ActionExecute();
    void EditRec_ActionExecute();
    void DelRec_ActionExecute();
    void Occupations_DBGridKeyDown();

protected:
    void done(int result) override;

private:
    QAction* makeAction(const char* name, const QString& caption, const char* icon,
                        QStyle::StandardPixmap fallback);
    void titleClick(int column, bool ctrl);

    core::TNorvex_DataModule& dm_;
};

// Opens the editor modally over the catalogue. Occupations_Query is closed
// again whatever happens; an error then goes on to the caller.
void ShowOccupationEditor(core::TNorvex_DataModule& dm, QWidget* owner = nullptr);
void ShowOccupationEditor();

// Asks, then deletes the occupation; the list lands on the row above it
// (on its first row when it was the first). Occupations_Table is closed
// afterwards in every case.
void DeleteOccupation(core::TNorvex_DataModule& dm, int occupationId, QWidget* owner = nullptr);
void DeleteOccupation(int occupationId);

}  // namespace occupations
