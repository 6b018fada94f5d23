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
#include "core/dbgrid.h"
#include "core/toolwindow.h"
#include "databases/adddbform.h"
#include "databases/currentdb.h"
#include "platform/dialogs.h"

namespace databases {

namespace {

store::Table& dbTable() {
    return core::Norvex_DataModule->DB_Table;
}

}  // namespace

TDB_Form::TDB_Form(bool isAdmin, QWidget* parent)
    : QDialog(parent),
      DB_Grid(new core::DBGrid(this)),
      DBWork_Button(new QToolButton(this)),
      DB_PopupMenu(new QMenu(this)),
      OK_Button(new QPushButton(QStringLiteral("&OK"), this)),
      Cancel_Button(new QPushButton(QStringLiteral("&Отмена"), this)) {
    setObjectName(QStringLiteral("DB_Form"));
    setWindowTitle(QStringLiteral("Выбор базы данных"));
    core::SetupToolWindow(*this, QSize(400, 254));

    DB_PopupMenu->setObjectName(QStringLiteral("DB_PopupMenu"));
    AddDB = DB_PopupMenu->addAction(QStringLiteral("&Создать..."), this,
                                    [this] { platform::guarded(this, [this] { AddDBClick(); }); });
    EditDB = DB_PopupMenu->addAction(QStringLiteral("Изменить данные..."), this, [this] {
        platform::guarded(this, [this] { EditDBClick(); });
    });
    DB_PopupMenu->addSeparator();
    DelDB = DB_PopupMenu->addAction(QStringLiteral("Удалить..."), this,
                                    [this] { platform::guarded(this, [this] { DelDBClick(); }); });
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

    store::Table& table = dbTable();
    if (!table.active()) table.open();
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
        if (OK_Button->isEnabled()) platform::guarded(this, [this] { OK_ButtonClick(); });
    });

    auto* group = new QGroupBox(QStringLiteral("Базы данных"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Доступные базы данных"), group));
    top->addStretch();
    top->addWidget(DBWork_Button);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(top);
    groupLayout->addWidget(DB_Grid, 1);

    core::MakeBold(*OK_Button);
    core::MakeBold(*Cancel_Button);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    core::LayOutDialog(*this, {group}, *OK_Button, *Cancel_Button);

    connect(OK_Button, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { OK_ButtonClick(); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &TDB_Form::Cancel_ButtonClick);
    store::DatasetModel* model = DB_Grid->datasetModel();
    connect(model, &QAbstractItemModel::modelReset, this, &TDB_Form::DB_GridDrawColumnCell);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TDB_Form::DB_GridDrawColumnCell);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TDB_Form::DB_GridDrawColumnCell);
    DB_GridDrawColumnCell();
    DB_Grid->setFocus();
}

void TDB_Form::DB_GridDrawColumnCell() {
    const bool hasRows = dbTable().recordCount() > 0;
    EditDB->setEnabled(hasRows);
    DelDB->setEnabled(hasRows);
    OK_Button->setEnabled(hasRows);
}

void TDB_Form::OK_ButtonClick() {
    store::Table& table = dbTable();
    if (table.recNo() < 0) return;
    SetCurrentDB(table.asInteger(QStringLiteral("ID_DB")), table.asString(QStringLiteral("NAME")),
                 kChosenCaptionPrefix);
    core::Norvex_DataModule->ReopenSubjectList();
    done(1);
}

void TDB_Form::Cancel_ButtonClick() {
    done(2);
}

void TDB_Form::reject() {
    done(2);
}

void TDB_Form::AddDBClick() {
    ShowAddDBForm(QStringLiteral("Add"));
}

void TDB_Form::EditDBClick() {
    ShowAddDBForm(QStringLiteral("Edit"));
}

void TDB_Form::DelDBClick() {
    store::Table& table = dbTable();
    if (table.recNo() < 0) return;
    const int openDB = core::Norvex_DataModule->User_Query.param(QStringLiteral("DBuser")).toInt();
    if (table.asInteger(QStringLiteral("ID_DB")) == openDB) {
        platform::messageBox(this, QStringLiteral("Ошибка"),
                             QStringLiteral("Не могу удалить открытую базу данных!"),
                             platform::MsgIcon::Error, {platform::Ok});
        return;
    }
    if (platform::messageBox(this, QStringLiteral("Подтверждение удаления"),
                             QStringLiteral("Вы действительно хотите удалить базу данных?"),
                             platform::MsgIcon::Question, {platform::Yes, platform::No},
                             platform::No) == platform::Yes)
        table.remove();
}

int ShowDBForm(bool isAdmin) {
    TDB_Form form(isAdmin);
    return form.exec();
}

}  // namespace databases
