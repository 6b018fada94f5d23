#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {

class TSecurity;

// The log-in window: administrator with the password, or user.
class TBegin_Form : public QDialog {
    Q_OBJECT

public:
    explicit TBegin_Form(TSecurity& security, QWidget* parent = nullptr);

    // Close box and Esc cancel like the button.
    void reject() override;

private:
    void IsAdmin_RBClick(const QRadioButton* clicked);
    void OK_ButtonClick();
    void Cancel_ButtonClick();

    TSecurity& security_;
    QRadioButton* IsAdmin_RB;
    QRadioButton* IsUser_RB;
    QLineEdit* Password_Edit;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
};

// The log-in window; 1 after a log-in, 2 when cancelled.
int ShowBeginForm(TSecurity& security);
int ShowBeginForm();

}  // namespace core
