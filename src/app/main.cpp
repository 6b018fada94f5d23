#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/beginform.h"
#include "core/entry.h"
#include "databases/dbform.h"
#include "register/kshellform.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarvelin"));
    QApplication::setOrganizationName(QStringLiteral("Kelmar"));

    // Standard buttons read "Да", "Нет", "Отмена".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    core::EntryStages stages;
    stages.showBeginForm = [] { return core::ShowBeginForm(); };
    stages.showDBForm = [](bool isAdmin) { return databases::ShowDBForm(isAdmin); };
    stages.createMainForm = [](bool isAdmin) -> std::unique_ptr<QWidget> {
        return shell::CreateMainForm(isAdmin);
    };
    return core::RunEntrySequence(stages);
}
