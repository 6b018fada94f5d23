#include "occupations/ui/occupationsform.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

#include "core/datamodule.h"
#include "occupations/catalogueedits.h"
#include "occupations/cataloguelist.h"
#include "occupations/ui/addoccupationform.h"
#include "occupations/ui/cataloguegrid.h"
#include "platform/cleanup.h"
#include "register/placement.h"
#include "results/typetable.h"
#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/sortheader.h"
#include "ui/toolwindow.h"

namespace occupations {

namespace {

const QSize kDesignSize(770, 523);
const QSize kLeastSize(471, 492);

}  // namespace

TOccupations_Form::TOccupations_Form(core::TNorvex_DataModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("Occupations_Form"));
    setWindowTitle(QStringLiteral("Редактирование профессиограмм"));
    setWindowFlags(ui::kModalWindowFlags);

    Close_Action = makeAction("Close_Action", QStringLiteral("Закрыть"), "window-close",
                              QStyle::SP_DialogCloseButton);
    NewRec_Action = makeAction("NewRec_Action", QStringLiteral("Добавить профессию..."), "list-add",
                               QStyle::SP_FileDialogNewFolder);
    EditRec_Action =
        makeAction("EditRec_Action", QStringLiteral("Изменить информацию о профессии..."),
                   "document-edit", QStyle::SP_FileDialogDetailedView);
    DelRec_Action = makeAction("DelRec_Action", QStringLiteral("Удалить профессию..."),
                               "edit-delete", QStyle::SP_TrashIcon);
    connect(Close_Action, &QAction::triggered, this, &TOccupations_Form::Close_ActionExecute);
    const auto guardedSlot = [this](void (TOccupations_Form::*handler)()) {
        return [this, handler] { ui::guarded(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(NewRec_Action, &QAction::triggered, this,
            guardedSlot(&TOccupations_Form::NewRec_ActionExecute));
    connect(EditRec_Action, &QAction::triggered, this,
            guardedSlot(&TOccupations_Form::EditRec_ActionExecute));
    connect(DelRec_Action, &QAction::triggered, this,
            guardedSlot(&TOccupations_Form::DelRec_ActionExecute));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->addAction(Close_Action);
    ToolBar1->addSeparator();
    ToolBar1->addActions({NewRec_Action, EditRec_Action, DelRec_Action});

    Occupations_DBGrid = new CatalogueGrid(this);
    Occupations_DBGrid->setObjectName(QStringLiteral("Occupations_DBGrid"));
    Occupations_DBGrid->bindList(dm_.Occupations_Query);
    connect(Occupations_DBGrid, &CatalogueGrid::titleClick, this, &TOccupations_Form::titleClick);
    connect(Occupations_DBGrid, &CatalogueGrid::enterPressed, this,
            guardedSlot(&TOccupations_Form::Occupations_DBGridKeyDown));
    connect(Occupations_DBGrid, &QAbstractItemView::doubleClicked, this,
            guardedSlot(&TOccupations_Form::EditRec_ActionExecute));

    Occupations_PopupMenu = new QMenu(this);
    Occupations_PopupMenu->setObjectName(QStringLiteral("Occupations_PopupMenu"));
    Occupations_PopupMenu->addActions({NewRec_Action, EditRec_Action});
    Occupations_PopupMenu->setDefaultAction(EditRec_Action);  // shown in bold
    Occupations_PopupMenu->addSeparator();
    Occupations_PopupMenu->addAction(DelRec_Action);
    Occupations_DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Occupations_DBGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                Occupations_PopupMenu->popup(Occupations_DBGrid->viewport()->mapToGlobal(pos));
            });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(ToolBar1);
    layout->addWidget(Occupations_DBGrid);
    resize(kDesignSize.expandedTo(ui::SetLeastSize(*this, kLeastSize)));
}

QAction* TOccupations_Form::makeAction(const char* name, const QString& caption, const char* icon,
                                       QStyle::StandardPixmap fallback) {
    auto* action = new QAction(ui::themeIcon(QString::fromLatin1(icon), fallback), caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(caption);
    return action;
}

void TOccupations_Form::InitSortMarkers() {
    Occupations_DBGrid->setSortMarkers(ui::SortMarkers::fromSortList(
        {QStringLiteral("Name_TypeOccupation"), QStringLiteral("Name_Occupation")},
        CatalogueListFields()));
}

void TOccupations_Form::ApplySortOrder() {
    SortCatalogueList(dm_.Occupations_Query,
                      Occupations_DBGrid->sortMarkers().sortList(CatalogueListFields()));
}

void TOccupations_Form::titleClick(int column, bool ctrl) {
    const ui::SortMarkers before = Occupations_DBGrid->sortMarkers();
    ui::SortMarkers markers = before;
    markers.click(column, ctrl);
    Occupations_DBGrid->setSortMarkers(markers);
    if (ui::guarded(this, [this] { Occupations_DBGridSortMarkingChanged(); })) return;
    // The markers go on showing the order the list is in.
    Occupations_DBGrid->setSortMarkers(before);
    try {
        ApplySortOrder();
    } catch (const std::exception&) {
        // Reported once already; the list waits for the next click.
    }
}

void TOccupations_Form::Occupations_DBGridSortMarkingChanged() {
    ApplySortOrder();
}

void TOccupations_Form::Close_ActionExecute() {
    close();
}

void TOccupations_Form::NewRec_ActionExecute() {
    EditOccupation(dm_, kNewOccupation, this);
}

void TOccupations_Form::EditRec_ActionExecute() {
    const std::optional<int> id = CurrentOccupationId(dm_.Occupations_Query);
    if (!id) return;
    EditOccupation(dm_, *id, this);
}

void TOccupations_Form::DelRec_ActionExecute() {
    const std::optional<int> id = CurrentOccupationId(dm_.Occupations_Query);
    if (!id) return;
    DeleteOccupation(dm_, *id, this);
}

void TOccupations_Form::Occupations_DBGridKeyDown() {
    EditRec_ActionExecute();
}

void TOccupations_Form::done(int result) {
    ui::guarded(this, [this] { shell::SaveFormPlacement(*this, shell::kMainFormPlacementPath); });
    QDialog::done(result);
}

void ShowOccupationEditor(core::TNorvex_DataModule& dm, QWidget* owner) {
    // The list names each type from the type table, and the dialog stores
    // the types as the numbers 1 to 5: anything else would hide occupations.
    store::Table& types = dm.TypesOccupations_Table;
    const bool openedTypes = !types.active();
    platform::RunThenRelease([&types] { results::RequireStandardTypeTable(types); },
                             [&types, openedTypes] {
                                 if (openedTypes) types.close();
                             });

    const auto form = std::make_unique<TOccupations_Form>(dm, owner);
    store::Query& list = dm.Occupations_Query;
    platform::RunThenRelease(
        [&] {
            if (!list.active()) list.open();
            form->InitSortMarkers();
            form->ApplySortOrder();
            list.first();
            if (!shell::RestoreFormPlacement(*form, shell::kMainFormPlacementPath))
                shell::CentreOnScreen(*form, form->size());
            form->exec();
        },
        [&list] { list.close(); });
}

void ShowOccupationEditor() {
    ShowOccupationEditor(core::ProgramDataModule());
}

void DeleteOccupation(core::TNorvex_DataModule& dm, int occupationId, QWidget* owner) {
    store::Table& table = dm.Occupations_Table;
    platform::RunThenRelease(
        [&] {
            OpenFresh(table);
            const int answer =
                ui::messageBox(owner, QStringLiteral("Подтверждение удаления"),
                               QStringLiteral("Вы действительно желаете удалить профессию?"),
                               ui::MsgIcon::Question, {ui::Yes, ui::No}, ui::No);
            if (answer == ui::Yes) RemoveOccupation(dm, occupationId);
        },
        [&table] { table.close(); });
}

void DeleteOccupation(int occupationId) {
    DeleteOccupation(core::ProgramDataModule(), occupationId);
}

}  // namespace occupations
