#include "databases/adddbform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "core/toolwindow.h"
#include "databases/currentdb.h"
#include "platform/dialogs.h"
#include "store/schema.h"

namespace databases {

namespace {

store::Table& dbTable() {
    return core::Norvex_DataModule->DB_Table;
}

bool isEdit(const QString& mode) {
    return mode == QLatin1String("Edit");
}

bool isBlankOrControl(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

}  // namespace

QString CleanDBName(const QString& typed) {
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isBlankOrControl(typed[begin])) ++begin;
    while (end > begin && isBlankOrControl(typed[end - 1])) --end;
    return typed.mid(begin, end - begin);
}

TAddDB_Form::TAddDB_Form(const QString& mode, QWidget* parent)
    : QDialog(parent),
      mode_(mode),
      NameDB_Edit(new QLineEdit(this)),
      OK_Button(new QPushButton(QStringLiteral("&ОК"), this)),
      Cancel_Button(new QPushButton(QStringLiteral("&Отмена"), this)) {
    setObjectName(QStringLiteral("AddDB_Form"));
    core::SetupToolWindow(*this, QSize(359, 133));
    NameDB_Edit->setObjectName(QStringLiteral("NameDB_Edit"));
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    // The width of the NAME field, so a save never fails on length.
    if (const store::FieldDef* name =
            store::findField(QStringLiteral("DB"), QStringLiteral("NAME")))
        NameDB_Edit->setMaxLength(name->size);

    auto* group = new QGroupBox(QStringLiteral("База данных"), this);
    auto* label = new QLabel(QStringLiteral("Название базы данных"), group);
    label->setBuddy(NameDB_Edit);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(label);
    groupLayout->addWidget(NameDB_Edit);

    core::MakeBold(*OK_Button);
    core::MakeBold(*Cancel_Button);
    core::LayOutDialog(*this, {group}, *OK_Button, *Cancel_Button);

    if (isEdit(mode_)) {
        setWindowTitle(QStringLiteral("Изменить данные о базе данных"));
        NameDB_Edit->setText(dbTable().asString(QStringLiteral("NAME")));
    } else {
        setWindowTitle(QStringLiteral("Создать новую базу данных"));
    }
    // Disabled until the text is changed, in both modes.
    OK_Button->setEnabled(false);
    connect(NameDB_Edit, &QLineEdit::textChanged, this, &TAddDB_Form::NameDB_EditChange);
    connect(OK_Button, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { OK_ButtonClick(); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &TAddDB_Form::Cancel_ButtonClick);
    NameDB_Edit->setFocus();
}

void TAddDB_Form::NameDB_EditChange() {
    OK_Button->setEnabled(!NameDB_Edit->text().isEmpty());
}

void TAddDB_Form::OK_ButtonClick() {
    store::Table& table = dbTable();
    const QString typed = NameDB_Edit->text();
    if (!isEdit(mode_) && table.locate(QStringLiteral("NAME"), typed, Qt::CaseInsensitive)) {
        platform::messageBox(this, QStringLiteral("Ошибка"),
                             QStringLiteral("База данных с таким именем уже существует!"),
                             platform::MsgIcon::Error, {platform::Ok});
        NameDB_Edit->setFocus();
        return;
    }
    if (isEdit(mode_))
        table.edit();
    else
        table.append();
    // Nothing half-saved stays behind; the dialog stays open.
    table.setValue(QStringLiteral("NAME"), CleanDBName(typed));
    table.postOrCancel();
    SetCurrentDB(table.asInteger(QStringLiteral("ID_DB")), table.asString(QStringLiteral("NAME")),
                 kSavedCaptionPrefix);
    accept();
}

void TAddDB_Form::Cancel_ButtonClick() {
    reject();
}

void ShowAddDBForm(const QString& mode) {
    store::Table& table = dbTable();
    if (!table.active()) table.open();
    // There is nothing to rename in an empty list.
    if (isEdit(mode) && table.recNo() < 0) return;
    TAddDB_Form form(mode);
    form.exec();
}

}  // namespace databases
