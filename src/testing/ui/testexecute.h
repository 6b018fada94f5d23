#pragma once

#include <QString>
#include <functional>

namespace core {
class TNorvex_DataModule;
}
namespace shell {
class TKShell_Form;
}

namespace testing {

// The test procedure of the main window's "Тестировать...": a new subject,
// the instruction, the test, the stored answers, the administrator password
// when the options ask for it, the second instruction and then the results,
// which showResults opens for the current row of the subject list. The
// main window is hidden throughout and shown again however it ends.
void TestExecute(shell::TKShell_Form& mainForm, core::TNorvex_DataModule& dm,
                 const std::function<void()>& showResults);

inline const QString kPasswordCaption =
    QStringLiteral("Введите, пожалуйста, пароль администратора");

}  // namespace testing
