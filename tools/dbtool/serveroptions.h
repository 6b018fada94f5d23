#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "dbtool/commandline.h"
#include "store/session.h"

namespace dbtool {

// -h/--host, -p/--port, -d/--dbname, -U/--username, as PostgreSQL's own
// tools name them, and -?/--help.
QList<OptionDef> ServerOptionDefs();

// The server the options name. Unnamed: localhost, port 5432 (or
// PGHOST, PGPORT), database "zarvelin", the user of the computer (or
// PGUSER). The password is never an option: the client library reads it
// from the user's password file.
store::ServerSettings ServerSettingsFrom(const CommandLine& line);

// The lines of the usage text that describe those options and the
// password file.
QString ServerOptionsHelp();

// The tool's command line: the server options and the tool's own. None
// when --help was asked for; the usage is then printed.
std::optional<CommandLine> ReadCommandLine(const QList<OptionDef>& own, const QString& usage);

}  // namespace dbtool
