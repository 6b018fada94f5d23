#include "app/wiring.h"

#include <QDir>

#include "core/datamodule.h"
#include "help/ui/helpform.h"
#include "platform/environment.h"
#include "register/kshellform.h"

void ConnectMainForm(shell::TKShell_Form& form, core::TNorvex_DataModule& dm) {
    // The help file lies beside the program; no desktop here is sure to
    // show a compiled help file, so the program shows it itself.
    form.setHandler(form.Help, [&form] {
        helpui::ShowHelpContents(
            QDir(platform::programFolder()).filePath(QStringLiteral("Zarvelin.chm")), &form);
    });
    // The test session, results, occupation windows, transfer, search and
    // reports connect their actions here as they arrive.
    (void)dm;
}
