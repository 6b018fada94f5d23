#pragma once

#include <QString>
#include <optional>

namespace store {
class Session;
}

namespace databases {

enum class DBNameMode { Add, Edit };

// A database name as stored: without leading and trailing blanks and
// control characters.
QString CleanDBName(const QString& typed);

// What is wrong with a name typed into the name dialog, or nothing. takenBy
// is the database (if any) whose stored name equals the typed text ignoring
// letter case, as the engine answers at the moment of saving; only a new
// database is refused for it.
std::optional<QString> CheckDBName(const QString& typed, DBNameMode mode,
                                   std::optional<int> takenBy);

// Deleting the database whose subjects are open is refused.
std::optional<QString> CheckDBDeletion(int rowId, int openDBId);

// The stored database whose name equals name, ignoring letter case by the
// Russian rules; asked of the engine, so rows another program added count.
std::optional<int> FindDBByName(store::Session& session, const QString& name);

inline constexpr int kDBNameLength = 150;

}  // namespace databases
