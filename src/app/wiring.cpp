#include "app/wiring.h"

#include "core/datamodule.h"
#include "occupations/ui/listoccupationform.h"
#include "occupations/ui/occupationsform.h"
#include "register/kshellform.h"
#include "register/searchactions.h"
#include "register/transferactions.h"
#include "results/ui/resultform.h"

void ConnectMainForm(shell::TKShell_Form& form, core::TNorvex_DataModule& dm) {
    // The test session, occupation windows and reports connect their
    // actions here as they arrive.
    form.setHandler(form.DelTest, [&form] { shell::DelTestExecute(form); });
    form.setHandler(form.CutTest, [&form] { shell::CopyTestExecute(form, *form.CutTest); });
    form.setHandler(form.CopyTest, [&form] { shell::CopyTestExecute(form, *form.CopyTest); });
    form.setHandler(form.PasteTest, [&form] { shell::PasteTestExecute(form); });
    form.setHandler(form.SeekTest, [&form] { shell::SeekTestExecute(form); });
    form.setHandler(form.SearchNext, [&form] { shell::SearchNextExecute(form); });
    form.setHandler(form.Res_Action, [&form, &dm] { results::Res_ActionExecute(dm, &form); });
    form.setHandler(form.ProfSee_Action,
                    [&form, &dm] { occupations::ShowOccupationMap(dm, &form); });
    form.setHandler(form.ProfEdit_Action,
                    [&form, &dm] { occupations::ShowOccupationEditor(dm, &form); });
}
