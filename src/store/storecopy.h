#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "store/session.h"

namespace store {

struct TableDef;

// The target of a copy holds databases, groups or subjects, and the copy
// was not told to replace them.
class TargetHoldsDataError : public EngineError {
public:
    using EngineError::EngineError;
};

// Copies every row of one table from one store into another, keys
// included, in the source's natural order; the target's rows stay. Returns
// the number of rows copied. A value the target's field cannot hold as it
// is (a text in a number field) stops the copy rather than become 0.
int CopyTableRows(Session& from, Session& to, const TableDef& def);

// The rows of each table, by table name, in the order of the definitions.
using TableCounts = QList<QPair<QString, int>>;

// Replaces every table of the target by the source's, in one transaction:
// every database, subject, group, occupation, and the questionnaire, types
// and descriptions. A target holding entered data is refused unless
// overwrite is set. The rows of each table are counted in both stores
// before the transaction ends; any difference undoes it. A server target
// then gathers its statistics afresh. Returns the counts.
TableCounts CopyStore(Session& from, Session& to, bool overwrite);

// The server's next autoincrement values follow the largest keys.
void ResetAutoIncrement(Session& server, const TableDef& def);

}  // namespace store
