#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace store {

class Session;
struct TableDef;

// The tables that hold what the counsellors entered; a store with rows in
// any of them is not empty.
bool HoldsEnteredData(Session& session);

// Copies every row of one table from one store into another, keys
// included, in the source's natural order; the target's rows stay. Returns
// the number of rows copied.
int CopyTableRows(Session& from, Session& to, const TableDef& def);

// The rows of each table, by table name, in the order of the definitions.
using TableCounts = QList<QPair<QString, int>>;

// Replaces every table of the target by the source's, in one transaction:
// every database, subject, group, occupation, and the questionnaire, types
// and descriptions. A target holding entered data is refused unless
// overwrite is set. The rows of each table are counted in both stores
// before the transaction ends; any difference undoes it. Returns the counts.
TableCounts CopyStore(Session& from, Session& to, bool overwrite);

// The server's next autoincrement values follow the largest keys.
void ResetAutoIncrement(Session& server, const TableDef& def);

}  // namespace store
