#include "register/kshellform.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "core/ui/changepasswordform.h"
#include "databases/adddbform.h"
#include "databases/dbform.h"
#include "platform/environment.h"
#include "register/aboutform.h"
#include "register/actionicons.h"
#include "register/groupform.h"
#include "register/kshelldbgrid.h"
#include "register/placement.h"
#include "register/userform.h"
#include "ui/dialogs.h"
#include "ui/icons.h"

namespace shell {

namespace {

// "fio" and "FIO", "AGE DESC" and "age  desc" sort alike.
bool sameSortOrder(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].simplified().compare(b[i].simplified(), Qt::CaseInsensitive) != 0) return false;
    return true;
}

}  // namespace

const QStringList& SubjectListFields() {
    static const QStringList fields = {QStringLiteral("FIO"), QStringLiteral("AGE"),
                                       QStringLiteral("SEX"), QStringLiteral("GROUP"),
                                       QStringLiteral("Date_Test")};
    return fields;
}

QString MainFormTitle(core::CurrentDBSource source, const QString& dbName) {
    return (source == core::CurrentDBSource::Chosen ? QStringLiteral("Зарвелин - ")
                                                    : QStringLiteral("Kelmar Shell - ")) +
           dbName;
}

TKShell_Form::TKShell_Form(core::TNorvex_DataModule& dm, bool isAdmin, QWidget* parent)
    : QMainWindow(parent), dm_(dm), isAdmin_(isAdmin) {
    setObjectName(QStringLiteral("KShell_Form"));
    setWindowTitle(QStringLiteral("Профлайн"));
    setWindowIcon(ui::applicationIcon());
    connect(&dm_, &core::TNorvex_DataModule::currentDatabaseChanged, this,
            &TKShell_Form::currentDatabaseChanged);
    createActions();
    createGrid();
    createMenus();
    // Nothing is ever written to the status bar; the hints are tool tips.
    statusBar()->setObjectName(QStringLiteral("KShell_StatusBar"));
    statusBar()->setSizeGripEnabled(true);
}

TKShell_Form::~TKShell_Form() = default;

QAction* TKShell_Form::makeAction(const char* name, const char* category, const QString& caption,
                                  const QString& shortcut, const QString& hint) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("category", QString::fromLatin1(category));
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    if (!hint.isEmpty()) action->setToolTip(hint);
    action->setIcon(actionIcon(action->objectName()));
    action->setIconVisibleInMenu(true);
    connect(action, &QAction::triggered, this, [this, action] { runAction(action); });
    actions_.append(action);
    return action;
}

void TKShell_Form::createActions() {
    const QString none;
    NewDB = makeAction("NewDB", "DB", QStringLiteral("&Создать..."), QStringLiteral("Ctrl+N"),
                       QStringLiteral("Создать новую базу данных"));
    IsRequestPassword_Action =
        makeAction("IsRequestPassword_Action", "Tools",
                   QStringLiteral("Запрашивать пароль после тестирования"), none,
                   QStringLiteral("Запрашивать пароль после тестирования"));
    OpenDB = makeAction("OpenDB", "DB", QStringLiteral("&Открыть..."), QStringLiteral("Ctrl+O"),
                        QStringLiteral("Открыть базу данных"));
    ExportExcel_Action = makeAction("ExportExcel_Action", "DB", QStringLiteral("В &Excel..."), none,
                                    QStringLiteral("Экспорт данных в таблицу Excel"));
    Exit_Action =
        makeAction("Exit_Action", "DB", QStringLiteral("&Выход"), none, QStringLiteral("Выход"));
    EditTest =
        makeAction("EditTest", "Tested", QStringLiteral("&Изменить..."), QStringLiteral("Ctrl+Ins"),
                   QStringLiteral("Редактировать данные тестируемого"));
    DelTest = makeAction("DelTest", "Tested", QStringLiteral("&Удалить..."), QStringLiteral("Del"),
                         QStringLiteral("Удалить тестируемого"));
    CutTest = makeAction("CutTest", "Tested", QStringLiteral("&Вырезать"), QStringLiteral("Ctrl+X"),
                         QStringLiteral("Вырезать"));
    CopyTest = makeAction("CopyTest", "Tested", QStringLiteral("&Копировать"),
                          QStringLiteral("Ctrl+C"), QStringLiteral("Копировать"));
    PasteTest = makeAction("PasteTest", "Tested", QStringLiteral("&Вставить"),
                           QStringLiteral("Ctrl+V"), QStringLiteral("Вставить"));
    SeekTest =
        makeAction("SeekTest", "Tested", QStringLiteral("&Найти..."), QStringLiteral("Ctrl+F"),
                   QStringLiteral("Найти тестируемого в текущей базе данных"));
    Help = makeAction("Help", "Help", QStringLiteral("&Содержание"), QStringLiteral("F1"),
                      QStringLiteral("Помощь по Kelmar Shell"));
    InternetHelp = makeAction("InternetHelp", "Help", QStringLiteral("\"Келмар\" в &Интернете"),
                              none, QStringLiteral("\"Келмар\" в Интернете"));
    About = makeAction("About", "Help", QStringLiteral("&О программе..."), none,
                       QStringLiteral("О программе и ее авторах"));
    Group = makeAction("Group", "Tools", QStringLiteral("&Группы..."), none, none);
    SearchNext =
        makeAction("SearchNext", "Tested", QStringLiteral("Най&ти далее"), QStringLiteral("F3"),
                   QStringLiteral("Продолжить поиск с текущей записи"));
    BestFit = makeAction("BestFit", "Tools", QStringLiteral("Подобрать ширину столбцов"), none,
                         QStringLiteral("Подобрать ширину столбцов"));
    Test = makeAction("Test", "Testing", QStringLiteral("Тестировать..."), none,
                      QStringLiteral("Тестировать"));
    Res_Action = makeAction("Res_Action", "Testing", QStringLiteral("Результаты..."), none,
                            QStringLiteral("Результаты"));
    ProfSee_Action = makeAction("ProfSee_Action", "Prof", QStringLiteral("Смотреть..."), none,
                                QStringLiteral("Смотреть"));
    ProfEdit_Action = makeAction("ProfEdit_Action", "Prof", QStringLiteral("Редактировать..."),
                                 none, QStringLiteral("Редактировать"));
    Password_Action = makeAction("Password_Action", "Tools", QStringLiteral("Изменить пароль..."),
                                 none, QStringLiteral("Изменить пароль администратора"));

    // Cut and copy share one handler that tells them apart by the tag.
    CutTest->setProperty("tag", 2);
    CopyTest->setProperty("tag", 1);

    // In a menu an icon would take the place of the check mark.
    for (QAction* check : {BestFit, IsRequestPassword_Action}) {
        check->setCheckable(true);
        check->setIconVisibleInMenu(false);
    }
    const core::TApplicationOptions& options = dm_.App->Options;
    BestFit->setChecked(options.BestFit);
    IsRequestPassword_Action->setChecked(options.IsReqPass);

    PasteTest->setEnabled(false);
    SearchNext->setEnabled(false);

    recordActions_ = {EditTest, DelTest, CutTest, CopyTest};
    if (!isAdmin_) {
        lockedForUser_ = {NewDB,      OpenDB,          ExportExcel_Action,
                          EditTest,   DelTest,         CutTest,
                          PasteTest,  CopyTest,        SeekTest,
                          SearchNext, Res_Action,      ProfEdit_Action,
                          Group,      Password_Action, IsRequestPassword_Action};
        for (QAction* action : std::as_const(lockedForUser_)) action->setEnabled(false);
    }

    setHandler(NewDB, [this] { NewDBExecute(); });
    setHandler(OpenDB, [this] { OpenDBExecute(); });
    setHandler(Exit_Action, [this] { Exit_ActionExecute(); });
    setHandler(EditTest, [this] { EditTestExecute(); });
    setHandler(Help, [this] { HelpExecute(); });
    setHandler(InternetHelp, [this] { InternetHelpExecute(); });
    setHandler(About, [this] { AboutExecute(); });
    setHandler(Group, [this] { GroupExecute(); });
    setHandler(BestFit, [this] { BestFitExecute(); });
    setHandler(IsRequestPassword_Action, [this] { IsRequestPassword_ActionExecute(); });
    setHandler(Password_Action, [this] { Password_ActionExecute(); });

    // Shortcuts work wherever the focus is in the window.
    addActions(actions_);
}

void TKShell_Form::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("KShell_MainMenu"));
    const auto addMenu = [bar](const QString& title, const char* name,
                               const QList<QAction*>& items) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        for (QAction* item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
    };
    addMenu(QStringLiteral("&База данных"), "DB_Menu",
            {NewDB, OpenDB, nullptr, ExportExcel_Action, nullptr, Exit_Action});
    addMenu(
        QStringLiteral("&Тестируемые"), "Tested_Menu",
        {EditTest, DelTest, nullptr, CutTest, CopyTest, PasteTest, nullptr, SeekTest, SearchNext});
    addMenu(QStringLiteral("Те&стирование"), "Testing_Menu", {Test, Res_Action});
    addMenu(QStringLiteral("Профессиограммы"), "Prof_Menu", {ProfSee_Action, ProfEdit_Action});
    addMenu(QStringLiteral("&Сервис"), "Tools_Menu",
            {Group, Password_Action, IsRequestPassword_Action, nullptr, BestFit});
    addMenu(QStringLiteral("&Помощь"), "Help_Menu", {Help, InternetHelp, nullptr, About});

    toolBar_ = addToolBar(QStringLiteral("KShell_ToolBar"));
    toolBar_->setObjectName(QStringLiteral("KShell_ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QAction* item : {NewDB, OpenDB, static_cast<QAction*>(nullptr), EditTest, DelTest,
                          static_cast<QAction*>(nullptr), CutTest, CopyTest, PasteTest,
                          static_cast<QAction*>(nullptr), SeekTest, static_cast<QAction*>(nullptr),
                          Test, Res_Action}) {
        if (item)
            toolBar_->addAction(item);
        else
            toolBar_->addSeparator();
    }

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("Grid_PopupMenu"));
    popup_->addAction(EditTest);
    popup_->setDefaultAction(EditTest);  // shown in bold
    popup_->addSeparator();
    popup_->addActions({CutTest, CopyTest, PasteTest});
    popup_->addSeparator();
    popup_->addAction(DelTest);
}

void TKShell_Form::createGrid() {
    grid_ = new KShell_DBGrid(this);
    grid_->setObjectName(QStringLiteral("KShell_DBGrid"));
    setCentralWidget(grid_);

    core::TNorvex_DataModule& dm = dm_;
    // The chooser opens the list; without one (or after a failure) the
    // window still shows its columns.
    if (!dm.User_Query.active()) ui::guarded(this, [&dm] { dm.ReopenSubjectList(); });

    const QStringList& fields = SubjectListFields();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    grid_->bind(dm.User_Query, {{fields[0], QStringLiteral("Фамилия, имя, отчество"), left},
                                {fields[1], QStringLiteral("Возраст"), centre},
                                {fields[2], QStringLiteral("Пол"), centre},
                                {fields[3], QStringLiteral("Группа"), left},
                                {fields[4], QStringLiteral("Дата тестирования"), left}});
    // The age column is the grid's default width, widened so its title keeps
    // room for a sort marker with its position.
    grid_->setDesignWidths({188, 90, 46, 161, 146});
    grid_->setSortMarkers(ui::SortMarkers::fromSortList(dm.App->Options.SortList, fields));
    // A stored order the markers cannot show (a field the list lacks) gives
    // way to the order they do show.
    if (!sameSortOrder(grid_->sortMarkers().sortList(fields), dm.App->Options.SortList))
        ui::guarded(this, [this] { SortField(); });
    grid_->setBestFit(dm.App->Options.BestFit);

    grid_->datasetModel()->setCellRole([this](int row, int, int role) -> QVariant {
        if (role != Qt::ForegroundRole || cutIds_.isEmpty()) return {};
        const store::Query& list = dm_.User_Query;
        const int id = list.valueAt(row, list.fieldIndex(QStringLiteral("ID_USER"))).toInt();
        if (!cutIds_.contains(id)) return {};
        return QBrush(grid_->palette().color(QPalette::Disabled, QPalette::Text));
    });

    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup_->popup(grid_->viewport()->mapToGlobal(pos)); });
    connect(grid_, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded(this, [this] { EditTestExecute(); }); });
    connect(grid_, &KShell_DBGrid::titleClick, this, &TKShell_Form::titleClick);
}

void TKShell_Form::setHandler(QAction* action, std::function<void()> handler) {
    handlers_.insert(action, std::move(handler));
}

void TKShell_Form::setActionEnabled(QAction* action, bool enabled) {
    if (enabled && lockedForUser_.contains(action)) return;
    action->setEnabled(enabled);
}

void TKShell_Form::setPendingCut(std::optional<PendingCut> cut) {
    pendingCut_ = std::move(cut);
    cutIds_.clear();
    if (pendingCut_) cutIds_ = QSet<int>(pendingCut_->ids.cbegin(), pendingCut_->ids.cend());
    grid_->viewport()->update();
}

bool TKShell_Form::listIsEmpty() const {
    const store::Dataset& list = dm_.User_Query;
    return !list.active() || list.isEmpty();
}

void TKShell_Form::runAction(QAction* action) {
    // A record action needs a subject to act on.
    if (recordActions_.contains(action) && listIsEmpty()) return;
    const auto it = handlers_.constFind(action);
    if (it == handlers_.constEnd() || !*it) return;
    const std::function<void()> handler = *it;
    ui::guarded(this, handler);
}

void TKShell_Form::titleClick(int column, bool ctrl) {
    ui::SortMarkers markers = grid_->sortMarkers();
    markers.click(column, ctrl);
    grid_->setSortMarkers(markers);
    ui::guarded(this, [this] { SortField(); });
}

void TKShell_Form::SortField() {
    store::Query& list = dm_.User_Query;
    const int current =
        list.active() && list.recNo() >= 0 ? list.asInteger(QStringLiteral("ID_USER")) : 0;
    dm_.App->Options.SortList = grid_->sortMarkers().sortList(SubjectListFields());
    dm_.ReopenSubjectList(current);
}

void TKShell_Form::currentDatabaseChanged(core::CurrentDBSource source) {
    setWindowTitle(MainFormTitle(source, dm_.CurrentDBName));
}

void TKShell_Form::NewDBExecute() {
    databases::ShowAddDBForm(dm_, QStringLiteral("Add"), this);
    dm_.ReopenSubjectList();
}

void TKShell_Form::OpenDBExecute() {
    databases::ShowDBForm(dm_, true, this);
    dm_.ReopenSubjectList();
}

void TKShell_Form::EditTestExecute() {
    if (!isAdmin_ || listIsEmpty()) return;
    const UserFormResult result = ShowUserForm(dm_, QStringLiteral("Edit"), this);
    if (result.modalResult != ui::Ok) return;
    dm_.ReopenSubjectList(result.subjectId);
}

void TKShell_Form::Exit_ActionExecute() {
    close();
}

void TKShell_Form::BestFitExecute() {
    // The action's check mark has already flipped.
    const bool on = BestFit->isChecked();
    grid_->setBestFit(on);
    dm_.App->Options.BestFit = on;
}

void TKShell_Form::IsRequestPassword_ActionExecute() {
    dm_.App->Options.IsReqPass = IsRequestPassword_Action->isChecked();
}

void TKShell_Form::HelpExecute() {
    platform::shellOpen(QDir(platform::programFolder()).filePath(QStringLiteral("Zarvelin.chm")));
}

void TKShell_Form::InternetHelpExecute() {
    platform::shellOpen(kMakerWebSite);
}

void TKShell_Form::AboutExecute() {
    ShowAboutForm(dm_.DBPath, this);
}

void TKShell_Form::GroupExecute() {
    ShowGroupForm(dm_, this);
}

void TKShell_Form::Password_ActionExecute() {
    core::ShowChangePasswordForm(dm_.App->Security, this);
}

void TKShell_Form::closeEvent(QCloseEvent* event) {
    ui::guarded(this, [this] { SaveFormPlacement(*this, kMainFormPlacementPath); });
    QMainWindow::closeEvent(event);
}

std::unique_ptr<TKShell_Form> CreateMainForm(core::TNorvex_DataModule& dm, bool isAdmin) {
    auto form = std::make_unique<TKShell_Form>(dm, isAdmin);
    form->setAttribute(Qt::WA_QuitOnClose);
    if (!RestoreFormPlacement(*form, kMainFormPlacementPath))
        CentreOnScreen(*form, QSize(798, 536));
    return form;
}

std::unique_ptr<TKShell_Form> CreateMainForm(bool isAdmin) {
    return CreateMainForm(core::ProgramDataModule(), isAdmin);
}

}  // namespace shell
