#pragma once

namespace shell {

class TKShell_Form;

// The main window's "Найти...": the search dialog; a subject found enables
// "Найти далее".
void SeekTestExecute(TKShell_Form& form);
// "Найти далее": the last successful search again, from the row after the
// current one down to the last; it never wraps around.
void SearchNextExecute(TKShell_Form& form);

}  // namespace shell
