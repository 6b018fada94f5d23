#include "core/ui/inputpasswordform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "core/security.h"
#include "ui/dialogs.h"
#include "ui/textlimit.h"
#include "ui/toolwindow.h"

namespace core {

TInputPassword_Form::TInputPassword_Form(TSecurity& security, const QString& caption,
                                         QWidget* parent)
    : QDialog(parent),
      security_(security),
      Password_Edit(new QLineEdit(this)),
      Ok_But(new QPushButton(QStringLiteral("OK"), this)),
      Cancel_But(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("InputPassword_Form"));
    setWindowTitle(caption);
    ui::SetupToolWindow(*this, QSize(312, 137));

    Password_Edit->setObjectName(QStringLiteral("Password_Edit"));
    Ok_But->setObjectName(QStringLiteral("Ok_But"));
    Cancel_But->setObjectName(QStringLiteral("Cancel_But"));
    ui::MakePasswordEdit(*Password_Edit);
    Password_Edit->setMaxLength(kPromptPasswordLength);

    auto* group = new QGroupBox(QStringLiteral("Введите пароль администратора"), this);
    auto* label = new QLabel(QStringLiteral("Пароль:"), group);
    label->setBuddy(Password_Edit);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(label);
    groupLayout->addWidget(Password_Edit, 1);

    ui::LayOutDialog(*this, {group}, *Ok_But, *Cancel_But);

    connect(Ok_But, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { Ok_ButClick(); }); });
    connect(Cancel_But, &QPushButton::clicked, this, &TInputPassword_Form::Cancel_ButClick);
    Password_Edit->setFocus();
}

QString TInputPassword_Form::password() const {
    return Password_Edit->text();
}

void TInputPassword_Form::Ok_ButClick() {
    if (security_.CheckPassword(Password_Edit->text())) {
        done(1);
        return;
    }
    if (security_.PasswordDamaged())
        ui::messageBox(this, QStringLiteral("Ошибка ввода пароля"), security_.DamageMessage(),
                       ui::MsgIcon::Error, {ui::Ok});
    else
        ui::messageBox(this, QStringLiteral("Ошибка ввода пароля"),
                       QStringLiteral("Неверный пароль! Повторите ввод."), ui::MsgIcon::Information,
                       {ui::Ok});
    Password_Edit->setFocus();
}

void TInputPassword_Form::Cancel_ButClick() {
    done(2);
}

void TInputPassword_Form::reject() {
    done(2);
}

bool InputAdminPassword(TSecurity& security, const QString& caption, QString& password,
                        QWidget* owner) {
    TInputPassword_Form form(security, caption, owner);
    if (form.exec() != 1) return false;
    password = form.password();
    return true;
}

bool InputAdminPassword(const QString& caption, QString& password) {
    return InputAdminPassword(ProgramDataModule().App->Security, caption, password);
}

}  // namespace core
