#include "app/wiring.h"

#include "core/datamodule.h"
#include "register/kshellform.h"

void ConnectMainForm(shell::TKShell_Form& form, core::TNorvex_DataModule& dm) {
    // The test session, results, occupation windows, transfer, search and
    // reports connect their actions here as they arrive.
    (void)form;
    (void)dm;
}
