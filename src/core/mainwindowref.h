#pragma once

#include <QPointer>
#include <QWidget>

namespace core {

// The main window KShell_Form while it exists; the database dialogs set its
// caption through it. Set by CreateMainForm.
extern QPointer<QWidget> KShell_Form;

}  // namespace core
