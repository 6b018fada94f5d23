#include "occupations/ui/addoccupationform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "platform/cleanup.h"
#include "store/dataset.h"
#include "store/session.h"
#include "ui/dialogs.h"
#include "ui/toolwindow.h"

namespace occupations {

namespace {

const QSize kClientSize(519, 319);

QPushButton* boldButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    ui::MakeBold(*button);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TAddOccupation_Form::TAddOccupation_Form(core::TNorvex_DataModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("AddOccupation_Form"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Основная информация"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Описание"));

    Occupation_Edit = new QPlainTextEdit(TabSheet1);
    Occupation_Edit->setObjectName(QStringLiteral("Occupation_Edit"));
    Occupation_Edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Occupation_Edit->setTabChangesFocus(true);
    Occupation_Edit->setFixedHeight(3 * Occupation_Edit->fontMetrics().lineSpacing() + 12);
    Occupation_Edit->installEventFilter(this);
    auto* nameLabel = new QLabel(QStringLiteral("Название профессии:"), TabSheet1);
    nameLabel->setBuddy(Occupation_Edit);

    TypeOccupation_ComboBox = new QComboBox(TabSheet1);
    TypeOccupation_ComboBox->setObjectName(QStringLiteral("TypeOccupation_ComboBox"));
    TypeOccupation_ComboBox->addItems(OccupationTypeItems());
    TypeOccupation_ComboBox->setCurrentIndex(-1);
    auto* typeLabel = new QLabel(QStringLiteral("Тип профессии:"), TabSheet1);
    typeLabel->setBuddy(TypeOccupation_ComboBox);

    ClassOccupation_RadioGroup = new QGroupBox(QStringLiteral("Класс профессии:"), TabSheet1);
    ClassOccupation_RadioGroup->setObjectName(QStringLiteral("ClassOccupation_RadioGroup"));
    classButtons_ = new QButtonGroup(this);
    auto* classLayout = new QHBoxLayout(ClassOccupation_RadioGroup);
    for (int item = 0; item < OccupationClassItems().size(); ++item) {
        auto* radio = new QRadioButton(OccupationClassItems()[item], ClassOccupation_RadioGroup);
        radio->setObjectName(QStringLiteral("ClassOccupation_Radio%1").arg(item + 1));
        classButtons_->addButton(radio, item);
        classLayout->addWidget(radio);
    }
    classLayout->addStretch();

    IsPopular_CheckBox = new QCheckBox(
        QStringLiteral("Пользуется высоким и устойчивым спросом на рынке труда"), TabSheet1);
    IsPopular_CheckBox->setObjectName(QStringLiteral("IsPopular_CheckBox"));

    auto* first = new QVBoxLayout(TabSheet1);
    first->addWidget(nameLabel);
    first->addWidget(Occupation_Edit);
    first->addWidget(typeLabel);
    first->addWidget(TypeOccupation_ComboBox);
    first->addWidget(ClassOccupation_RadioGroup);
    first->addWidget(IsPopular_CheckBox);
    first->addStretch();

    Description_Memo = new QPlainTextEdit(TabSheet2);
    Description_Memo->setObjectName(QStringLiteral("Description_Memo"));
    Description_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Description_Memo->setTabChangesFocus(true);
    auto* second = new QVBoxLayout(TabSheet2);
    second->addWidget(Description_Memo);

    OK_Button = boldButton(QStringLiteral("&OK"), "OK_Button", this);
    OK_Button->setDefault(true);
    Apply_Button = boldButton(QStringLiteral("&Применить"), "Apply_Button", this);
    Cancel_Button = boldButton(QStringLiteral("&Отмена"), "Cancel_Button", this);
    for (QPushButton* button : {OK_Button, Apply_Button})
        connect(button, &QPushButton::clicked, this,
                [this, button] { ui::guarded(this, [this, button] { OK_ButtonClick(button); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_Button);
    buttons->addWidget(Apply_Button);
    buttons->addWidget(Cancel_Button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    ClearControls();
    ui::SetupToolWindow(*this, kClientSize.expandedTo(layout->totalMinimumSize()));
}

void TAddOccupation_Form::ClearControls() {
    Occupation_Edit->clear();
    TypeOccupation_ComboBox->setCurrentIndex(-1);
    setClassItem(0);
    IsPopular_CheckBox->setChecked(false);
    Description_Memo->clear();
}

void TAddOccupation_Form::FillControls() {
    const store::Table& table = dm_.Occupations_Table;
    Occupation_Edit->setPlainText(table.asString(QStringLiteral("Name_Occupation")));
    // A stored number outside the lists leaves the list without a choice.
    const int type = table.asInteger(QStringLiteral("Type_Occupation")) - 1;
    TypeOccupation_ComboBox->setCurrentIndex(
        type >= 0 && type < TypeOccupation_ComboBox->count() ? type : -1);
    setClassItem(table.asInteger(QStringLiteral("Class_Occupation")) - 1);
    IsPopular_CheckBox->setChecked(table.asBool(QStringLiteral("IsPopular")));
    Description_Memo->setPlainText(table.asString(QStringLiteral("Description")));
}

int TAddOccupation_Form::classItem() const {
    return classButtons_->checkedId();
}

void TAddOccupation_Form::setClassItem(int item) {
    if (QAbstractButton* button = classButtons_->button(item)) {
        button->setChecked(true);
        return;
    }
    // No item for a number the group does not know: none is checked.
    classButtons_->setExclusive(false);
    for (QAbstractButton* button : classButtons_->buttons()) button->setChecked(false);
    classButtons_->setExclusive(true);
}

OccupationEntry TAddOccupation_Form::entry() const {
    return {Occupation_Edit->toPlainText(), TypeOccupation_ComboBox->currentIndex(), classItem(),
            IsPopular_CheckBox->isChecked(), Description_Memo->toPlainText()};
}

void TAddOccupation_Form::OK_ButtonClick(const QObject* button) {
    const bool apply = button && button->objectName() == QLatin1String("Apply_Button");
    SaveOutcome outcome;
    try {
        outcome = SaveOccupation(dm_, EditedId, entry());
    } catch (const store::RowGoneError& e) {
        // The occupation is gone: there is nothing left to change here.
        ui::showException(this, e);
        reject();
        return;
    }
    if (outcome.problem) {
        showProblem(*outcome.problem);
        return;
    }
    if (!apply) {
        accept();
        return;
    }
    // A dialog that adds goes on adding; one that changes keeps the values.
    if (EditedId == kNewOccupation) {
        ClearControls();
        PageControl1->setCurrentWidget(TabSheet1);
        Occupation_Edit->setFocus();
    }
}

void TAddOccupation_Form::showProblem(const OccupationProblem& problem) {
    ui::messageBox(this, QStringLiteral("Предупреждение"), problem.message, ui::MsgIcon::Warning,
                   {ui::Ok});
    QWidget* field = nullptr;
    switch (problem.field) {
        case OccupationField::Name:
            field = Occupation_Edit;
            break;
        case OccupationField::Type:
            field = TypeOccupation_ComboBox;
            break;
        case OccupationField::Description:
            field = Description_Memo;
            break;
    }
    PageControl1->setCurrentWidget(field == Description_Memo ? TabSheet2 : TabSheet1);
    field->setFocus();
}

void TAddOccupation_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::CentreOnScreen(*this);
    PageControl1->setCurrentWidget(TabSheet1);
    Occupation_Edit->setFocus();
}

bool TAddOccupation_Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Occupation_Edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            OK_Button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int EditOccupation(core::TNorvex_DataModule& dm, int occupationId, QWidget* owner) {
    TAddOccupation_Form form(dm, owner);
    store::Table& table = dm.Occupations_Table;
    int result = ui::Cancel;
    platform::RunThenRelease(
        [&] {
            OpenFresh(table);
            form.EditedId = occupationId;
            if (occupationId == kNewOccupation) {
                form.setWindowTitle(QStringLiteral("Добавить профессию"));
            } else {
                form.setWindowTitle(QStringLiteral("Изменить информацию о профессии"));
                LocateOccupation(dm, occupationId);
                form.FillControls();
            }
            result = form.exec() == QDialog::Accepted ? ui::Ok : ui::Cancel;
        },
        [&table] { table.close(); });
    return result;
}

int EditOccupation(int occupationId) {
    return EditOccupation(core::ProgramDataModule(), occupationId);
}

}  // namespace occupations
