#include "core/inputpasswordform.h"

namespace core {
bool InputAdminPassword(const QString&, QString&) { return false; }
}  // namespace core
