#pragma once

#include <QString>
#include <optional>

#include "occupations/occupationrules.h"

namespace core {
class TNorvex_DataModule;
}
namespace store {
class Session;
class Table;
}  // namespace store

namespace occupations {

// EditedId of a dialog that adds a new occupation.
inline constexpr int kNewOccupation = -1;

// Opens a table, or reads it again when it is open, so it holds the rows
// another program has changed meanwhile.
void OpenFresh(store::Table& table);

// The occupation, other than exceptId, whose stored name is the same as
// name (SameOccupationName); asked of the engine, so rows another program
// added count.
std::optional<int> FindOccupationByName(store::Session& session, const QString& name, int exceptId);

// Moves Occupations_Table (open) to the occupation. When it is gone,
// raises store::RowGoneError with an open editor's list read again and no
// row current.
void LocateOccupation(core::TNorvex_DataModule& dm, int occupationId);

// What a save achieved: the problem that stopped it, or the id saved.
struct SaveOutcome {
    std::optional<OccupationProblem> problem;
    int savedId = kNewOccupation;
};

// Checks the entry and writes it through Occupations_Table (opened when
// closed): a new row when editedId is kNewOccupation, else the row with
// that id. The check and the write see the same rows. An open editor's
// list is read again on the saved occupation. A row another program
// deleted raises store::RowGoneError, with the list read again and no row
// current.
SaveOutcome SaveOccupation(core::TNorvex_DataModule& dm, int editedId,
                           const OccupationEntry& entry);

// Deletes the occupation through Occupations_Table, which the caller has
// open. An open editor's list is read again on the row that stood above
// it, or on its first row when the occupation was the first. A row another
// program deleted raises store::RowGoneError, with the list read again and
// no row current.
void RemoveOccupation(core::TNorvex_DataModule& dm, int occupationId);

}  // namespace occupations
