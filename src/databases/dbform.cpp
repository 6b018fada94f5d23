#include "databases/dbform.h"

namespace databases {
int ShowDBForm(bool) { return 1; }
}  // namespace databases
