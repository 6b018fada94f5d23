#include "core/ui/entry.h"

#include <QApplication>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "ui/dialogs.h"

namespace core {

namespace {

void showStoreMissing(const QString& text) {
    ui::messageBox(nullptr, QStringLiteral("Error"), text, ui::MsgIcon::Error, {ui::Ok});
}

// Opens the store; false when it is not there (no DB folder, or a server
// that cannot be reached), after the user has been told.
bool storeOpened(TKelmarApplication& app) {
    try {
        if (OpenDataStore(app) == OpenStoreResult::Opened) return true;
        showStoreMissing(QStringLiteral("Не могу открыть базу данных! Не существует папки DB!"));
    } catch (const store::ServerUnavailableError& e) {
        showStoreMissing(e.message());
    }
    return false;
}

}  // namespace

int RunEntrySequence(const EntryStages& stages) {
    std::unique_ptr<TKelmarApplication> app;
    try {
        app = std::make_unique<TKelmarApplication>();
    } catch (const std::exception& e) {
        ui::showException(nullptr, e);
        return 1;
    }

    int status = 0;
    std::unique_ptr<QWidget> mainForm;
    try {
        if (storeOpened(*app)) {
            const bool loggedIn = !stages.showBeginForm || stages.showBeginForm() == 1;
            const bool isAdmin = ProgramDataModule().App->Security.IsAdmin;
            if (loggedIn && (!stages.showDBForm || stages.showDBForm(isAdmin) == 1) &&
                stages.createMainForm) {
                mainForm = stages.createMainForm(isAdmin);
                mainForm->show();
                status = stages.runMessageLoop ? stages.runMessageLoop() : QApplication::exec();
            }
        }
    } catch (const std::exception& e) {
        ui::showException(mainForm.get(), e);
        status = 1;
    }
    mainForm.reset();
    for (const QString& error : DestroyDataModule()) ui::showError(nullptr, error);
    app.reset();
    return status;
}

}  // namespace core
