#pragma once

namespace shell {

class TKShell_Form;

// The main window's "В Excel...": every subject of the current database,
// in the list's order, with the scores computed afresh, into a new workbook
// handed to the user. Subjects whose answers cannot be scored are named in
// one warning and keep empty score cells.
void ExportExcel_ActionExecute(TKShell_Form& form);

}  // namespace shell
