#include "core/entry.h"

#include <QApplication>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "platform/dialogs.h"

namespace core {

int RunEntrySequence(const EntryStages& stages) {
    std::unique_ptr<TKelmarApplication> app;
    try {
        app = std::make_unique<TKelmarApplication>();
    } catch (const std::exception& e) {
        platform::showException(nullptr, e);
        return 1;
    }

    int status = 0;
    std::unique_ptr<QWidget> mainForm;
    try {
        if (OpenDataStore(*app)) {
            const bool loggedIn = !stages.showBeginForm || stages.showBeginForm() == 1;
            const bool isAdmin = Norvex_DataModule->App->Security.IsAdmin;
            if (loggedIn && (!stages.showDBForm || stages.showDBForm(isAdmin) == 1) && stages.createMainForm) {
                mainForm = stages.createMainForm(isAdmin);
                mainForm->show();
                status = stages.runMessageLoop ? stages.runMessageLoop() : QApplication::exec();
            }
        }
    } catch (const std::exception& e) {
        platform::showException(mainForm.get(), e);
        status = 1;
    }
    mainForm.reset();
    DestroyDataModule();
    app.reset();
    return status;
}

}  // namespace core
