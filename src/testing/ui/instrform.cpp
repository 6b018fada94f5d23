#include "testing/ui/instrform.h"

#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/rtf/rtfreader.h"
#include "ui/toolwindow.h"

namespace testing {

TInstrForm::TInstrForm(QWidget* parent)
    : QDialog(parent), InstrRichEdit(new QTextEdit(this)), OKButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("InstrForm"));
    setWindowTitle(QStringLiteral("Инструкция тестируемому"));
    ui::SetupToolWindow(*this, QSize(435, 355));

    InstrRichEdit->setObjectName(QStringLiteral("InstrRichEdit"));
    InstrRichEdit->setReadOnly(true);
    InstrRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InstrRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = InstrRichEdit->palette();
    // Read-only: the 3-D face colour rather than an edit's white.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    InstrRichEdit->setPalette(palette);

    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InstrRichEdit, 1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);

    connect(OKButton, &QPushButton::clicked, this, &TInstrForm::OKButtonClick);
}

void TInstrForm::OKButtonClick() {
    accept();
}

void TInstrForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::CentreOnScreen(*this);
    InstrRichEdit->setFocus();
}

std::unique_ptr<QTextDocument> ReadInstruction(const QString& path) {
    auto document = std::make_unique<QTextDocument>();
    platform::readRtfFile(path, document.get());
    return document;
}

void ShowInstruction(const QTextDocument& document, const QString& caption, QWidget* owner) {
    TInstrForm form(owner);
    form.InstrRichEdit->setDocument(document.clone(form.InstrRichEdit));
    form.OKButton->setText(caption);
    form.exec();
}

void ShowInstruction(const QString& path, const QString& caption, QWidget* owner) {
    ShowInstruction(*ReadInstruction(path), caption, owner);
}

}  // namespace testing
