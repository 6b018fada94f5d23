#include "register/searchactions.h"

#include "core/datamodule.h"
#include "register/kshellform.h"
#include "register/sourceform.h"
#include "register/subjectsearch.h"
#include "ui/dialogs.h"

namespace shell {

void SeekTestExecute(TKShell_Form& form) {
    if (ShowSourceForm(form.dataModule(), &form)) form.setActionEnabled(form.SearchNext, true);
}

void SearchNextExecute(TKShell_Form& form) {
    core::TNorvex_DataModule& dm = form.dataModule();
    store::Query& list = dm.User_Query;
    // After a failed dialog search there are no criteria left to continue with.
    std::optional<int> row;
    if (!dm.SearchField.isEmpty() && list.active())
        row =
            FindSubject(list, list.recNo() + 1, dm.SearchField, dm.SearchText, dm.SearchWholeWord);
    if (row) {
        list.setRecNo(*row);
        return;
    }
    ui::messageBox(&form, QStringLiteral("Информация"), kSubjectNotFound, ui::MsgIcon::Information,
                   {ui::Ok});
}

}  // namespace shell
