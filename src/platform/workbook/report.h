#pragma once

#include <QString>
#include <functional>

namespace platform::workbook {

class Application;

// The template of that name beside the program:
// "<program folder>/Templates/<name>.xltx".
QString programTemplate(const QString& name);

// Runs a report on a new, hidden instance of the spreadsheet application:
// fill writes the workbook, then whatever it wrote is handed to the user
// and the instance is let go. The hand-over runs also when fill fails, so
// the user sees what was written; fill's error then goes on, ahead of any
// error of the hand-over.
void runReport(const std::function<void(Application&)>& fill);

}  // namespace platform::workbook
