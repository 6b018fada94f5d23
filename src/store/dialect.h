#pragma once

#include <QString>

namespace store {

// Translates a statement of the program's SQL dialect into SQLite:
// - GROUP used as a name (not in "GROUP BY") is quoted;
// - the literals True and False become 1 and 0;
// - an ORDER BY list ended by the keyword NOCASE orders every text column
//   by Russian rules ignoring letter case; without NOCASE, by Russian rules;
//   date columns (dd.mm.yyyy texts) order chronologically;
// - everything else (":DBuser" parameters, several lines, "user" as a table
//   name) passes unchanged.
// String literals are never touched.
QString translateSql(const QString& programSql);

}  // namespace store
