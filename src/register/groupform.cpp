#include "register/groupform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "platform/text.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/toolwindow.h"

namespace shell {

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TGroup_Form::TGroup_Form(core::TNorvex_DataModule& dm, QWidget* parent)
    : QDialog(parent, ui::kToolWindowFlags), dm_(dm) {
    setObjectName(QStringLiteral("Group_Form"));
    setWindowTitle(QStringLiteral("Группы тестируемых"));

    // Read afresh: another program may have changed the groups meanwhile.
    store::Table& groups = dm_.Group_Table;
    if (groups.active())
        groups.refresh();
    else
        groups.open();

    auto* label = new QLabel(QStringLiteral("Группы"), this);
    Group_DBGrid = new ui::DBGrid(this);
    Group_DBGrid->setObjectName(QStringLiteral("Group_DBGrid"));
    Group_DBGrid->bind(groups, {{QStringLiteral("NAME"), QString()}});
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
        return [this, handler] { ui::guarded(this, [this, handler] { (this->*handler)(); }); };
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
    dm_.Group_Table.close();
}

void TGroup_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::CentreOnScreen(*this);
    Ok_But->setFocus();
}

std::optional<QString> TGroup_Form::askName(const QString& title, const QString& initial) {
    QString answer = ui::inputBox(this, title, QStringLiteral("Группа"), initial);
    for (;;) {
        const auto problem =
            platform::CheckFieldText(QStringLiteral("Группа"), answer, platform::TextKind::OneLine);
        if (!problem) return platform::leftCharacters(answer, kGroupNameLength);
        ui::messageBox(this, QStringLiteral("Предупреждение"), *problem, ui::MsgIcon::Warning,
                       {ui::Ok});
        // Asked again with the text as typed; a cancelled box hands it back
        // unchanged, which ends the attempt.
        const QString again = ui::inputBox(this, title, QStringLiteral("Группа"), answer);
        if (again == answer) return std::nullopt;
        answer = again;
    }
}

void TGroup_Form::Add_ButClick() {
    const std::optional<QString> answer = askName(QStringLiteral("Добавить группу"), QString());
    if (!answer || answer->isEmpty()) return;
    store::Table& groups = dm_.Group_Table;
    groups.append();
    groups.setValue(QStringLiteral("NAME"), *answer);
    groups.postOrCancel();
}

void TGroup_Form::Edit_ButClick() {
    store::Table& groups = dm_.Group_Table;
    if (groups.isEmpty() || groups.recNo() < 0) return;
    const QString current = groups.asString(QStringLiteral("NAME"));
    const std::optional<QString> answer =
        askName(QStringLiteral("Изменить название группы"), current);
    // Letter case counts: "группа а" may become "Группа А".
    if (!answer || *answer == current) return;
    groups.edit();
    groups.setValue(QStringLiteral("NAME"), *answer);
    groups.postOrCancel();
}

void TGroup_Form::Del_ButClick() {
    const int answer = ui::messageBox(this, QStringLiteral("Подтверждение удаления"),
                                      QStringLiteral("Вы действительно хотите удалить группу?"),
                                      ui::MsgIcon::Question, {ui::Yes, ui::No}, ui::No);
    if (answer != ui::Yes) return;
    // The subjects keep the name as their group.
    dm_.Group_Table.remove();
}

void TGroup_Form::Ok_ButClick() {
    accept();
}

void ShowGroupForm(core::TNorvex_DataModule& dm, QWidget* owner) {
    TGroup_Form form(dm, owner);
    form.exec();
}

void ShowGroupForm() {
    ShowGroupForm(core::ProgramDataModule());
}

}  // namespace shell
