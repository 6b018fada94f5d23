#include "core/ui/changepasswordform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "core/security.h"
#include "core/ui/inputpasswordform.h"
#include "platform/codepage1251.h"
#include "ui/dialogs.h"
#include "ui/textlimit.h"
#include "ui/toolwindow.h"

namespace core {

namespace {

// The first character that the stored form (code page 1251) cannot hold.
std::optional<QChar> firstUnencodable(const QString& text) {
    for (const QChar c : text)
        if (!platform::toCp1251(QString(c))) return c;
    return std::nullopt;
}

}  // namespace

TChangePassword_Form::TChangePassword_Form(TSecurity& security, QWidget* parent)
    : QDialog(parent),
      security_(security),
      NewPassword_Edit(new QLineEdit(this)),
      ConfirmPassword_Edit(new QLineEdit(this)),
      Ok_But(new QPushButton(QStringLiteral("OK"), this)),
      Cancel_But(new QPushButton(QStringLiteral("Отмена"), this)) {
    setObjectName(QStringLiteral("ChangePassword_Form"));
    setWindowTitle(QStringLiteral("Изменить пароль администратора"));
    ui::SetupToolWindow(*this, QSize(312, 182));

    NewPassword_Edit->setObjectName(QStringLiteral("NewPassword_Edit"));
    ConfirmPassword_Edit->setObjectName(QStringLiteral("ConfirmPassword_Edit"));
    Ok_But->setObjectName(QStringLiteral("Ok_But"));
    Cancel_But->setObjectName(QStringLiteral("Cancel_But"));
    ui::MakeBold(*Ok_But);
    ui::MakeBold(*Cancel_But);
    // No length limit here: a longer password is refused with a message
    // instead of being cut short without the administrator noticing.
    ui::MakePasswordEdit(*NewPassword_Edit);
    ui::MakePasswordEdit(*ConfirmPassword_Edit);

    auto* group = new QGroupBox(QStringLiteral("Новый пароль"), this);
    auto* newLabel = new QLabel(QStringLiteral("Новый пароль:"), group);
    auto* confirmLabel = new QLabel(QStringLiteral("Подтверждение:"), group);
    newLabel->setBuddy(NewPassword_Edit);
    confirmLabel->setBuddy(ConfirmPassword_Edit);
    auto* grid = new QGridLayout(group);
    grid->addWidget(newLabel, 0, 0);
    grid->addWidget(NewPassword_Edit, 0, 1);
    grid->addWidget(confirmLabel, 1, 0);
    grid->addWidget(ConfirmPassword_Edit, 1, 1);

    ui::LayOutDialog(*this, {group}, *Ok_But, *Cancel_But);

    connect(Ok_But, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { Ok_ButClick(); }); });
    connect(Cancel_But, &QPushButton::clicked, this, &TChangePassword_Form::Cancel_ButClick);
    NewPassword_Edit->setFocus();
}

void TChangePassword_Form::refuse(const QString& text) {
    ui::messageBox(this, QStringLiteral("Ошибка"), text, ui::MsgIcon::Error, {ui::Ok});
    NewPassword_Edit->setFocus();
}

void TChangePassword_Form::Ok_ButClick() {
    const QString password = NewPassword_Edit->text();
    if (password != ConfirmPassword_Edit->text())
        return refuse(QStringLiteral("Пароли не совпадают! Повторите ввод пароля!"));
    if (password.isEmpty())
        return refuse(
            QStringLiteral("Пароль администратора не может быть пустым! Повторите ввод пароля!"));
    // The prompt after a test takes at most this many characters.
    if (password.size() > kPromptPasswordLength)
        return refuse(QStringLiteral("Пароль администратора не может быть длиннее %1 символов! "
                                     "Повторите ввод пароля!")
                          .arg(kPromptPasswordLength));
    if (const auto c = firstUnencodable(password))
        return refuse(
            QStringLiteral("Пароль администратора содержит недопустимый символ «%1»! Используйте "
                           "русские и латинские буквы, цифры и знаки препинания. "
                           "Повторите ввод пароля!")
                .arg(*c));

    // In force at once, even when it cannot be stored.
    security_.SetPassword(password);
    try {
        security_.Save();
    } catch (const std::exception& e) {
        ui::showException(this, e);
        return;
    }
    ui::messageBox(this, QStringLiteral("Пароль изменен"),
                   QStringLiteral("Пароль успешно изменен!"), ui::MsgIcon::Information, {ui::Ok});
    accept();
}

void TChangePassword_Form::Cancel_ButClick() {
    reject();
}

void ShowChangePasswordForm(TSecurity& security, QWidget* owner) {
    TChangePassword_Form form(security, owner);
    form.exec();
}

void ShowChangePasswordForm() {
    ShowChangePasswordForm(ProgramDataModule().App->Security);
}

}  // namespace core
