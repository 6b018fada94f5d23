#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include "store/schema.h"

namespace store {

// The two engines the store speaks to: the table files of a DB folder (and
// every in-memory table), and a PostgreSQL server.
enum class Dialect { SQLite, Postgres };

// The collations of the server: the case-sensitive one comes with the
// server's ICU, the case-insensitive one is created with the tables.
inline constexpr const char* kServerRussian = "ru-x-icu";
inline constexpr const char* kServerRussianNoCase = "ru_nocase";

// Translates a statement of the program's SQL dialect for an engine:
// - GROUP used as a name (not in "GROUP BY") is quoted, and on the server
//   so are "user" and a column named DESC;
// - the literals True and False become 1 and 0;
// - an ORDER BY list ended by the keyword NOCASE orders every text column
//   by Russian rules ignoring letter case; without NOCASE, by Russian rules;
//   date columns (dd.mm.yyyy texts) order chronologically;
// - the program's collations RU and RUNOCASE name the server's on the server;
// - on the server, quoted names are written in lower case as the server's
//   tables spell them, and every ORDER BY item puts empty values (null)
//   first, as the table files do;
// - everything else (":DBuser" parameters, several lines) passes unchanged.
// String literals are never touched.
QString translateSql(const QString& programSql, Dialect dialect = Dialect::SQLite);

// A table or column name as the engine's statements write it: quoted, and
// in lower case on the server.
QString nameSql(Dialect dialect, const QString& name);

// One item of an ORDER BY list or of an index over a column (columnSql is
// already written for the dialect).
QString orderItemSql(Dialect dialect, const QString& columnSql, ColumnKind kind, bool noCase,
                     bool descending = false);

// The ORDER BY items (or index columns) of a table's named index.
QString indexOrderSql(Dialect dialect, const IndexDef& index);

// The statement with each named parameter (":name") that params holds
// written in as a literal: numbers bare, texts quoted, null as NULL.
QString bindLiterals(const QString& sql, const QMap<QString, QVariant>& params);

// A result column named by the server (in lower case) as the table
// definitions spell it; other names are kept.
QString schemaSpelling(const QString& engineName);

}  // namespace store
