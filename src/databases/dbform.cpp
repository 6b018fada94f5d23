#include "databases/dbform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "databases/adddbform.h"
#include "databases/dbrules.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/toolwindow.h"

namespace databases {

TDB_Form::TDB_Form(core::TNorvex_DataModule& dm, bool isAdmin, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      DB_Grid(new ui::DBGrid(this)),
      DBWork_Button(new QToolButton(this)),
      DB_PopupMenu(new QMenu(this)),
      OK_Button(new QPushButton(QStringLiteral("&OK"), this)),
      Cancel_Button(new QPushButton(QStringLiteral("&Отмена"), this)) {
    setObjectName(QStringLiteral("DB_Form"));
    setWindowTitle(QStringLiteral("Выбор базы данных"));
    ui::SetupToolWindow(*this, QSize(400, 254));

    DB_PopupMenu->setObjectName(QStringLiteral("DB_PopupMenu"));
    AddDB = DB_PopupMenu->addAction(QStringLiteral("&Создать..."), this,
                                    [this] { ui::guarded(this, [this] { AddDBClick(); }); });
    EditDB = DB_PopupMenu->addAction(QStringLiteral("Изменить данные..."), this,
                                     [this] { ui::guarded(this, [this] { EditDBClick(); }); });
    DB_PopupMenu->addSeparator();
    DelDB = DB_PopupMenu->addAction(QStringLiteral("Удалить..."), this,
                                    [this] { ui::guarded(this, [this] { DelDBClick(); }); });
    AddDB->setObjectName(QStringLiteral("AddDB"));
    EditDB->setObjectName(QStringLiteral("EditDB"));
    DelDB->setObjectName(QStringLiteral("DelDB"));

    DBWork_Button->setObjectName(QStringLiteral("DBWork_Button"));
    DBWork_Button->setText(QStringLiteral("Работа с БД"));
    DBWork_Button->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    DBWork_Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    DBWork_Button->setAutoRaise(true);
    DBWork_Button->setPopupMode(QToolButton::InstantPopup);
    DBWork_Button->setMenu(DB_PopupMenu);
    DBWork_Button->setVisible(isAdmin);

    // Another program may have changed the list since it was last read.
    store::Table& table = dm_.DB_Table;
    if (table.active())
        table.refresh();
    else
        table.open();
    DB_Grid->setObjectName(QStringLiteral("DB_Grid"));
    DB_Grid->bind(table, {{QStringLiteral("NAME"), QString()}});
    DB_Grid->horizontalHeader()->hide();
    DB_Grid->setColumnWidth(0, 350);
    DB_Grid->setShowGrid(true);
    DB_Grid->verticalHeader()->setMinimumSectionSize(17);
    DB_Grid->verticalHeader()->setDefaultSectionSize(17);
    if (isAdmin) {
        DB_Grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DB_Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
            DB_PopupMenu->popup(DB_Grid->viewport()->mapToGlobal(pos));
        });
    } else {
        DB_Grid->setContextMenuPolicy(Qt::NoContextMenu);
    }
    connect(DB_Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (OK_Button->isEnabled()) ui::guarded(this, [this] { OK_ButtonClick(); });
    });

    auto* group = new QGroupBox(QStringLiteral("Базы данных"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Доступные базы данных"), group));
    top->addStretch();
    top->addWidget(DBWork_Button);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(top);
    groupLayout->addWidget(DB_Grid, 1);

    ui::MakeBold(*OK_Button);
    ui::MakeBold(*Cancel_Button);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    ui::LayOutDialog(*this, {group}, *OK_Button, *Cancel_Button);

    connect(OK_Button, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { OK_ButtonClick(); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &TDB_Form::Cancel_ButtonClick);
    store::DatasetModel* model = DB_Grid->datasetModel();
    connect(model, &QAbstractItemModel::modelReset, this, &TDB_Form::DB_GridDrawColumnCell);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TDB_Form::DB_GridDrawColumnCell);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TDB_Form::DB_GridDrawColumnCell);
    DB_GridDrawColumnCell();
    DB_Grid->setFocus();
}

void TDB_Form::DB_GridDrawColumnCell() {
    const bool hasRows = dm_.DB_Table.recordCount() > 0;
    EditDB->setEnabled(hasRows);
    DelDB->setEnabled(hasRows);
    OK_Button->setEnabled(hasRows);
}

void TDB_Form::OK_ButtonClick() {
    store::Table& table = dm_.DB_Table;
    if (table.recNo() < 0) return;
    dm_.SetCurrentDB(table.asInteger(QStringLiteral("ID_DB")),
                     table.asString(QStringLiteral("NAME")), core::CurrentDBSource::Chosen);
    dm_.ReopenSubjectList();
    done(1);
}

void TDB_Form::Cancel_ButtonClick() {
    done(2);
}

void TDB_Form::reject() {
    done(2);
}

void TDB_Form::AddDBClick() {
    ShowAddDBForm(dm_, QStringLiteral("Add"), this);
}

void TDB_Form::EditDBClick() {
    ShowAddDBForm(dm_, QStringLiteral("Edit"), this);
}

void TDB_Form::DelDBClick() {
    store::Table& table = dm_.DB_Table;
    if (table.recNo() < 0) return;
    if (const auto problem =
            CheckDBDeletion(table.asInteger(QStringLiteral("ID_DB")), dm_.OpenDBId())) {
        ui::messageBox(this, QStringLiteral("Ошибка"), *problem, ui::MsgIcon::Error, {ui::Ok});
        return;
    }
    if (ui::messageBox(this, QStringLiteral("Подтверждение удаления"),
                       QStringLiteral("Вы действительно хотите удалить базу данных?"),
                       ui::MsgIcon::Question, {ui::Yes, ui::No}, ui::No) == ui::Yes)
        table.remove();
}

int ShowDBForm(core::TNorvex_DataModule& dm, bool isAdmin, QWidget* owner) {
    TDB_Form form(dm, isAdmin, owner);
    return form.exec();
}

int ShowDBForm(bool isAdmin) {
    return ShowDBForm(core::ProgramDataModule(), isAdmin);
}

}  // namespace databases
