#include "databases/currentdb.h"

#include <QWidget>

#include "core/datamodule.h"
#include "core/mainwindowref.h"

namespace databases {

void SetCurrentDB(int id, const QString& name, const QString& captionPrefix) {
    core::TNorvex_DataModule& dm = *core::Norvex_DataModule;
    dm.User_Query.setParam(QStringLiteral("DBuser"), id);
    if (core::KShell_Form) core::KShell_Form->setWindowTitle(captionPrefix + name);
    dm.CurrentDBName = name;
    dm.CurrentDBId = id;
}

}  // namespace databases
