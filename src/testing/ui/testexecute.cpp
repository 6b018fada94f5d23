#include "testing/ui/testexecute.h"

#include <QDir>
#include <QScopeGuard>
#include <QTextDocument>

#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "core/ui/inputpasswordform.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "register/kshellform.h"
#include "register/userform.h"
#include "testing/answers.h"
#include "testing/ui/instrform.h"
#include "testing/ui/testform.h"
#include "ui/dialogs.h"

namespace testing {

namespace {

// Everything the procedure reads besides the subject, read before a subject
// is added, so a missing piece leaves no untested subject behind.
struct Material {
    std::unique_ptr<QTextDocument> testInstruction;
    std::unique_ptr<QTextDocument> resultsInstruction;
};

Material ReadMaterial(core::TNorvex_DataModule& dm, const QString& programFolder) {
    const QList<QuestionRow> rows = ReadQuestionnaireAsFound(dm.Questions_Table);
    CheckQuestionnaire(rows, dm.Norvex_Session.tableLocation(QStringLiteral("QUESTIONS.DAT")));
    const QDir folder(programFolder);
    try {
        return {ReadInstruction(folder.filePath(QStringLiteral("TestInstr.rtf"))),
                ReadInstruction(folder.filePath(QStringLiteral("ResInstr.rtf")))};
    } catch (const platform::Error& e) {
        throw platform::Error(e.message() +
                              QStringLiteral(" Тестирование не начато, испытуемый не добавлен."));
    }
}

// The administrator password until it is typed. False when it cannot be:
// the stored password is damaged, which the administrator is told once.
bool DemandAdminPassword(core::TSecurity& security) {
    if (security.PasswordDamaged()) {
        ui::messageBox(nullptr, QStringLiteral("Ошибка"),
                       security.DamageMessage() +
                           QStringLiteral("\n\nОтветы испытуемого сохранены, но без пароля "
                                          "администратора результаты не показываются."),
                       ui::MsgIcon::Error, {ui::Ok});
        return false;
    }
    QString typed;
    while (!core::InputAdminPassword(security, kPasswordCaption, typed)) {
    }
    return true;
}

}  // namespace

void TestExecute(shell::TKShell_Form& mainForm, core::TNorvex_DataModule& dm,
                 const std::function<void()>& showResults) {
    const QString programFolder = platform::programFolder();
    const Material material = ReadMaterial(dm, programFolder);

    mainForm.hide();
    const auto showAgain = qScopeGuard([&mainForm] { mainForm.show(); });
    const shell::UserFormResult added = shell::ShowUserForm(dm, QStringLiteral("Add"));
    if (added.modalResult != ui::Ok) return;
    dm.ReopenSubjectList(added.subjectId);

    ShowInstruction(*material.testInstruction, QStringLiteral("Начать тестирование"));
    const int testedId = RunTest(dm, added.subjectId);
    dm.ReopenSubjectList(testedId);

    if (dm.App->Options.IsReqPass && !DemandAdminPassword(dm.App->Security)) return;

    ShowInstruction(*material.resultsInstruction, QStringLiteral("Результаты"));
    showResults();
}

}  // namespace testing
