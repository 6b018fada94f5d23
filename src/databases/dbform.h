#pragma once

namespace databases {
// The database chooser; 1 when a database was chosen, 2 when cancelled.
int ShowDBForm(bool isAdmin);
}  // namespace databases
