#pragma once

#include <QString>

namespace databases {
// The database name dialog in mode "Add" or "Edit".
void ShowAddDBForm(const QString& mode);
}  // namespace databases
