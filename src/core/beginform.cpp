#include "core/beginform.h"

namespace core {
// Placeholder until the log-in window lands: logs in as user.
int ShowBeginForm() { return 1; }
}  // namespace core
