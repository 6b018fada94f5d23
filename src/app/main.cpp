#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/wiring.h"
#include "core/datamodule.h"
#include "core/ui/beginform.h"
#include "core/ui/entry.h"
#include "databases/dbform.h"
#include "register/kshellform.h"
#include "ui/icons.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarvelin"));
    QApplication::setOrganizationName(QStringLiteral("Kelmar"));
    ui::InstallIconTheme();
    QApplication::setWindowIcon(ui::applicationIcon());

    // Standard buttons read "Да", "Нет", "Отмена".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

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
