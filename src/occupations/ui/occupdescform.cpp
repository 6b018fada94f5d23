#include "occupations/ui/occupdescform.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "ui/toolwindow.h"

namespace occupations {

namespace {

// A raised inner bevel inside a lowered outer one.
QFrame* bevelledPanel(QWidget* parent, QWidget* content) {
    auto* outer = new QFrame(parent);
    outer->setObjectName(QStringLiteral("Panel1"));
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->setLineWidth(1);
    auto* inner = new QFrame(outer);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(1, 1, 1, 1);
    outerLayout->addWidget(inner);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(4, 4, 4, 4);
    innerLayout->addWidget(content);
    return outer;
}

}  // namespace

TOccupDesc_Form::TOccupDesc_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OccupDesc_Form"));
    setWindowTitle(QStringLiteral("Описание"));
    ui::SetupToolWindow(*this, QSize(536, 324));

    Desc_Memo = new QPlainTextEdit(this);
    Desc_Memo->setObjectName(QStringLiteral("Desc_Memo"));
    Desc_Memo->setReadOnly(true);
    Desc_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The system's sans-serif face, one size above the dialog's text.
    QFont text = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (font().pointSizeF() > 0)
        text.setPointSizeF(font().pointSizeF() + 1);
    else
        text.setPixelSize(font().pixelSize() + 2);
    Desc_Memo->setFont(text);

    OK_Button = new QPushButton(QStringLiteral("&OK"), this);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    OK_Button->setDefault(true);
    ui::MakeBold(*OK_Button);
    connect(OK_Button, &QPushButton::clicked, this, &TOccupDesc_Form::OK_ButtonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_Button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bevelledPanel(this, Desc_Memo), 1);
    layout->addLayout(buttons);
    OK_Button->setFocus();
}

void TOccupDesc_Form::OK_ButtonClick() {
    accept();
}

void ShowDescription(const QString& text, QWidget* owner) {
    const auto form = std::make_unique<TOccupDesc_Form>(owner);
    form->Desc_Memo->setPlainText(text);
    ui::CentreOnScreen(*form);
    form->exec();
}

}  // namespace occupations
