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
    const QList<testing::QuestionRow> questionnaire =
        testing::ReadQuestionnaireAsFound(dm.Questions_Table);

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
