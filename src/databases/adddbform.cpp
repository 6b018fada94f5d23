#include "databases/adddbform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "databases/dbrules.h"
#include "ui/dialogs.h"
#include "ui/textlimit.h"
#include "ui/toolwindow.h"

namespace databases {

namespace {

bool isEdit(const QString& mode) {
    return mode == QLatin1String("Edit");
}

}  // namespace

TAddDB_Form::TAddDB_Form(core::TNorvex_DataModule& dm, const QString& mode, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      mode_(mode),
      NameDB_Edit(new QLineEdit(this)),
      OK_Button(new QPushButton(QStringLiteral("&ОК"), this)),
      Cancel_Button(new QPushButton(QStringLiteral("&Отмена"), this)) {
    setObjectName(QStringLiteral("AddDB_Form"));
    ui::SetupToolWindow(*this, QSize(359, 133));
    NameDB_Edit->setObjectName(QStringLiteral("NameDB_Edit"));
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    // The width of the NAME field, so a save never fails on length.
    ui::LimitCharacters(*NameDB_Edit, kDBNameLength);

    auto* group = new QGroupBox(QStringLiteral("База данных"), this);
    auto* label = new QLabel(QStringLiteral("Название базы данных"), group);
    label->setBuddy(NameDB_Edit);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(label);
    groupLayout->addWidget(NameDB_Edit);

    ui::MakeBold(*OK_Button);
    ui::MakeBold(*Cancel_Button);
    ui::LayOutDialog(*this, {group}, *OK_Button, *Cancel_Button);

    if (isEdit(mode_)) {
        setWindowTitle(QStringLiteral("Изменить данные о базе данных"));
        NameDB_Edit->setText(dm_.DB_Table.asString(QStringLiteral("NAME")));
    } else {
        setWindowTitle(QStringLiteral("Создать новую базу данных"));
    }
    // Disabled until the text is changed, in both modes.
    OK_Button->setEnabled(false);
    connect(NameDB_Edit, &QLineEdit::textChanged, this, &TAddDB_Form::NameDB_EditChange);
    connect(OK_Button, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { OK_ButtonClick(); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &TAddDB_Form::Cancel_ButtonClick);
    NameDB_Edit->setFocus();
}

void TAddDB_Form::NameDB_EditChange() {
    OK_Button->setEnabled(!NameDB_Edit->text().isEmpty());
}

void TAddDB_Form::refuse(const QString& text) {
    ui::messageBox(this, QStringLiteral("Ошибка"), text, ui::MsgIcon::Error, {ui::Ok});
    NameDB_Edit->setFocus();
}

void TAddDB_Form::OK_ButtonClick() {
    store::Table& table = dm_.DB_Table;
    const QString typed = NameDB_Edit->text();
    const DBNameMode mode = isEdit(mode_) ? DBNameMode::Edit : DBNameMode::Add;
    try {
        // The name test and the save see the same rows, also those that
        // another program has just added.
        store::Session::ImmediateTransaction transaction(dm_.Norvex_Session);
        const std::optional<int> takenBy =
            mode == DBNameMode::Add ? FindDBByName(dm_.Norvex_Session, typed) : std::nullopt;
        if (const auto problem = CheckDBName(typed, mode, takenBy)) {
            if (takenBy) {
                table.refresh();
                table.locate(QStringLiteral("ID_DB"), *takenBy);
            }
            refuse(*problem);
            return;
        }
        if (mode == DBNameMode::Edit)
            table.edit();
        else
            table.append();
        // Nothing half-saved stays behind; the dialog stays open.
        table.setValue(QStringLiteral("NAME"), CleanDBName(typed));
        table.postOrCancel();
        transaction.commit();
    } catch (const store::RowGoneError& e) {
        // The row to rename is gone: nothing is left to save here.
        ui::showException(this, e);
        reject();
        return;
    }
    dm_.SetCurrentDB(table.asInteger(QStringLiteral("ID_DB")),
                     table.asString(QStringLiteral("NAME")), core::CurrentDBSource::Saved);
    accept();
}

void TAddDB_Form::Cancel_ButtonClick() {
    reject();
}

void ShowAddDBForm(core::TNorvex_DataModule& dm, const QString& mode, QWidget* owner) {
    store::Table& table = dm.DB_Table;
    if (!table.active()) table.open();
    // There is nothing to rename in an empty list.
    if (isEdit(mode) && table.recNo() < 0) return;
    TAddDB_Form form(dm, mode, owner);
    form.exec();
}

void ShowAddDBForm(const QString& mode) {
    ShowAddDBForm(core::ProgramDataModule(), mode);
}

}  // namespace databases
