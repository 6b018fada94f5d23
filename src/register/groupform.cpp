#include "register/groupform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "core/dbgrid.h"
#include "core/toolwindow.h"
#include "platform/dialogs.h"

namespace shell {

namespace {

store::Table& groupTable() {
    return core::Norvex_DataModule->Group_Table;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TGroup_Form::TGroup_Form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Group_Form"));
    setWindowTitle(QStringLiteral("Группы тестируемых"));

    groupTable().open();

    auto* label = new QLabel(QStringLiteral("Группы"), this);
    Group_DBGrid = new core::DBGrid(this);
    Group_DBGrid->setObjectName(QStringLiteral("Group_DBGrid"));
    Group_DBGrid->bind(groupTable(), {{QStringLiteral("NAME"), QString()}});
    Group_DBGrid->horizontalHeader()->hide();
    Group_DBGrid->horizontalHeader()->setStretchLastSection(true);
    Group_DBGrid->setShowGrid(false);
    Group_DBGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Group_DBGrid->verticalHeader()->setDefaultSectionSize(Group_DBGrid->fontMetrics().height() + 6);
    Group_DBGrid->setMinimumSize(260, 220);
    label->setBuddy(Group_DBGrid);

    Add_But = button(QStringLiteral("&Добавить"), "Add_But", this);
    Edit_But = button(QStringLiteral("&Изменить"), "Edit_But", this);
    Del_But = button(QStringLiteral("&Удалить"), "Del_But", this);
    Ok_But = button(QStringLiteral("&OK"), "Ok_But", this);
    QFont bold = Ok_But->font();
    bold.setBold(true);
    Ok_But->setFont(bold);
    Ok_But->setDefault(true);
    for (QPushButton* b : {Add_But, Edit_But, Del_But}) b->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Add_But);
    buttons->addWidget(Edit_But);
    buttons->addWidget(Del_But);
    buttons->addStretch();
    buttons->addWidget(Ok_But);

    auto* list = new QVBoxLayout;
    list->addWidget(label);
    list->addWidget(Group_DBGrid, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto guardedSlot = [this](void (TGroup_Form::*handler)()) {
        return
            [this, handler] { platform::guarded(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(Add_But, &QPushButton::clicked, this, guardedSlot(&TGroup_Form::Add_ButClick));
    connect(Edit_But, &QPushButton::clicked, this, guardedSlot(&TGroup_Form::Edit_ButClick));
    connect(Del_But, &QPushButton::clicked, this, guardedSlot(&TGroup_Form::Del_ButClick));
    connect(Ok_But, &QPushButton::clicked, this, &TGroup_Form::Ok_ButClick);
    connect(Group_DBGrid, &QAbstractItemView::doubleClicked, this,
            guardedSlot(&TGroup_Form::Edit_ButClick));
}

TGroup_Form::~TGroup_Form() {
    FormDestroy();
}

void TGroup_Form::FormDestroy() {
    groupTable().close();
}

void TGroup_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    core::CentreOnScreen(*this);
    Ok_But->setFocus();
}

void TGroup_Form::Add_ButClick() {
    const QString answer =
        platform::inputBox(this, QStringLiteral("Добавить группу"), QStringLiteral("Группа"));
    if (answer.isEmpty()) return;
    store::Table& groups = groupTable();
    groups.append();
    groups.setValue(QStringLiteral("NAME"), answer.left(kGroupNameLength));
    groups.postOrCancel();
}

void TGroup_Form::Edit_ButClick() {
    store::Table& groups = groupTable();
    if (groups.isEmpty()) return;
    const QString current = groups.asString(QStringLiteral("NAME"));
    const QString answer = platform::inputBox(this, QStringLiteral("Изменить название группы"),
                                              QStringLiteral("Группа"), current);
    // Letter case counts: "группа а" may become "Группа А".
    if (answer == current) return;
    groups.edit();
    groups.setValue(QStringLiteral("NAME"), answer.left(kGroupNameLength));
    groups.postOrCancel();
}

void TGroup_Form::Del_ButClick() {
    const int answer = platform::messageBox(
        this, QStringLiteral("Подтверждение удаления"),
        QStringLiteral("Вы действительно хотите удалить группу?"), platform::MsgIcon::Question,
        {platform::Yes, platform::No}, platform::No);
    if (answer != platform::Yes) return;
    // The subjects keep the name as their group.
    groupTable().remove();
}

void TGroup_Form::Ok_ButClick() {
    accept();
}

void ShowGroupForm(QWidget* owner) {
    TGroup_Form form(owner);
    form.exec();
}

}  // namespace shell
