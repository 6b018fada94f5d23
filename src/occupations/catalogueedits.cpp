#include "occupations/catalogueedits.h"

#include "core/datamodule.h"
#include "occupations/cataloguelist.h"
#include "store/dataset.h"
#include "store/session.h"

namespace occupations {

namespace {

const QString kIdField = QStringLiteral("ID_Occupation");

// After a row vanished under the operator: the list as it is now, and no
// neighbour standing in for the row that is gone.
[[noreturn]] void rowGone(store::Query& list) {
    if (list.active()) {
        ReopenCatalogueList(list, std::nullopt);
        list.unsetCurrent();
    }
    throw store::RowGoneError();
}

}  // namespace

void OpenFresh(store::Table& table) {
    if (table.active())
        table.refresh();
    else
        table.open();
}

void LocateOccupation(core::TNorvex_DataModule& dm, int occupationId) {
    if (!dm.Occupations_Table.locate(kIdField, occupationId)) rowGone(dm.Occupations_Query);
}

std::optional<int> FindOccupationByName(store::Session& session, const QString& name,
                                        int exceptId) {
    // The engine's NOCASE folds Latin letters only; the names are compared here.
    const store::FetchResult rows =
        session.fetchAll(QStringLiteral("SELECT ID_Occupation, Name_Occupation FROM Occupations "
                                        "WHERE ID_Occupation <> :except ORDER BY ID_Occupation"),
                         {{QStringLiteral("except"), exceptId}});
    for (const QList<QVariant>& row : rows.rows)
        if (SameOccupationName(row.value(1).toString(), name)) return row.value(0).toInt();
    return std::nullopt;
}

SaveOutcome SaveOccupation(core::TNorvex_DataModule& dm, int editedId,
                           const OccupationEntry& entry) {
    store::Table& table = dm.Occupations_Table;
    store::Query& list = dm.Occupations_Query;
    if (!table.active()) table.open();
    int savedId = editedId;
    try {
        store::Session::ImmediateTransaction transaction(dm.Norvex_Session);
        const bool taken =
            FindOccupationByName(dm.Norvex_Session, entry.name, editedId).has_value();
        if (auto problem = CheckOccupation(entry, taken)) return {std::move(problem), editedId};
        if (editedId == kNewOccupation) {
            table.append();
        } else {
            // The list is read again once, below.
            if (!table.locate(kIdField, editedId)) throw store::RowGoneError();
            table.edit();
        }
        table.setValue(QStringLiteral("Name_Occupation"), entry.name);
        table.setValue(QStringLiteral("Type_Occupation"), entry.typeItem + 1);
        // A class the group cannot show stays as stored.
        if (entry.classItem >= 0)
            table.setValue(QStringLiteral("Class_Occupation"), entry.classItem + 1);
        table.setValue(QStringLiteral("IsPopular"), entry.popular);
        table.setValue(QStringLiteral("Description"),
                       entry.description.isEmpty() ? QVariant() : QVariant(entry.description));
        table.postOrCancel();
        if (editedId == kNewOccupation) savedId = int(dm.Norvex_Session.lastInsertId());
        transaction.commit();
    } catch (const store::RowGoneError&) {
        rowGone(list);
    }
    if (list.active()) ReopenCatalogueList(list, savedId);
    return {std::nullopt, savedId};
}

void RemoveOccupation(core::TNorvex_DataModule& dm, int occupationId) {
    store::Table& table = dm.Occupations_Table;
    store::Query& list = dm.Occupations_Query;
    LocateOccupation(dm, occupationId);
    // The row above takes the deleted one's place; the first row keeps its own id,
    // which is gone afterwards, so the list stays on its first row.
    std::optional<int> remembered;
    if (list.active()) {
        list.prior();
        remembered = CurrentOccupationId(list);
    }
    try {
        table.remove();
    } catch (const store::RowGoneError&) {
        rowGone(list);
    }
    if (list.active()) ReopenCatalogueList(list, remembered);
}

}  // namespace occupations
