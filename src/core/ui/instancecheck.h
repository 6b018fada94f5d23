#pragma once

#include "core/singleinstance.h"

namespace core {

// The program's first step. First: this copy goes on, and from now on a
// copy started later brings it to the front. AlreadyRunning: the running
// copy was woken; this one ends quietly. Failed: the user has been told.
// The guard must live as long as the program.
SingleInstanceGuard::Outcome CheckSingleInstance(SingleInstanceGuard& guard);

}  // namespace core
