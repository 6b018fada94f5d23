#pragma once

#include <QDialog>

#include "results/mapfilter.h"
#include "results/resultdocument.h"
#include "store/dataset.h"
#include "testing/calc_unit.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTextEdit;
class QToolBar;

namespace core {
class TNorvex_DataModule;
}
namespace ui {
class DBGrid;
}

namespace results {

class OccupationMapGrid;
class ProfileChartView;

// One subject's result: the indicator table and the conclusion on the first
// page, the recommended occupations on the second.
class TResult_Form : public QDialog {
    Q_OBJECT

public:
    // Creates the window's in-memory indicator table; binds the map grid to "occ".
    explicit TResult_Form(core::TNorvex_DataModule& dm, QWidget* parent = nullptr);
    ~TResult_Form() override;

    // Set by CalcResults before the window is shown.
    testing::TScores Scores;
    int MaxTypeWant = 0;
    int MaxClassWant = 0;
    int MaxTypeCan = 0;
    int MaxClassCan = 0;

    store::Table Res_MemoryData;

    QToolBar* ToolBar1;
    QAction* Exit_Action;
    QAction* Export_Action;
    QAction* Print_Action;
    QAction* Pdf_Action;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QGroupBox* GroupBox2;
    ui::DBGrid* Result_DBGrid;
    QLabel* Label3;
    QLabel* Label2;
    QTextEdit* Zakl_RichEdit;
    QGroupBox* GroupBox1;
    QCheckBox* IsPopular_CheckBox;
    QCheckBox* IMay_CheckBox;
    QCheckBox* IWant_CheckBox;
    OccupationMapGrid* Occupation_DBGrid;
    QLabel* Label1;
    ProfileChartView* Profile_Chart;
    QLabel* Label4;

    // Scores the answers, fills the indicator table, the conclusion and the
    // marks. False, after the warning, when the count of answers is wrong.
    bool CalcResults(const QString& answers);
    // A click on the title of a column (by the model's column).
    void Result_DBGridTitleBtnClick(int column);
    // Rebuilds the map from the three boxes.
    void IsPopular_CheckBoxClick();
    void Occupation_DBGridDblClick();
    // True when the window may close: at once for the administrator,
    // after the question for anyone else.
    bool FormClose();
    void Exit_ActionExecute();
    // Writes the subject's result into a new workbook and hands it over.
    void Export_ActionExecute();
    // The printed result, on a printer the user chooses.
    void Print_ActionExecute();
    // The printed result in a PDF file the user names.
    void Pdf_ActionExecute();
    // A click on a category of the chart (score number 1 to 7).
    void Profile_ChartClick(int score);

    // What the print and the PDF hold: the map as the window shows it.
    ResultDocumentContent documentContent() const;

    MapFilter mapFilter() const;

    // Whether CalcResults opened the questionnaire (and so closes it).
    bool openedQuestions() const { return openedQuestions_; }

protected:
    // Esc, the close box and "Закрыть" all come here.
    void reject() override;
    void done(int result) override;

private:
    void buildIndicatorPage();
    void buildOccupationPage();
    void buildChartPage();
    void showScoreDescription(int score);
    ResultReportContent reportContent() const;
    void boxClicked(QCheckBox* box);

    core::TNorvex_DataModule& dm_;
    bool openedQuestions_ = false;
};

// Where the window's placement is stored, under "SOFTWARE\Kelmar\Zarvelin".
inline const QString kResultFormPlacementPath = QStringLiteral("Result_Form/");
// The folder the last PDF went to, under the same key.
inline const QString kPdfFolderValue = QStringLiteral("Result_Form/PdfFolder");

// Creates the window for an answer string, fills it, shows it modally and
// destroys it. The tables it opens are closed, and "occ" deleted, whatever
// happens; an error then goes on to the caller.
void ShowResults(core::TNorvex_DataModule& dm, const QString& answers, QWidget* owner = nullptr);
void ShowResults(const QString& answers);

// The results of the current subject of the list; nothing for a subject
// not yet tested.
void Res_ActionExecute(core::TNorvex_DataModule& dm, QWidget* owner = nullptr);

}  // namespace results
