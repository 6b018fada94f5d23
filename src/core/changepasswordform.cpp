#include "core/changepasswordform.h"

namespace core {
void ShowChangePasswordForm() {}
}  // namespace core
