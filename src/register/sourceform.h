#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace core {
class TNorvex_DataModule;
}

namespace shell {

// The search dialog: finds the first subject of the list whose name, age or
// group begins with (or is) the text, and makes it the current row.
class TSource_Form : public QDialog {
    Q_OBJECT

public:
    explicit TSource_Form(core::TNorvex_DataModule& dm, QWidget* parent = nullptr);

    QLineEdit* Source_Edit;
    QComboBox* SourceField_ComboBox;
    QCheckBox* WordFull_CheckBox;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;

    // True once OK found a subject.
    bool Found = false;

    void OK_ButtonClick();
    void Cancel_ButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    core::TNorvex_DataModule& dm_;
};

// Shows the dialog filled with the last successful search; true when it
// found a subject.
bool ShowSourceForm(core::TNorvex_DataModule& dm, QWidget* owner);
// The same over the program's data module, from the active main window.
void ShowSourceForm();

}  // namespace shell
