#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/wiring.h"
#include "core/datamodule.h"
#include "core/ui/beginform.h"
#include "core/ui/entry.h"
#include "core/ui/instancecheck.h"
#include "databases/dbform.h"
#include "help/helpsystem.h"
#include "help/ui/helpform.h"
#include "register/kshellform.h"
#include "ui/icons.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // One copy per log-on session: a second start wakes the first and ends
    // before anything else is created.
    core::SingleInstanceGuard guard;
    switch (core::CheckSingleInstance(guard)) {
        case core::SingleInstanceGuard::Outcome::First:
            break;
        case core::SingleInstanceGuard::Outcome::AlreadyRunning:
            return 0;
        case core::SingleInstanceGuard::Outcome::Failed:
            return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Zarvelin"));
    QApplication::setOrganizationName(QStringLiteral("Kelmar"));
    ui::InstallIconTheme();
    QApplication::setWindowIcon(ui::applicationIcon());

    // Standard buttons read "Да", "Нет", "Отмена".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // Help requests by keyword, topic or context reach the help viewer,
    // which answers them with the program's own help window.
    help::HelpSystem helpSystem(QStringLiteral("zarvelin.chm"), &helpui::HtmlHelp);
    helpSystem.setCallerWindow([]() -> QObject* { return QApplication::activeWindow(); });

    core::EntryStages stages;
    stages.showBeginForm = [] { return core::ShowBeginForm(); };
    stages.showDBForm = [](bool isAdmin) { return databases::ShowDBForm(isAdmin); };
    stages.createMainForm = [](bool isAdmin) -> std::unique_ptr<QWidget> {
        std::unique_ptr<shell::TKShell_Form> form = shell::CreateMainForm(isAdmin);
        ConnectMainForm(*form, core::ProgramDataModule());
        return form;
    };
    return core::RunEntrySequence(stages);
}
