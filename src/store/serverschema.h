#pragma once

#include <QStringList>

namespace store {

class Session;
struct TableDef;

// The statement that creates one of the seven tables on the server: the same
// fields, with the widths and required fields as named constraints, so the
// server reports them as the table files do. A table without an
// autoincrement key gets a hidden one that keeps the order of its rows.
QString ServerCreateTableSql(const TableDef& def);
// Its secondary indexes, with the orderings the program's statements use.
QStringList ServerCreateIndexSql(const TableDef& def);

// Makes the server hold what the program needs: the case-insensitive Russian
// collation, the seven tables and their indexes; then fills each of the
// shipped tables (questionnaire, types, catalogue, descriptions) that is
// empty from the shipped table files. Whatever exists already is kept, so a
// second run changes nothing. One transaction. A database whose encoding is
// not UTF8, or that the connected user does not own, is refused. Returns
// what was created and filled, as lines for the administrator; none when
// nothing was missing.
QStringList CreateServerSchema(Session& server, Session& shipped);

}  // namespace store
