/*
 * The results dialog and the functions that open it. ShowResults first prepares the occupation
 * catalogue and map tables, then CalcResults scores the answer string. That one pass fills the
 * indicator grid, the conclusion text, the occupation map's scores and the profile chart, so it
 * must run before the dialog is shown. Scores, the Res_MemoryData store and the data module's
 * tables are shared by the three tabs and by the export, print and PDF actions. Closing asks for
 * confirmation unless the user is an administrator, and every close saves the window's placement.
 */
#include "results/ui/resultform.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "occupations/ui/occupdescform.h"
#include "platform/cleanup.h"
#include "platform/registry.h"
#include "register/placement.h"
#include "results/indicators.h"
#include "results/maptable.h"
#include "results/pdfname.h"
#include "results/profilechart.h"
#include "results/resultreport.h"
#include "results/typetable.h"
#include "results/ui/occupationmapgrid.h"
#include "results/ui/profilechartview.h"
#include "results/ui/resultprint.h"
#include "testing/conclusion.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/gridfit.h"
#include "ui/icons.h"
#include "ui/toolwindow.h"
#include "ui/twolevelheader.h"

namespace results {

namespace {

// Text colour of the help and note labels made by navyNote.
const QColor kNavy(0, 0, 128);
// The least size handed to ui::SetLeastSize when the constructor sizes the dialog.
const QSize kDesignSize(780, 571);

QLabel* navyNote(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kNavy);
    label->setPalette(pal);
    return label;
}

QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

// Res_MemoryData is bound to the data module's session at construction, so the indicator table can
// be prepared before any page is built.
TResult_Form::TResult_Form(core::TNorvex_DataModule& dm, QWidget* parent)
    : QDialog(parent),
      Res_MemoryData(dm.Norvex_Session, QStringLiteral("Res_MemoryData"), QStringLiteral("res")),
      dm_(dm) {
    setObjectName(QStringLiteral("Result_Form"));
    setWindowTitle(QStringLiteral("Результаты тестирования"));
    setWindowFlags(ui::kModalWindowFlags);

    // This comes before buildIndicatorPage, which binds the grid to the same store.
    PrepareIndicatorTable(Res_MemoryData);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    Exit_Action =
        new QAction(ui::themeIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton),
                    QStringLiteral("Закрыть"), this);
    Exit_Action->setObjectName(QStringLiteral("Exit_Action"));
    Exit_Action->setToolTip(QStringLiteral("Закрыть"));
    Export_Action = new QAction(
        ui::themeIcon(QStringLiteral("x-office-spreadsheet"), QStyle::SP_DialogSaveButton),
        QStringLiteral("Экспорт в Excel"), this);
    Export_Action->setObjectName(QStringLiteral("Export_Action"));
    Export_Action->setToolTip(QStringLiteral("Экспорт в Excel"));
    Print_Action = new QAction(ui::themeIcon(QStringLiteral("document-print"), QStyle::SP_FileIcon),
                               QStringLiteral("Печать..."), this);
    Print_Action->setObjectName(QStringLiteral("Print_Action"));
    Print_Action->setToolTip(QStringLiteral("Напечатать результаты"));
    Print_Action->setShortcut(QKeySequence::Print);
    Pdf_Action =
        new QAction(ui::themeIcon(QStringLiteral("application-pdf"), QStyle::SP_DialogSaveButton),
                    QStringLiteral("Сохранить в PDF..."), this);
    Pdf_Action->setObjectName(QStringLiteral("Pdf_Action"));
    // The tool bar shows the captions whole, dots included.
    for (QAction* action : {Print_Action, Pdf_Action}) action->setIconText(action->text());
    Pdf_Action->setToolTip(QStringLiteral("Сохранить результаты в файл PDF"));
    ToolBar1->addAction(Exit_Action);
    ToolBar1->addAction(Export_Action);
    ToolBar1->addAction(Print_Action);
    ToolBar1->addAction(Pdf_Action);
    // Export, print and PDF run inside ui::guarded, whose result is false when the work failed, as
    // boxClicked relies on; Exit only closes the dialog.
    connect(Exit_Action, &QAction::triggered, this, &TResult_Form::Exit_ActionExecute);
    connect(Export_Action, &QAction::triggered, this,
            [this] { ui::guarded(this, [this] { Export_ActionExecute(); }); });
    connect(Print_Action, &QAction::triggered, this,
            [this] { ui::guarded(this, [this] { Print_ActionExecute(); }); });
    connect(Pdf_Action, &QAction::triggered, this,
            [this] { ui::guarded(this, [this] { Pdf_ActionExecute(); }); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ui::MakeBold(*PageControl1->tabBar());
    // The pages start without a parent; addTab gives them the tab widget. Tab order is indicators,
    // occupations, chart, and ShowResults opens on index 0.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1,
                         QStringLiteral("Ваши профессиональные склонности и способности"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Рекомендуемые Вам профессии"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Диаграмма"));
    // The pages are built only after the tab sheets exist, because each page's widgets are created
    // as children of its sheet.
    buildIndicatorPage();
    buildOccupationPage();
    buildChartPage();

    auto* layout = new QVBoxLayout(this);
    // As the layout's menu bar, the tool bar stays above the tabs and outside their stretch.
    layout->setMenuBar(ToolBar1);
    layout->addWidget(PageControl1);
    resize(ui::SetLeastSize(*this, kDesignSize));
}

TResult_Form::~TResult_Form() {
    try {
        // A destructor must not throw, so a failure while deleting the indicator table is dropped
        // here.
        DeleteIndicatorTable(Res_MemoryData);
    } catch (const std::exception&) {
        // The store is going away with the program; nothing is left to show it.
    }
}

void TResult_Form::buildIndicatorPage() {
    GroupBox2 = new QGroupBox(QStringLiteral("Показатели"), TabSheet1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The frame's bold title carries over to the grid, whose cells are bold too.
    ui::MakeBold(*GroupBox2);

    Result_DBGrid = new ui::DBGrid(GroupBox2);
    Result_DBGrid->setObjectName(QStringLiteral("Result_DBGrid"));
    // Nothing to pick: the two rows are read, not chosen.
    Result_DBGrid->setSelectionMode(QAbstractItemView::NoSelection);
    Result_DBGrid->setFocusPolicy(Qt::NoFocus);
    auto* header = new ui::TwoLevelHeader(Result_DBGrid);
    Result_DBGrid->setHorizontalHeader(header);
    // The lower title row gets three lines, room for the longest wrapped type name.
    header->setLowerLines(3);
    const QString type = QStringLiteral("Тип профессий");
    const QString klass = QStringLiteral("Класс профессий");
    // The eight titles match the eight columns bound below: one caption column, then five
    // occupation types and two classes.
    header->setTitles({{QStringLiteral("Характеристика"), QString(), false},
                       {type, QStringLiteral("Человек - человек"), true},
                       {type, QStringLiteral("Человек - техника"), true},
                       {type, QStringLiteral("Человек - знаковая система"), true},
                       {type, QStringLiteral("Человек - художественный образ"), true},
                       {type, QStringLiteral("Человек - природа"), true},
                       {klass, QStringLiteral("Исполнитель- ский"), true},
                       {klass, QStringLiteral("Творческий"), true}});
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    // Col_1 holds the left-aligned row caption; Col_2 to Col_8 hold the seven centred scores.
    // Result_DBGridTitleBtnClick reads the score number back from these names.
    QList<store::ColumnSpec> columns{{QStringLiteral("Col_1"), QString(), left}};
    for (int n = 2; n <= 8; ++n)
        columns.append({QStringLiteral("Col_%1").arg(n), QString(), centre});
    Result_DBGrid->bind(Res_MemoryData, columns);

    Result_DBGrid->setWordWrap(true);
    Result_DBGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Result_DBGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* rows = Result_DBGrid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A row holds two lines of text plus 6 px. With a line spacing of 16 that gives 38 px. The
    // fixed height is then the header plus two rows plus both frames, so exactly the two rows fit
    // and no vertical scroll bar is needed.
    rows->setDefaultSectionSize(2 * Result_DBGrid->fontMetrics().lineSpacing() + 6);
    Result_DBGrid->setFixedHeight(header->sizeHint().height() + 2 * rows->defaultSectionSize() +
                                  2 * Result_DBGrid->frameWidth());
    // Where the system's font is wider than the design's, the grid asks for
    // the room its titles need rather than cutting them.
    QList<int> minimums;
    // The grid's least width starts from its two frame edges and adds each column's least title
    // width.
    int needed = 2 * Result_DBGrid->frameWidth();
    for (int column = 0; column < columns.size(); ++column) {
        minimums.append(header->minimumTitleWidth(column));
        needed += minimums.last();
    }
    // The row captions in their two lines.
    int captions = 0;
    // For each part, the narrowest width at which its caption wraps within one row's height; the
    // widest of these wins.
    for (int part = 1; part <= testing::kPartCount; ++part)
        captions = std::max(captions, ui::NarrowestWrapWidth(Result_DBGrid->fontMetrics(),
                                                             testing::PartRowCaptions(part),
                                                             rows->defaultSectionSize()));
    captions += ui::CellTextMargins(*Result_DBGrid);
    // The caption column widens only when its text needs more than its title. For example, a title
    // minimum of 90 and captions of 130 add 40 to the needed width and make the minimum 130.
    if (captions > minimums[0]) {
        needed += captions - minimums[0];
        minimums[0] = captions;
    }
    Result_DBGrid->setMinimumWidth(needed);
    // Design widths summing to 719, fitted to the grid's width together with the minimums computed
    // above.
    ui::FitColumnsToWidth(*Result_DBGrid, {176, 66, 65, 67, 105, 69, 91, 80}, minimums);
    ui::ShowToolTipsForCutTexts(*Result_DBGrid);
    ui::KeepTextsInTheirCells(*Result_DBGrid);
    connect(header, &ui::TwoLevelHeader::titleClicked, this, [this](int column) {
        ui::guarded(this, [this, column] { Result_DBGridTitleBtnClick(column); });
    });

    Label3 = navyNote(QStringLiteral("Помощь:\nЩелкнув левой клавишей по названию типа или класса "
                                     "профессии можно получить их подробные описания"),
                      "Label3", GroupBox2);
    // The note sits in the bold group box and would inherit its bold font, so it is set back to
    // plain.
    QFont plain = Label3->font();
    plain.setBold(false);
    Label3->setFont(plain);
    auto* box = new QVBoxLayout(GroupBox2);
    box->addWidget(Result_DBGrid);
    box->addWidget(Label3);

    Label2 = new QLabel(QStringLiteral("Заключение"), TabSheet1);
    Label2->setObjectName(QStringLiteral("Label2"));
    ui::MakeBold(*Label2);

    Zakl_RichEdit = new QTextEdit(TabSheet1);
    Zakl_RichEdit->setObjectName(QStringLiteral("Zakl_RichEdit"));
    Zakl_RichEdit->setReadOnly(true);
    Zakl_RichEdit->setAcceptRichText(false);
    Zakl_RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The conclusion keeps the dialog's font family but at a fixed 13 px.
    QFont conclusion = font();
    conclusion.setPixelSize(13);
    Zakl_RichEdit->setFont(conclusion);

    auto* page = new QVBoxLayout(TabSheet1);
    page->addWidget(GroupBox2);
    page->addWidget(Label2);
    // Stretch 1 gives all spare height to the conclusion, since the grid's height is fixed.
    page->addWidget(Zakl_RichEdit, 1);
}

void TResult_Form::buildOccupationPage() {
    GroupBox1 = new QGroupBox(QStringLiteral("Показать профессии: "), TabSheet2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    IsPopular_CheckBox =
        checkBox(QStringLiteral("Пользующиеся высоким и устойчивым спросом на рынке труда"),
                 "IsPopular_CheckBox", GroupBox1);
    IMay_CheckBox =
        checkBox(QStringLiteral("Наиболее соотвествующие Вашим интересам и склонностям"),
                 "IMay_CheckBox", GroupBox1);
    IWant_CheckBox = checkBox(
        QStringLiteral("Наиболее соотвествующие Вашим представлениям о своих способностях"),
        "IWant_CheckBox", GroupBox1);
    auto* boxes = new QVBoxLayout(GroupBox1);
    for (QCheckBox* box : {IsPopular_CheckBox, IMay_CheckBox, IWant_CheckBox}) {
        boxes->addWidget(box);
        // Each box passes itself, so boxClicked can undo that box's change if the map cannot be
        // rebuilt.
        connect(box, &QCheckBox::clicked, this, [this, box] { boxClicked(box); });
    }

    Occupation_DBGrid = new OccupationMapGrid(TabSheet2);
    Occupation_DBGrid->setObjectName(QStringLiteral("Occupation_DBGrid"));
    Occupation_DBGrid->bindMap(dm_.TempOccupation_Table, {150, 269, 267});
    // The handler reads the grid's current index, which the double click has already set.
    connect(Occupation_DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded(this, [this] { Occupation_DBGridDblClick(); }); });

    Label1 = navyNote(
        QStringLiteral("Примечание:\n"
                       "- Жирным шрифтом обозначены профессии, пользующиеся высоким и устойчивым "
                       "спросом на рынке труда\n"
                       "- Голубой заливкой обозначены профессии, наиболее соответствующие Вашим "
                       "интересам и склонностям\n"
                       "- Синим шрифтом обозначены профессии, наиболее соответствующие Вашим "
                       "представлениям о своих способностях\n"
                       "- Подчеркнутым шрифтом обозначены профессии, щелкнув по которым левой "
                       "клавишей мыши дважды можно получить их подробные описания"),
        "Label1", TabSheet2);

    auto* page = new QVBoxLayout(TabSheet2);
    page->addWidget(GroupBox1);
    page->addWidget(Occupation_DBGrid, 1);
    page->addWidget(Label1);
}

void TResult_Form::buildChartPage() {
    Profile_Chart = new ProfileChartView(TabSheet3);
    Profile_Chart->setObjectName(QStringLiteral("Profile_Chart"));
    connect(Profile_Chart, &ProfileChartView::categoryClicked, this,
            [this](int score) { ui::guarded(this, [this, score] { Profile_ChartClick(score); }); });
    Label4 = navyNote(QStringLiteral("Помощь:\nЩелкнув левой клавишей по столбцу или по названию "
                                     "типа или класса профессии, можно получить их подробные "
                                     "описания. Жирной рамкой и звёздочкой ★ отмечены наибольшие "
                                     "оценки среди типов и среди классов профессий в каждой "
                                     "части."),
                      "Label4", TabSheet3);
    auto* page = new QVBoxLayout(TabSheet3);
    page->addWidget(Profile_Chart, 1);
    page->addWidget(Label4);
}

// The questionnaire table is opened only if it was closed, and openedQuestions_ records that. If
// the answer count is wrong, the early return leaves it open with the flag still set, so the
// cleanup in ShowResults closes it.
bool TResult_Form::CalcResults(const QString& answers) {
    store::Table& questions = dm_.Questions_Table;
    if (!questions.active()) {
        questions.open();
        openedQuestions_ = true;
    }
    if (!Res_MemoryData.active()) Res_MemoryData.open();
    // Scores are cleared first, so nothing from an earlier run can mix into this one.
    testing::ClearScores(Scores);
    // The rows once, for the scores and for the chart's axis alike.
    const QList<testing::QuestionRow> rows = testing::ReadQuestionnaire(questions);
    if (!testing::ScoreAnswers(answers, rows, Scores)) {
        // The dialog is not shown yet when this runs from ShowResults, so the warning goes to its
        // parent.
        ui::messageBox(parentWidget(), testing::kWrongCountCaption, testing::kWrongCountText,
                       ui::MsgIcon::Warning);
        return false;
    }
    FillIndicatorTable(Res_MemoryData, Scores);
    // Part 1 is the interest side and part 2 the ability side, as in the chart's want and can
    // sets. Their highest type and class scores are kept apart.
    MaxTypeWant = testing::MaxTypeScore(Scores, 1);
    MaxClassWant = testing::MaxClassScore(Scores, 1);
    MaxTypeCan = testing::MaxTypeScore(Scores, 2);
    MaxClassCan = testing::MaxClassScore(Scores, 2);
    Zakl_RichEdit->clear();
    Zakl_RichEdit->append(testing::ConclusionText(Scores));
    Occupation_DBGrid->setScores(Scores);
    Profile_Chart->profile()->setData(MakeProfileChart(Scores, rows));
    // The descriptions table is opened now, for later clicks on titles, bars and occupations.
    if (!dm_.Descriptions_Table.active()) dm_.Descriptions_Table.open();
    if (openedQuestions_) {
        questions.close();
        openedQuestions_ = false;
    }
    return true;
}

void TResult_Form::Result_DBGridTitleBtnClick(int column) {
    const QList<store::ColumnSpec>& columns = Result_DBGrid->datasetModel()->columns();
    if (column < 0 || column >= columns.size()) return;
    // "Col_n" explains the score n - 1; Col_1 is the row caption.
    const int n = columns[column].field.mid(4).toInt();
    if (n < 2 || n > 8) return;
    showScoreDescription(n - 1);
}

void TResult_Form::Profile_ChartClick(int score) {
    if (score < 1 || score > testing::kScoreCount) return;
    showScoreDescription(score);
}

void TResult_Form::showScoreDescription(int score) {
    store::Table& descriptions = dm_.Descriptions_Table;
    if (!descriptions.active()) descriptions.open();
    // A score with no ID_Desc record shows nothing.
    if (!descriptions.locate(QStringLiteral("ID_Desc"), score)) return;
    occupations::ShowDescription(descriptions.asString(QStringLiteral("Desc")), this);
}

MapFilter TResult_Form::mapFilter() const {
    return {IsPopular_CheckBox->isChecked(), IMay_CheckBox->isChecked(),
            IWant_CheckBox->isChecked()};
}

void TResult_Form::IsPopular_CheckBoxClick() {
    // TempOccupation_Table's controls stay disabled for as long as suspended lives. Meanwhile the
    // catalogue is reopened with a clause built from the checked boxes and the scores, and the map
    // is prepared and filled again.
    const store::DisabledControls suspended(dm_.TempOccupation_Table);
    OpenCatalogue(dm_, MapFilterClause(mapFilter(), Scores));
    PrepareMapTable(dm_);
    FillMapTable(dm_);
}

void TResult_Form::boxClicked(QCheckBox* box) {
    // A map that could not be rebuilt still shows the boxes it was built for.
    if (!ui::guarded(this, [this] { IsPopular_CheckBoxClick(); })) {
        // The signals are blocked so that undoing the box's state does not trigger another
        // rebuild.
        const QSignalBlocker blocker(box);
        box->setChecked(!box->isChecked());
    }
}

void TResult_Form::Occupation_DBGridDblClick() {
    const QString description = Occupation_DBGrid->descriptionAt(Occupation_DBGrid->currentIndex());
    // Cells with no description, such as occupations without one, do nothing on a double click.
    if (!description.isEmpty()) occupations::ShowDescription(description, this);
}

bool TResult_Form::FormClose() {
    // Administrators close at once. Everyone else must answer Yes, with No as the default, because
    // a closed result can only be reopened by an administrator.
    if (dm_.App && dm_.App->Security.IsAdmin) return true;
    return ui::messageBox(
               this, QStringLiteral("Подтверждение окончания просмотра результатов"),
               QStringLiteral("Если сейчас Вы закроете это окно, то повторно обратиться к своим "
                              "результатам  Вы сможете только с помощью администратора данной "
                              "программы. Вы действительно познакомились со своими результатами "
                              "и хотите выйти из программы?"),
               ui::MsgIcon::Question, {ui::Yes, ui::No}, ui::No) == ui::Yes;
}

void TResult_Form::Exit_ActionExecute() {
    close();
}

ResultReportContent TResult_Form::reportContent() const {
    // The report is built from the selected user record's particulars, the indicator rows, the
    // conclusion as plain text and the raw scores.
    return {ReadParticulars(dm_.User_Query), IndicatorBlock(Res_MemoryData),
            Zakl_RichEdit->toPlainText(), Scores};
}

void TResult_Form::Export_ActionExecute() {
    const MapFilter filter = mapFilter();
    // The third argument is true when any filter box is checked; the map rebuild is passed along
    // as a callback.
    ExportResult(dm_, reportContent(), filter.popular || filter.interest || filter.ability,
                 [this] { IsPopular_CheckBoxClick(); });
}

ResultDocumentContent TResult_Form::documentContent() const {
    // The printed and PDF documents add the occupation rows currently shown in the map, and the
    // filter that chose them.
    return {reportContent(), ShownMapRows(dm_.TempOccupation_Table), mapFilter()};
}

void TResult_Form::Print_ActionExecute() {
    const ResultDocumentContent content = documentContent();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ResultPageLayout());
    printer.setDocName(
        QStringLiteral("Результаты тестирования: %1").arg(content.report.particulars.fio));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    // A cancelled print dialog prints nothing. The chart is drawn from the data the on-screen
    // chart already holds.
    if (dialog.exec() != QDialog::Accepted) return;
    PrintResult(printer, content, Profile_Chart->profile()->data());
}

namespace {

// Where the file box starts: the folder of the last PDF while it exists,
// else the user's documents.
QString pdfFolder() {
    try {
        // The key is read under the current user. A value that exists but names no folder falls
        // through to the documents folder.
        const platform::RegistryKey key(platform::RegistryRoot::CurrentUser, shell::kPlacementKey);
        if (key.valueExists(kPdfFolderValue)) {
            const QString folder = key.readString(kPdfFolderValue);
            if (QFileInfo(folder).isDir()) return folder;
        }
    } catch (const std::exception&) {
        // A damaged value only costs the remembered folder.
    }
    // A documents folder that does not exist would leave the box in the
    // program's folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the last fallback.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberPdfFolder(const QString& path) {
    try {
        platform::RegistryKey key(platform::RegistryRoot::CurrentUser, shell::kPlacementKey);
        // Only the folder is stored, not the file name, so the next save starts there with a new
        // suggested name.
        key.writeString(kPdfFolderValue, QFileInfo(path).absolutePath());
        key.flush();
    } catch (const std::exception&) {
        // The document is written; only the folder is not remembered.
    }
}

}  // namespace

void TResult_Form::Pdf_ActionExecute() {
    const ResultDocumentContent content = documentContent();
    const QString title = QStringLiteral("Сохранить в PDF");
    const QString filter = QStringLiteral("Документы PDF (*.pdf)");
    QString path = ui::saveFileName(
        this, title, QDir(pdfFolder()).filePath(SuggestedPdfName(content.report.particulars.fio)),
        filter);
    // Cancelling at any point returns with nothing written. A path that names no existing file
    // ends the loop. For an existing file, Yes overwrites it; No opens the file box again at that
    // same path.
    for (;;) {
        if (path.isEmpty()) return;
        path = WithPdfSuffix(path);
        if (!QFileInfo(path).isFile()) break;
        const int answer = ui::messageBox(this, QStringLiteral("Подтверждение"),
                                          QStringLiteral("Файл «%1» уже существует.\nЗаменить его?")
                                              .arg(QDir::toNativeSeparators(path)),
                                          ui::MsgIcon::Question, {ui::Yes, ui::No}, ui::No);
        if (answer == ui::Yes) break;
        path = ui::saveFileName(this, title, path, filter);
    }
    SaveResultPdf(path, content, Profile_Chart->profile()->data());
    // The folder is remembered only after SaveResultPdf has returned.
    rememberPdfFolder(path);
}

void TResult_Form::reject() {
    // Rejecting, as Escape does, closes the dialog only when FormClose agrees.
    if (FormClose()) QDialog::reject();
}

void TResult_Form::done(int result) {
    // Placement is saved on every ending, accepted or rejected. It runs guarded, so a failed save
    // still lets the dialog close.
    ui::guarded(this, [this] { shell::SaveFormPlacement(*this, kResultFormPlacementPath); });
    QDialog::done(result);
}

void ShowResults(core::TNorvex_DataModule& dm, const QString& answers, QWidget* owner) {
    // The form lives until ShowResults returns, after both functions given to RunThenRelease. The
    // release steps may therefore still read openedQuestions() and Res_MemoryData.
    const auto form = std::make_unique<TResult_Form>(dm, owner);
    platform::RunThenRelease(
        [&] {
            // The catalogue is opened here without a filter clause, unlike the filtered reopen in
            // IsPopular_CheckBoxClick.
            OpenCatalogue(dm);
            if (!dm.TypesOccupations_Table.active()) dm.TypesOccupations_Table.open();
            RequireStandardTypeTable(dm.TypesOccupations_Table);
            PrepareMapTable(dm);
            FillMapTable(dm);
            form->PageControl1->setCurrentIndex(0);
            // The dialog is shown only when scoring succeeds. With no saved placement, it is
            // centred at its least size.
            if (form->CalcResults(answers)) {
                if (!shell::RestoreFormPlacement(*form, kResultFormPlacementPath))
                    shell::CentreOnScreen(*form, form->minimumSize());
                form->exec();
            }
        },
        [&dm, &form] {
            // The release steps close the descriptions, the map table, the occupation list query,
            // the types table and the questionnaire table, but the last only if CalcResults opened
            // it. Finally they delete the indicator table.
            platform::RunEveryStep({[&dm] { dm.Descriptions_Table.close(); },
                                    [&dm] { DeleteMapTable(dm); },
                                    [&dm] { dm.ListOccupation_Query.close(); },
                                    [&dm] { dm.TypesOccupations_Table.close(); },
                                    [&dm, &form] {
                                        if (form->openedQuestions()) dm.Questions_Table.close();
                                    },
                                    [&form] { DeleteIndicatorTable(form->Res_MemoryData); }});
        });
}

void ShowResults(const QString& answers) {
    // Uses the program's data module, with no explicit owner.
    ShowResults(core::ProgramDataModule(), answers);
}

void Res_ActionExecute(core::TNorvex_DataModule& dm, QWidget* owner) {
    const store::Query& list = dm.User_Query;
    // Nothing happens without an active user list positioned on a record, or when that record's
    // Res field is empty.
    if (!list.active() || list.recNo() < 0) return;
    const QString answers = list.asString(QStringLiteral("Res"));
    if (answers.isEmpty()) return;
    ShowResults(dm, answers, owner);
}

}  // namespace results
