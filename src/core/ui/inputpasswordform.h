#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace core {

class TSecurity;

// The prompt for the administrator password; it cannot be passed with a
// wrong password.
class TInputPassword_Form : public QDialog {
    Q_OBJECT

public:
    TInputPassword_Form(TSecurity& security, const QString& caption, QWidget* parent = nullptr);

    QString password() const;
    void reject() override;

private:
    void Ok_ButClick();
    void Cancel_ButClick();

    TSecurity& security_;
    QLineEdit* Password_Edit;
    QPushButton* Ok_But;
    QPushButton* Cancel_But;
};

inline constexpr int kPromptPasswordLength = 20;

// The administrator password prompt; true (and the typed text) when the
// right password was typed, false when cancelled.
bool InputAdminPassword(TSecurity& security, const QString& caption, QString& password,
                        QWidget* owner = nullptr);
bool InputAdminPassword(const QString& caption, QString& password);

}  // namespace core
