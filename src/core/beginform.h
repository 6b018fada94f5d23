#pragma once

namespace core {
// The log-in window; 1 after a log-in, 2 when cancelled.
int ShowBeginForm();
}  // namespace core
