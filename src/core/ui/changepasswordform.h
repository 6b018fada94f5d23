#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace core {

class TSecurity;

// The administrator's dialog for a new password (the old one is not asked:
// only an administrator reaches it).
class TChangePassword_Form : public QDialog {
    Q_OBJECT

public:
    explicit TChangePassword_Form(TSecurity& security, QWidget* parent = nullptr);

private:
    void Ok_ButClick();
    void Cancel_ButClick();
    // Shows the error, puts the focus on the new password; the dialog stays.
    void refuse(const QString& text);

    TSecurity& security_;
    QLineEdit* NewPassword_Edit;
    QLineEdit* ConfirmPassword_Edit;
    QPushButton* Ok_But;
    QPushButton* Cancel_But;
};

// The administrator's dialog for a new password.
void ShowChangePasswordForm(TSecurity& security, QWidget* owner = nullptr);
void ShowChangePasswordForm();

}  // namespace core
