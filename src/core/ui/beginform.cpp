#include "core/ui/beginform.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "core/security.h"
#include "ui/dialogs.h"
#include "ui/textlimit.h"
#include "ui/toolwindow.h"

namespace core {

namespace {

// The edit looks like the window background while it cannot be typed into.
void showAsEnabled(QLineEdit& edit, bool enabled) {
    edit.setEnabled(enabled);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
    edit.setPalette(palette);
}

// A padlock: the window's picture.
QPixmap lockPicture() {
    QPixmap pixmap(48, 56);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x60), 5));
    painter.drawArc(QRectF(11, 4, 26, 30), 0, 180 * 16);
    painter.drawLine(QPointF(11, 19), QPointF(11, 26));
    painter.drawLine(QPointF(37, 19), QPointF(37, 26));
    painter.setPen(QPen(QColor(0x7a, 0x5a, 0x10), 1.5));
    painter.setBrush(QColor(0xe0, 0xb0, 0x30));
    painter.drawRoundedRect(QRectF(4, 24, 40, 28), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x30, 0x10));
    painter.drawEllipse(QPointF(24, 35), 4, 4);
    painter.drawRect(QRectF(22.5, 36, 3, 9));
    return pixmap;
}

}  // namespace

TBegin_Form::TBegin_Form(TSecurity& security, QWidget* parent)
    : QDialog(parent),
      security_(security),
      IsAdmin_RB(new QRadioButton(QStringLiteral("Вход с правами администратора"), this)),
      IsUser_RB(new QRadioButton(QStringLiteral("Вход с правами пользователя"), this)),
      Password_Edit(new QLineEdit(this)),
      OK_Button(new QPushButton(QStringLiteral("&OK"), this)),
      Cancel_Button(new QPushButton(QStringLiteral("&Отмена"), this)) {
    setObjectName(QStringLiteral("Begin_Form"));
    setWindowTitle(QStringLiteral("Вход в программу"));
    ui::SetupToolWindow(*this, QSize(383, 168));

    IsAdmin_RB->setObjectName(QStringLiteral("IsAdmin_RB"));
    IsUser_RB->setObjectName(QStringLiteral("IsUser_RB"));
    Password_Edit->setObjectName(QStringLiteral("Password_Edit"));
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    for (QWidget* w : {static_cast<QWidget*>(IsAdmin_RB), static_cast<QWidget*>(IsUser_RB),
                       static_cast<QWidget*>(OK_Button), static_cast<QWidget*>(Cancel_Button)})
        ui::MakeBold(*w);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* picture = new QLabel(panel);
    picture->setPixmap(lockPicture());
    picture->setAlignment(Qt::AlignCenter);

    auto* passwordLabel = new QLabel(QStringLiteral("Пароль:"), panel);
    passwordLabel->setBuddy(Password_Edit);
    ui::MakePasswordEdit(*Password_Edit);

    auto* controls = new QGridLayout;
    controls->setColumnMinimumWidth(0, 18);
    controls->addWidget(IsAdmin_RB, 0, 0, 1, 3);
    controls->addWidget(passwordLabel, 1, 1);
    controls->addWidget(Password_Edit, 1, 2);
    controls->addWidget(IsUser_RB, 2, 0, 1, 3);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(picture);
    panelLayout->addLayout(controls, 1);

    ui::LayOutDialog(*this, {panel}, *OK_Button, *Cancel_Button)->setContentsMargins(6, 6, 6, 6);

    IsUser_RB->setChecked(true);
    showAsEnabled(*Password_Edit, false);

    // Checking one button by any means (mouse, arrow keys) runs the handler.
    for (QRadioButton* rb : {IsAdmin_RB, IsUser_RB})
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool checked) {
            if (checked) IsAdmin_RBClick(rb);
        });
    connect(OK_Button, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { OK_ButtonClick(); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &TBegin_Form::Cancel_ButtonClick);
    IsUser_RB->setFocus();
}

void TBegin_Form::IsAdmin_RBClick(const QRadioButton* clicked) {
    const bool admin = clicked->objectName() == QLatin1String("IsAdmin_RB");
    (admin ? IsUser_RB : IsAdmin_RB)->setChecked(false);
    showAsEnabled(*Password_Edit, admin);
    if (admin) {
        Password_Edit->setFocus();
        // Chosen with an arrow key, the radio button takes the focus back
        // after this handler; the password field takes it once that is done.
        QTimer::singleShot(0, Password_Edit, [this] {
            if (IsAdmin_RB->isChecked()) Password_Edit->setFocus();
        });
    }
}

void TBegin_Form::OK_ButtonClick() {
    if (IsAdmin_RB->isChecked()) {
        if (!security_.CheckPassword(Password_Edit->text())) {
            // A damaged stored password accepts nothing: say so, not "wrong".
            ui::messageBox(this, QStringLiteral("Ошибка"),
                           security_.PasswordDamaged()
                               ? security_.DamageMessage()
                               : QStringLiteral("Неверный пароль администратора! Повторите ввод!"),
                           ui::MsgIcon::Error, {ui::Ok});
            Password_Edit->setFocus();
            return;
        }
        security_.IsAdmin = true;
    } else if (IsUser_RB->isChecked()) {
        security_.IsAdmin = false;
    }
    done(1);
}

void TBegin_Form::Cancel_ButtonClick() {
    done(2);
}

void TBegin_Form::reject() {
    done(2);
}

int ShowBeginForm(TSecurity& security) {
    TBegin_Form form(security);
    return form.exec();
}

int ShowBeginForm() {
    return ShowBeginForm(ProgramDataModule().App->Security);
}

}  // namespace core
