#pragma once

#include <QString>
#include <functional>

namespace dbtool {

// How the tools end, for the administrator's scripts.
enum class Exit : int {
    Done = 0,             // everything done (or nothing was missing)
    Failed = 1,           // the server, a table or a file failed; nothing changed
    Usage = 2,            // the command line cannot be acted on
    TargetHoldsData = 3,  // the copy's target holds entered data; nothing changed
};

// A line for the administrator, on the standard output or error, in UTF-8.
void print(const QString& line);
void printError(const QString& line);

// Runs the tool's work and turns its errors into a Russian line on the
// standard error and the exit code; usage errors point at --help.
int runTool(const QString& programName, const std::function<Exit()>& work);

}  // namespace dbtool
