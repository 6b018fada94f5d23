#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace databases {

// The name dialog: creates a database ("Add") or renames the selected one
// ("Edit"); the saved database becomes the current one.
class TAddDB_Form : public QDialog {
    Q_OBJECT

public:
    explicit TAddDB_Form(const QString& mode, QWidget* parent = nullptr);

    const QString& AddDBMode() const { return mode_; }

private:
    void NameDB_EditChange();
    void OK_ButtonClick();
    void Cancel_ButtonClick();

    QString mode_;
    QLineEdit* NameDB_Edit;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
};

// A database name as stored: without leading and trailing blanks and
// control characters.
QString CleanDBName(const QString& typed);

// The database name dialog in mode "Add" or "Edit".
void ShowAddDBForm(const QString& mode);

}  // namespace databases
