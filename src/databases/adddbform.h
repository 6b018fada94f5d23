#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace core {
class TNorvex_DataModule;
}

namespace databases {

// The name dialog: creates a database ("Add") or renames the selected one
// ("Edit"); the saved database becomes the current one.
class TAddDB_Form : public QDialog {
    Q_OBJECT

public:
    TAddDB_Form(core::TNorvex_DataModule& dm, const QString& mode, QWidget* parent = nullptr);

    const QString& AddDBMode() const { return mode_; }

private:
    void NameDB_EditChange();
    void OK_ButtonClick();
    void Cancel_ButtonClick();
    void refuse(const QString& text);

    core::TNorvex_DataModule& dm_;
    QString mode_;
    QLineEdit* NameDB_Edit;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
};

// The database name dialog in mode "Add" or "Edit".
void ShowAddDBForm(core::TNorvex_DataModule& dm, const QString& mode, QWidget* owner = nullptr);
void ShowAddDBForm(const QString& mode);

}  // namespace databases
