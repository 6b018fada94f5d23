#include "databases/adddbform.h"

namespace databases {
void ShowAddDBForm(const QString&) {}
}  // namespace databases
