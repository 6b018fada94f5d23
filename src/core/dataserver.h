#pragma once

#include <optional>

#include "store/session.h"

namespace core {

// The database server that the machine-wide settings name in their group
// "DataServer" ("Host", "Port", "Database", "User"), or none when the group
// is absent: the store is then the DB folder. The password is never read
// from the settings; the client library finds it in the user's own password
// file. A group that names no usable server raises
// store::ServerUnavailableError, naming the settings and the value at fault.
std::optional<store::ServerSettings> ReadDataServerSettings();

}  // namespace core
