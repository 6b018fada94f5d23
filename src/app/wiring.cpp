#include "app/wiring.h"

#include "core/datamodule.h"
#include "register/kshellform.h"
#include "results/ui/resultform.h"

void ConnectMainForm(shell::TKShell_Form& form, core::TNorvex_DataModule& dm) {
    // The test session, occupation windows, transfer, search and reports
    // connect their actions here as they arrive.
    form.setHandler(form.Res_Action, [&form, &dm] { results::Res_ActionExecute(dm, &form); });
}
