#pragma once

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QToolBar;

namespace core {
class TNorvex_DataModule;
}
namespace results {
class OccupationMapGrid;
}

namespace occupations {

// The whole catalogue as a map of types against classes, read-only, with or
// without the occupations out of high demand.
class TListOccupation_Form : public QDialog {
    Q_OBJECT

public:
    // Binds the grid to "occ"; building the map is the runner's.
    explicit TListOccupation_Form(core::TNorvex_DataModule& dm, QWidget* parent = nullptr);

    QToolBar* ToolBar1;
    QAction* Close_Action;
    QCheckBox* IsPopular_CheckBox;
    results::OccupationMapGrid* Occupation_DBGrid;
    QLabel* Label1;

    // Rebuilds the map with or without the demand condition.
    void IsPopular_CheckBoxClick();
    void Occupation_DBGridDblClick();
    void Close_ActionExecute();

protected:
    void done(int result) override;

private:
    void boxClicked();

    core::TNorvex_DataModule& dm_;
};

// The condition line of the catalogue query: only the occupations in high
// demand, or (empty) the whole catalogue.
QString OccupationMapCondition(bool popularOnly);

// Builds the map of the whole catalogue and shows it modally. "occ" is
// deleted and the catalogue and type tables closed whatever happens; an
// error then goes on to the caller.
void ShowOccupationMap(core::TNorvex_DataModule& dm, QWidget* owner = nullptr);
void ShowOccupationMap();

}  // namespace occupations
