#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core {
class TNorvex_DataModule;
}

namespace shell {

class AgeSpinEdit;

// The particulars of one subject: a new one in mode "Add", the current row
// of the subject list in mode "Edit".
class TUser_Form : public QDialog {
    Q_OBJECT

public:
    explicit TUser_Form(core::TNorvex_DataModule& dm, QWidget* parent = nullptr);

    // Fills the group list from the groups table; the choice is lost.
    void LoadGroups();
    // Sets the title, the enabling and, in mode "Edit", the fields.
    void Prepare(const QString& mode);

    QString Mode;
    int SubjectId = 0;

    QLineEdit* Fio_Edit;
    QComboBox* Sex_ComboBox;
    AgeSpinEdit* Age_SpinEdit;
    QComboBox* Group_ComboBox;
    QToolButton* Group_But;
    QPushButton* Ok_Button;
    QPushButton* Cancel_Button;

    void Fio_EditChange();
    void Sex_ComboBoxChange();
    void Group_ButClick();
    void Ok_ButtonClick();
    void Cancel_ButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void writeSubject();

    core::TNorvex_DataModule& dm_;
};

// The modal result (1 OK: a subject was written; 2 Cancel) and the
// subject's ID_USER (0 after a cancel).
struct UserFormResult {
    int modalResult = 2;
    int subjectId = 0;
};

UserFormResult ShowUserForm(core::TNorvex_DataModule& dm, const QString& mode,
                            QWidget* owner = nullptr);
UserFormResult ShowUserForm(const QString& mode);

}  // namespace shell
