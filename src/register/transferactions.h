#pragma once

class QAction;

namespace shell {

class TKShell_Form;

// The main window's "Удалить...": the selected subjects, or the current one
// when none is selected, after the question.
void DelTestExecute(TKShell_Form& form);
// "Вырезать" (tag 2) and "Копировать" (tag 1): the selected subjects, or the
// current one, onto the clipboard. A cut leaves them in their database,
// greyed, until a paste moves them.
void CopyTestExecute(TKShell_Form& form, const QAction& action);
// "Вставить": the clipboard's subjects into the current database.
void PasteTestExecute(TKShell_Form& form);

}  // namespace shell
