#pragma once

namespace core {
class TNorvex_DataModule;
}
namespace shell {
class TKShell_Form;
}

// The one place where the subsystems above the main window attach their
// work to its actions.
void ConnectMainForm(shell::TKShell_Form& form, core::TNorvex_DataModule& dm);
