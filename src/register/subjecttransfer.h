#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/schema.h"

namespace core {
class TNorvex_DataModule;
}
namespace store {
class Dataset;
}

namespace shell {

// Subjects cut and not yet pasted. They stay in their database until the
// first paste moves them, so nothing is lost when the program ends first.
struct PendingCut {
    int sourceDbId = 0;
    QList<int> ids;  // ID_USER, in the order they were taken
};

// The question asked before count subjects are deleted.
QString DeleteQuestion(int count);

// "delete from user where ID_USER = 12 or ID_USER = 15". The engine refuses
// a chain of a thousand "or", so long lists come as several statements of
// at most kDeleteChunk subjects each.
inline constexpr int kDeleteChunk = 500;
QStringList DeleteSubjectsSql(const QList<int>& ids);

// The statement that adds one clipboard row to database dbId: texts quoted,
// empty ones as null; integers bare, null as 0.
QString PasteSubjectSql(int dbId, const QList<store::FieldDef>& fields,
                        const QList<QVariant>& values);

// The ID_USER of these rows of the subject list.
QList<int> SubjectIds(const store::Dataset& list, const QList<int>& rows);

// Deletes the subjects in one transaction: all of them or none. Returns how
// many were still there to delete.
int DeleteSubjects(core::TNorvex_DataModule& dm, const QList<int>& ids);

// Replaces the clipboard ("sys") by these rows of the subject list, fields
// from the third on, in the order given. A failure leaves the clipboard as
// it was.
void CopySubjects(core::TNorvex_DataModule& dm, const QList<int>& rows);

// A cut: the clipboard is emptied and remembers which subjects to move; it
// takes no copies, as the paste moves the subjects as they then stand.
PendingCut CutSubjects(core::TNorvex_DataModule& dm, const QList<int>& rows);

struct PasteOutcome {
    int pasted = 0;
    int skipped = 0;  // cut subjects deleted elsewhere before the paste
};

// Adds the clipboard's subjects to database dbId, all of them or none.
PasteOutcome PasteSubjects(core::TNorvex_DataModule& dm, int dbId);

// The first paste of a cut: in one transaction the cut subjects, exactly as
// they now stand, arrive in database dbId and leave their own; into their
// own database they stay where they are. The clipboard then holds them, for
// later pastes to copy.
PasteOutcome MoveSubjects(core::TNorvex_DataModule& dm, const PendingCut& cut, int dbId);

}  // namespace shell
