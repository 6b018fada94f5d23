#include "occupations/ui/listoccupationform.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

#include "core/datamodule.h"
#include "occupations/ui/occupdescform.h"
#include "platform/cleanup.h"
#include "register/placement.h"
#include "results/maptable.h"
#include "results/ui/occupationmapgrid.h"
#include "store/dataset.h"
#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/toolwindow.h"

namespace occupations {

namespace {

const QSize kDesignSize(760, 541);
const QColor kNavy(0, 0, 128);

}  // namespace

QString OccupationMapCondition(bool popularOnly) {
    return popularOnly ? QStringLiteral(" where IsPopular = True") : QString();
}

TListOccupation_Form::TListOccupation_Form(core::TNorvex_DataModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("ListOccupation_Form"));
    setWindowTitle(QStringLiteral("Карта профессий"));
    setWindowFlags(ui::kModalWindowFlags);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    Close_Action =
        new QAction(ui::themeIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton),
                    QStringLiteral("Закрыть"), this);
    Close_Action->setObjectName(QStringLiteral("Close_Action"));
    Close_Action->setToolTip(QStringLiteral("Закрыть"));
    ToolBar1->addAction(Close_Action);
    connect(Close_Action, &QAction::triggered, this, &TListOccupation_Form::Close_ActionExecute);

    IsPopular_CheckBox = new QCheckBox(
        QStringLiteral(
            "Показать профессии, пользующиеся высоким и устойчивым спросом на рынке труда"),
        this);
    IsPopular_CheckBox->setObjectName(QStringLiteral("IsPopular_CheckBox"));
    ui::MakeBold(*IsPopular_CheckBox);
    connect(IsPopular_CheckBox, &QCheckBox::clicked, this, &TListOccupation_Form::boxClicked);

    Occupation_DBGrid = new results::OccupationMapGrid(this);
    Occupation_DBGrid->setObjectName(QStringLiteral("Occupation_DBGrid"));
    Occupation_DBGrid->bindMap(dm_.TempOccupation_Table, {169, 261, 273});
    connect(Occupation_DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded(this, [this] { Occupation_DBGridDblClick(); }); });

    Label1 = new QLabel(
        QStringLiteral("Примечание:\n"
                       "- Жирным шрифтом обозначены профессии, пользующиеся высоким и устойчивым "
                       "спросом на рынке труда\n"
                       "- Подчеркнутым шрифтом обозначены профессии, щелкнув по которым левой "
                       "клавишей мыши дважды можно получить их подробные описания"),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QPalette navy = Label1->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    Label1->setPalette(navy);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(ToolBar1);
    layout->addWidget(IsPopular_CheckBox);
    layout->addWidget(Occupation_DBGrid, 1);
    layout->addWidget(Label1);
    // Its design size is also its least size.
    resize(ui::SetLeastSize(*this, kDesignSize));
}

void TListOccupation_Form::IsPopular_CheckBoxClick() {
    const bool hadFocus = IsPopular_CheckBox->hasFocus();
    IsPopular_CheckBox->setEnabled(false);
    const auto enableAgain = qScopeGuard([this, hadFocus] {
        IsPopular_CheckBox->setEnabled(true);
        if (hadFocus) IsPopular_CheckBox->setFocus();
    });
    // The grid sees the finished map only.
    const store::DisabledControls suspended(dm_.TempOccupation_Table);
    results::OpenCatalogue(dm_, OccupationMapCondition(IsPopular_CheckBox->isChecked()));
    results::PrepareMapTable(dm_);
    results::FillMapTable(dm_);
}

void TListOccupation_Form::boxClicked() {
    // A map that could not be rebuilt still shows the box it was built for.
    if (!ui::guarded(this, [this] { IsPopular_CheckBoxClick(); })) {
        const QSignalBlocker blocker(IsPopular_CheckBox);
        IsPopular_CheckBox->setChecked(!IsPopular_CheckBox->isChecked());
    }
}

void TListOccupation_Form::Occupation_DBGridDblClick() {
    const QString description = Occupation_DBGrid->descriptionAt(Occupation_DBGrid->currentIndex());
    if (!description.isEmpty()) ShowDescription(description, this);
}

void TListOccupation_Form::Close_ActionExecute() {
    close();
}

void TListOccupation_Form::done(int result) {
    ui::guarded(this, [this] { shell::SaveFormPlacement(*this, shell::kMainFormPlacementPath); });
    QDialog::done(result);
}

void ShowOccupationMap(core::TNorvex_DataModule& dm, QWidget* owner) {
    const auto form = std::make_unique<TListOccupation_Form>(dm, owner);
    platform::RunThenRelease(
        [&] {
            results::OpenCatalogue(dm);
            if (!dm.TypesOccupations_Table.active()) dm.TypesOccupations_Table.open();
            results::PrepareMapTable(dm);
            results::FillMapTable(dm);
            if (!shell::RestoreFormPlacement(*form, shell::kMainFormPlacementPath))
                shell::CentreOnScreen(*form, form->minimumSize());
            form->exec();
        },
        [&dm] {
            platform::RunEveryStep({[&dm] { results::DeleteMapTable(dm); },
                                    [&dm] { dm.ListOccupation_Query.close(); },
                                    [&dm] { dm.TypesOccupations_Table.close(); }});
        });
}

void ShowOccupationMap() {
    ShowOccupationMap(core::ProgramDataModule());
}

}  // namespace occupations
