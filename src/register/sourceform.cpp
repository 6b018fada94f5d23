#include "register/sourceform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "register/kshellform.h"
#include "register/subjectsearch.h"
#include "ui/dialogs.h"
#include "ui/toolwindow.h"

namespace shell {

TSource_Form::TSource_Form(core::TNorvex_DataModule& dm, QWidget* parent)
    : QDialog(parent, ui::kToolWindowFlags), dm_(dm) {
    setObjectName(QStringLiteral("Source_Form"));
    setWindowTitle(QStringLiteral("Поиск тестируемого"));

    auto* body = new QWidget(this);
    auto* textLabel = new QLabel(QStringLiteral("Строка для поиска"), body);
    Source_Edit = new QLineEdit(body);
    Source_Edit->setObjectName(QStringLiteral("Source_Edit"));
    Source_Edit->setMinimumWidth(300);
    textLabel->setBuddy(Source_Edit);
    auto* fieldLabel = new QLabel(QStringLiteral("Поле для поиска"), body);
    SourceField_ComboBox = new QComboBox(body);
    SourceField_ComboBox->setObjectName(QStringLiteral("SourceField_ComboBox"));
    for (const SearchFieldItem& item : SearchFieldItems())
        SourceField_ComboBox->addItem(item.caption, item.field);
    fieldLabel->setBuddy(SourceField_ComboBox);
    WordFull_CheckBox = new QCheckBox(QStringLiteral("Только слово целиком"), body);
    WordFull_CheckBox->setObjectName(QStringLiteral("WordFull_CheckBox"));

    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(textLabel);
    bodyLayout->addWidget(Source_Edit);
    bodyLayout->addSpacing(4);
    bodyLayout->addWidget(fieldLabel);
    bodyLayout->addWidget(SourceField_ComboBox);
    bodyLayout->addSpacing(4);
    bodyLayout->addWidget(WordFull_CheckBox);

    OK_Button = new QPushButton(QStringLiteral("&OK"), this);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    ui::MakeBold(*OK_Button);
    Cancel_Button = new QPushButton(QStringLiteral("&Отмена"), this);
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    ui::MakeBold(*Cancel_Button);
    ui::LayOutDialog(*this, {body}, *OK_Button, *Cancel_Button)
        ->setSizeConstraint(QLayout::SetFixedSize);

    connect(OK_Button, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { OK_ButtonClick(); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &TSource_Form::Cancel_ButtonClick);
}

void TSource_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::CentreOnScreen(*this);
    Source_Edit->setFocus();
}

void TSource_Form::OK_ButtonClick() {
    dm_.SearchField.clear();
    dm_.SearchText.clear();
    const QString field = SourceField_ComboBox->currentData().toString();
    const QString text = Source_Edit->text();
    const bool whole = WordFull_CheckBox->isChecked();
    store::Query& list = dm_.User_Query;
    const std::optional<int> row =
        list.active() ? FindSubject(list, 0, field, text, whole) : std::nullopt;
    if (!row) {
        ui::messageBox(this, QStringLiteral("Информация"), kSubjectNotFound,
                       ui::MsgIcon::Information, {ui::Ok});
        reject();
        return;
    }
    list.setRecNo(*row);
    dm_.SearchField = field;
    dm_.SearchText = text;
    dm_.SearchWholeWord = whole;
    Found = true;
    accept();
}

void TSource_Form::Cancel_ButtonClick() {
    reject();
}

bool ShowSourceForm(core::TNorvex_DataModule& dm, QWidget* owner) {
    TSource_Form form(dm, owner);
    // The last successful search; after a failed one the criteria are gone.
    if (!dm.SearchField.isEmpty()) {
        form.Source_Edit->setText(dm.SearchText);
        form.WordFull_CheckBox->setChecked(dm.SearchWholeWord);
        form.SourceField_ComboBox->setCurrentIndex(
            std::max(0, form.SourceField_ComboBox->findData(dm.SearchField)));
    }
    form.exec();
    return form.Found;
}

void ShowSourceForm() {
    auto* mainForm = qobject_cast<TKShell_Form*>(QApplication::activeWindow());
    if (ShowSourceForm(core::ProgramDataModule(), mainForm) && mainForm)
        mainForm->setActionEnabled(mainForm->SearchNext, true);
}

}  // namespace shell
