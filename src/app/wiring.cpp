#include "app/wiring.h"

#include "core/datamodule.h"
#include "register/kshellform.h"
#include "testing/ui/testexecute.h"

void ConnectMainForm(shell::TKShell_Form& form, core::TNorvex_DataModule& dm) {
    // The results, occupation windows, transfer, search and reports connect
    // their actions here as they arrive.
    form.setHandler(form.Test, [&form, &dm] {
        // The results window connects its Res_ActionExecute here.
        testing::TestExecute(form, dm, [] {});
    });
}
