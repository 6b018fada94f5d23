#include "app/wiring.h"

#include <QDir>

#include "core/datamodule.h"
#include "help/ui/helpform.h"
#include "occupations/ui/listoccupationform.h"
#include "occupations/ui/occupationsform.h"
#include "platform/environment.h"
#include "register/dbreportaction.h"
#include "register/kshellform.h"
#include "register/searchactions.h"
#include "register/transferactions.h"
#include "results/ui/resultform.h"
#include "testing/ui/testexecute.h"

void ConnectMainForm(shell::TKShell_Form& form, core::TNorvex_DataModule& dm) {
    // The help file lies beside the program; no desktop here is sure to
    // show a compiled help file, so the program shows it itself.
    form.setHandler(form.Help, [&form] {
        helpui::ShowHelpContents(
            QDir(platform::programFolder()).filePath(QStringLiteral("Zarvelin.chm")), &form);
    });
    // The test ends in the results of the tested subject, for a user too.
    form.setHandler(form.Test, [&form, &dm] {
        testing::TestExecute(form, dm, [&form, &dm] { results::Res_ActionExecute(dm, &form); });
    });
    form.setHandler(form.DelTest, [&form] { shell::DelTestExecute(form); });
    form.setHandler(form.CutTest, [&form] { shell::CopyTestExecute(form, *form.CutTest); });
    form.setHandler(form.CopyTest, [&form] { shell::CopyTestExecute(form, *form.CopyTest); });
    form.setHandler(form.PasteTest, [&form] { shell::PasteTestExecute(form); });
    form.setHandler(form.SeekTest, [&form] { shell::SeekTestExecute(form); });
    form.setHandler(form.SearchNext, [&form] { shell::SearchNextExecute(form); });
    form.setHandler(form.Res_Action, [&form, &dm] { results::Res_ActionExecute(dm, &form); });
    form.setHandler(form.ExportExcel_Action, [&form] { shell::ExportExcel_ActionExecute(form); });
    form.setHandler(form.ProfSee_Action,
                    [&form, &dm] { occupations::ShowOccupationMap(dm, &form); });
    form.setHandler(form.ProfEdit_Action,
                    [&form, &dm] { occupations::ShowOccupationEditor(dm, &form); });
}
