#include "register/dbreportaction.h"

#include "core/datamodule.h"
#include "platform/environment.h"
#include "platform/workbook/report.h"
#include "register/dbreport.h"
#include "register/kshellform.h"
#include "ui/dialogs.h"

namespace shell {

void ExportExcel_ActionExecute(TKShell_Form& form) {
    core::TNorvex_DataModule& dm = form.dataModule();
    store::Table& questions = dm.Questions_Table;
    const bool openedQuestions = !questions.active();
    QList<testing::QuestionRow> questionnaire;
    try {
        questionnaire = testing::ReadQuestionnaire(questions);
    } catch (...) {
        if (openedQuestions) questions.close();
        throw;
    }
    if (openedQuestions) questions.close();

    const DbReportBlock content = BuildDbReportBlock(dm.User_Query, questionnaire);
    if (!content.unscored.isEmpty())
        ui::messageBox(&form, testing::kWrongCountCaption, UnscoredSubjectsText(content.unscored),
                       ui::MsgIcon::Warning);

    const QString templatePath = platform::workbook::programTemplate(QStringLiteral("Zarvelin_DB"));
    const QString dateText = DbReportDateText(platform::currentDateTime());
    platform::workbook::runReport([&](platform::workbook::Application& excel) {
        WriteDbReport(excel, templatePath, dm.CurrentDBName, dateText, content.block);
    });
}

}  // namespace shell
