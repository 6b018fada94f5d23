#pragma once

namespace core {
// The administrator's dialog for a new password.
void ShowChangePasswordForm();
}  // namespace core
