#pragma once

#include <QDialog>

#include "occupations/catalogueedits.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace core {
class TNorvex_DataModule;
}

namespace occupations {

// One occupation: its name, type, class and demand on the first page, its
// description on the second. OK saves and closes, Apply saves and stays.
class TAddOccupation_Form : public QDialog {
    Q_OBJECT

public:
    explicit TAddOccupation_Form(core::TNorvex_DataModule& dm, QWidget* parent = nullptr);

    // The occupation being changed; kNewOccupation while adding.
    int EditedId = kNewOccupation;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QPlainTextEdit* Occupation_Edit;
    QComboBox* TypeOccupation_ComboBox;
    QGroupBox* ClassOccupation_RadioGroup;
    QCheckBox* IsPopular_CheckBox;
    QPlainTextEdit* Description_Memo;
    QPushButton* OK_Button;
    QPushButton* Apply_Button;
    QPushButton* Cancel_Button;

    // Empty name, no type, the performing class, not popular, no description.
    void ClearControls();
    // The values of the current row of Occupations_Table.
    void FillControls();
    OccupationEntry entry() const;
    // The item of the class group; -1 when none is chosen.
    int classItem() const;
    void setClassItem(int item);

    // OK and Apply, told apart by the name of the button pressed.
    void OK_ButtonClick(const QObject* button);

protected:
    void showEvent(QShowEvent* event) override;
    // Enter in the name presses OK: a name has no line breaks.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProblem(const OccupationProblem& problem);

    core::TNorvex_DataModule& dm_;
    QButtonGroup* classButtons_;
};

// Shows the dialog for the occupation (kNewOccupation for a new one) with
// Occupations_Table open, and closes the table afterwards. Returns the
// modal result: ui::Ok or ui::Cancel.
int EditOccupation(core::TNorvex_DataModule& dm, int occupationId, QWidget* owner = nullptr);
int EditOccupation(int occupationId);

}  // namespace occupations
