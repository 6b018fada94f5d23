#include "register/transferactions.h"

#include <QAction>
#include <QSet>

#include "core/datamodule.h"
#include "register/kshelldbgrid.h"
#include "register/kshellform.h"
#include "register/subjecttransfer.h"
#include "ui/busycursor.h"
#include "ui/dialogs.h"

namespace shell {

namespace {

constexpr int kCutTag = 2;

// Whatever a copy or cut came to, "Вставить" follows CanPaste.
class PasteFollowsCanPaste {
public:
    explicit PasteFollowsCanPaste(TKShell_Form& form) : form_(form) {}
    ~PasteFollowsCanPaste() { form_.setActionEnabled(form_.PasteTest, form_.CanPaste); }
    PasteFollowsCanPaste(const PasteFollowsCanPaste&) = delete;
    PasteFollowsCanPaste& operator=(const PasteFollowsCanPaste&) = delete;

private:
    TKShell_Form& form_;
};

}  // namespace

void DelTestExecute(TKShell_Form& form) {
    core::TNorvex_DataModule& dm = form.dataModule();
    const QList<int> rows = form.grid()->selectedRowNumbers();
    if (rows.isEmpty()) return;
    const int answer = ui::messageBox(&form, QStringLiteral("Подтверждение удаления"),
                                      DeleteQuestion(int(rows.size())), ui::MsgIcon::Question,
                                      {ui::Yes, ui::No}, ui::No);
    if (answer != ui::Yes) return;
    form.grid()->setFocus();
    const ui::BusyCursor busy;
    const QList<int> ids = SubjectIds(dm.User_Query, rows);
    const int deleted = DeleteSubjects(dm, ids);
    // Deleted subjects leave a pending cut too, so no paste brings them back.
    if (std::optional<PendingCut> cut = form.pendingCut()) {
        const QSet<int> gone(ids.cbegin(), ids.cend());
        cut->ids.removeIf([&gone](int id) { return gone.contains(id); });
        form.setPendingCut(std::move(cut));
    }
    dm.ReopenSubjectList();
    if (ids.size() == 1 && deleted == 0) throw store::RowGoneError();
}

void CopyTestExecute(TKShell_Form& form, const QAction& action) {
    const PasteFollowsCanPaste follows(form);
    core::TNorvex_DataModule& dm = form.dataModule();
    const QList<int> rows = form.grid()->selectedRowNumbers();
    if (rows.isEmpty()) return;
    const ui::BusyCursor busy;
    if (action.property("tag").toInt() == kCutTag) {
        form.setPendingCut(CutSubjects(dm, rows));
    } else {
        CopySubjects(dm, rows);
        form.setPendingCut(std::nullopt);
    }
    form.CanPaste = true;
}

void PasteTestExecute(TKShell_Form& form) {
    if (!form.CanPaste) return;
    core::TNorvex_DataModule& dm = form.dataModule();
    PasteOutcome outcome;
    {
        const ui::BusyCursor busy;
        if (const std::optional<PendingCut> cut = form.pendingCut()) {
            outcome = MoveSubjects(dm, *cut, dm.CurrentDBId);
            form.setPendingCut(std::nullopt);
        } else {
            outcome = PasteSubjects(dm, dm.CurrentDBId);
        }
        dm.ReopenSubjectList();
    }
    if (outcome.skipped > 0)
        ui::messageBox(&form, QStringLiteral("Информация"),
                       QStringLiteral("Вырезанных тестируемых, удалённых другой программой до "
                                      "вставки: %1. Они не вставлены.")
                           .arg(outcome.skipped),
                       ui::MsgIcon::Information, {ui::Ok});
}

}  // namespace shell
