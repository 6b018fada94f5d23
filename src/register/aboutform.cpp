#include "register/aboutform.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "register/productinfo.h"
#include "ui/icons.h"
#include "ui/toolwindow.h"

namespace shell {

TAbout_Form::TAbout_Form(const QString& dbPath, QWidget* parent)
    : QDialog(parent, ui::kToolWindowFlags) {
    setObjectName(QStringLiteral("About_Form"));
    setWindowTitle(QStringLiteral("О программе"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture_Image"));
    picture->setPixmap(ui::applicationIcon().pixmap(QSize(64, 64), devicePixelRatioF()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    ProductName_Label = new QLabel(kProductName, this);
    ProductName_Label->setObjectName(QStringLiteral("ProductName_Label"));
    QFont big = ProductName_Label->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() > 0 ? big.pointSizeF() * 1.5 : 14);
    ProductName_Label->setFont(big);

    Version_Label = new QLabel(QStringLiteral("Версия ") + kProductVersion, this);
    Version_Label->setObjectName(QStringLiteral("Version_Label"));

    auto* dbCaption = new QLabel(QStringLiteral("База данных:"), this);
    DBPath_Label = new QLabel(QDir::toNativeSeparators(dbPath), this);
    DBPath_Label->setObjectName(QStringLiteral("DBPath_Label"));
    DBPath_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DBPath_Label->setWordWrap(true);
    DBPath_Label->setMinimumWidth(300);

    Close_Button = new QPushButton(QStringLiteral("Закрыть"), this);
    Close_Button->setObjectName(QStringLiteral("Close_Button"));
    Close_Button->setDefault(true);  // Enter; Escape closes any dialog
    connect(Close_Button, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(ProductName_Label);
    text->addWidget(Version_Label);
    text->addSpacing(12);
    text->addWidget(dbCaption);
    text->addWidget(DBPath_Label);
    text->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Close_Button);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowAboutForm(const QString& dbPath, QWidget* owner) {
    TAbout_Form form(dbPath, owner);
    form.exec();
}

}  // namespace shell
