#pragma once

#include <QString>

namespace core {
// The administrator password prompt; true (and the typed text) when the
// right password was typed, false when cancelled.
bool InputAdminPassword(const QString& caption, QString& password);
}  // namespace core
